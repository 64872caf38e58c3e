// The Flash control reads files that exist only in the engine's memory: a
// payload item stored in memory and the built-in "EngineVars.txt", loaded by
// the movie with loadVariables through the control's own file functions.
#include <gtest/gtest.h>

#include <fstream>

#include "harness_win.h"

#include <shlobj.h>
#include "tools/swfmake/movie_builder.h"

using namespace runvex::e2e;

namespace {

// Opens the control's menu with a right click on the movie and chooses the
// item `from_end` places up from the end with the keyboard, as a person
// would (the engine's and the record's items come after the control's own).
bool ChooseFromContextMenu(const Process& p, HWND main, int from_end) {
  ::PostMessageA(main, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(50, 40));
  ::PostMessageA(main, WM_RBUTTONUP, 0, MAKELPARAM(50, 40));
  HWND popup = p.WaitForWindow("#32768", 20s);
  if (!popup) return false;
  for (int i = 0; i < from_end; ++i) ::PostMessageA(popup, WM_KEYDOWN, VK_UP, 0);
  ::PostMessageA(popup, WM_KEYDOWN, VK_RETURN, 0);
  return true;
}

}  // namespace

TEST(InterceptedFiles, MovieLoadsVariablesFromInMemoryFiles) {
  Scratch s;
  const ControlLog log(s);
  // Frame 1 asks for both files; frame 3 reports what arrived and quits.
  const std::vector<uint8_t> movie = runvex::swf::BuildMovie(
      "swf version=8 width=200 height=100 rate=20\n"
      "doaction\n"
      "  push \"EngineVars.txt\", \"\"\n  GetURL2 variables\n"
      "  push \"scores.txt\", \"\"\n  GetURL2 variables\n"
      "end\n"
      "showframe\n"
      "showframe\n"
      "doaction\n"
      "  push \"EnginePresent\"\n  GetVariable\n  Trace\n"
      "  push \"best\"\n  GetVariable\n  Trace\n"
      "  push \"FSCommand:quit\", \"\"\n  GetURL2\n"
      "end\n"
      "showframe\n");
  const std::string scores = "best=4711&name=memory";
  Process p = StartProjector(s, RecordBuilder().Set(Field::AutoPlay, 1).Bytes(), movie,
                             {{"Scores.txt", payload::kPrefixInMemoryFile,
                               std::vector<uint8_t>(scores.begin(), scores.end())}});
  const auto code = p.Wait(60s);
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0u);
  const std::string text = log.Text();
  EXPECT_TRUE(log.Traced("1")) << text;
  EXPECT_TRUE(log.Traced("4711")) << text;
  // Neither file is on disk: both were read from memory, with their sizes.
  EXPECT_NE(text.find(R"("ok":true,"bytes":15)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("ok":true,"bytes":21)"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(s / "EngineVars.txt"));
  EXPECT_FALSE(fs::exists(s / "Scores.txt"));
}

TEST(InterceptedMenu, EngineItemInTheControlsMenuClosesTheProgram) {
  Scratch s;
  const ControlLog log(s);
  const std::vector<uint8_t> movie = runvex::swf::BuildMovie(
      "swf version=8 width=200 height=100 rate=20\n"
      "background #ffffff\n"
      "showframe\n");
  // The engine's Close item; the mouse and the control's menu are switched
  // on for the user.
  const std::vector<uint8_t> record = RecordBuilder()
                                          .Set(Field::MenuClose, 1)
                                          .Text(Field::MenuCloseCaption, "Quit the movie")
                                          .Set(Field::ForceMouseInteraction, 1)
                                          .Set(Field::ForceDisplayRight, 1)
                                          .Bytes();
  Process p = StartProjector(s, record, movie);
  HWND main = p.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(main);
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(main) != FALSE; }));
  // The engine's Close item is the menu's last.
  ASSERT_TRUE(ChooseFromContextMenu(p, main, 1));
  const auto code = p.Wait(30s);
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0u);
  EXPECT_NE(log.Text().find(R"("event":"menu_chosen","id":40006)"), std::string::npos) << log.Text();
}

// Another program hands the running engine a file with WM_COPYDATA; the
// movie, which keeps asking for it, then reads it from memory. A block whose
// lengths claim more than it carries is refused.
TEST(InterceptedFiles, AFileSentWithCopyDataReachesTheMovie) {
  Scratch s;
  const ControlLog log(s);
  const std::vector<uint8_t> movie = runvex::swf::BuildMovie(
      "swf version=8 width=200 height=100 rate=20\n"
      "doaction\n"
      "  push \"sent.txt\", \"\"\n  GetURL2 variables\n"
      "end\n"
      "showframe\n"
      "showframe\n"
      "doaction\n"
      "  push \"word\"\n  GetVariable\n  Not\n  If again\n"
      "  push \"word\"\n  GetVariable\n  Trace\n"
      "  push \"FSCommand:quit\", \"\"\n  GetURL2\n"
      "again:\n"
      "  GotoFrame 0\n  Play\n"
      "end\n"
      "showframe\n");
  Process p = StartProjector(s, RecordBuilder().Set(Field::AutoPlay, 1).Bytes(), movie);
  HWND w = p.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(w);
  auto block = [](const std::string& name, const std::string& content, uint32_t claimed_content) {
    std::vector<uint8_t> b;
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    put32(static_cast<uint32_t>(name.size()));
    b.insert(b.end(), name.begin(), name.end());
    put32(claimed_content);
    b.insert(b.end(), content.begin(), content.end());
    return b;
  };
  auto send = [&](ULONG_PTR kind, std::vector<uint8_t> bytes) {
    COPYDATASTRUCT cds{kind, static_cast<DWORD>(bytes.size()), bytes.data()};
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutA(w, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_ABORTIFHUNG, 10000, &answer);
    return answer;
  };
  EXPECT_EQ(send(111, block("sent.txt", "word=lying", 1000)), 0u);  // claims 1000 bytes, carries 10
  EXPECT_EQ(send(111, block("sent.txt", "word=copied", 11)), 1u);
  const auto code = p.Wait(60s);
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0u);
  const std::string text = log.Text();
  EXPECT_TRUE(log.Traced("copied")) << text;
  EXPECT_EQ(text.find("lying"), std::string::npos);
}

// The record's own menu lines appear in the control's menu; choosing one
// reports its caption to the movie through the menu notification.
TEST(InterceptedMenu, AStaticItemReportsItsCaptionToTheMovie) {
  Scratch s;
  const ControlLog log(s);
  const std::vector<uint8_t> movie = runvex::swf::BuildMovie(
      "swf version=8 width=200 height=100 rate=20\n"
      "background #ffffff\n"
      "doaction\n"
      "  push \"FSCommand:setmenunotification\", \"65,picked\"\n  GetURL2\n"
      "end\n"
      "showframe\n");
  const std::vector<uint8_t> record =
      RecordBuilder()
          .Set(Field::AutoPlay, 1)
          .Text(Field::MenuItemsText, "Alpha\r\nBeta")
          .Set(Field::ForceMouseInteraction, 1)
          .Set(Field::ForceDisplayRight, 1)
          .Bytes();
  Process p = StartProjector(s, record, movie);
  HWND main = p.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(main);
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(main) != FALSE; }));
  ASSERT_TRUE(ChooseFromContextMenu(p, main, 1));  // Alpha, then Beta: the last item
  const bool reported = WaitUntil([&] {
    return log.Text().find(R"("event":"set_variable","name":"picked","value":"Beta")") != std::string::npos;
  });
  ::PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.Wait(), 0u);
  EXPECT_TRUE(reported) << log.Text();
}

// Path macros in the names the movie loads reach real folders: the run-time
// folder ("%ktemp%") and the user's documents ("%mydoc%"). A plain name is
// looked for beside the control's host, which the engine reports as
// "zozavova.swf" in the current folder: the run-time folder, since the
// payload carries files for it (tag ".").
TEST(InterceptedFiles, MacroPathsAndPlainNamesReachRealFolders) {
  Scratch s;
  const ControlLog log(s);
  char documents[MAX_PATH] = {};
  ASSERT_TRUE(::SHGetSpecialFolderPathA(nullptr, documents, CSIDL_PERSONAL, TRUE));
  const std::string doc_name = "runvex-e2e-" + std::to_string(::GetCurrentProcessId()) + ".txt";
  const fs::path doc_file = fs::path(documents) / doc_name;
  { std::ofstream(doc_file, std::ios::binary) << "b=mydoc"; }
  const std::vector<uint8_t> movie = runvex::swf::BuildMovie(
      "swf version=8 width=200 height=100 rate=20\n"
      "doaction\n"
      "  push \"%ktemp%/kt.txt\", \"\"\n  GetURL2 variables\n"
      "  push \"%mydoc%/" + doc_name + "\", \"\"\n  GetURL2 variables\n"
      "  push \"plain.txt\", \"\"\n  GetURL2 variables\n"
      "end\n"
      "showframe\n"
      "showframe\n"
      "doaction\n"
      "  push \"a\"\n  GetVariable\n  Trace\n"
      "  push \"b\"\n  GetVariable\n  Trace\n"
      "  push \"c\"\n  GetVariable\n  Trace\n"
      "  push \"FSCommand:quit\", \"\"\n  GetURL2\n"
      "end\n"
      "showframe\n");
  const std::string kt = "a=ktemp", plain = "c=plain";
  Process p = StartProjector(s, RecordBuilder().Set(Field::AutoPlay, 1).Bytes(), movie,
                             {{"kt.txt", ".", std::vector<uint8_t>(kt.begin(), kt.end())},
                              {"plain.txt", ".", std::vector<uint8_t>(plain.begin(), plain.end())}});
  const auto code = p.Wait(60s);
  fs::remove(doc_file);
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0u);
  const std::string text = log.Text();
  for (const char* value : {"ktemp", "mydoc", "plain"})
    EXPECT_TRUE(log.Traced(value)) << value << text;
  // The plain name was looked for in the run-time folder, not beside the program.
  EXPECT_NE(text.find("Krx_Rt"), std::string::npos) << text;
}
