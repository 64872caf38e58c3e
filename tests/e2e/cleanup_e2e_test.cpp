// What a run leaves in the temporary folder: nothing after a normal end, and
// a clear message and a fatal end when no run-time folder can be made there.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <set>

#include "harness_win.h"
#include "tools/swfmake/movie_builder.h"

using namespace runvex::e2e;

namespace {

std::vector<uint8_t> SmallMovie() {
  return runvex::swf::BuildMovie("swf version=8 width=200 height=150 rate=12\nbackground #336699\nshowframe\n");
}

std::vector<uint8_t> Data(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

// Items in a tag folder, in a nested tag folder and (empty tag) in the
// run-time folder itself are all on disk while the movie runs; after a normal
// close the run-time folder is gone with everything in it.
TEST(Cleanup, ANormalEndLeavesNoRuntimeFolderBehind) {
  Scratch s;
  const std::string mark = "rvx-cleanup-" + std::to_string(::GetCurrentProcessId());
  const std::vector<PayloadItem> items = {
      {"top.txt", "data", Data(mark + " top")},
      {"deep.txt", "data\\sub", Data(mark + " deep")},
      {"root.txt", "", Data(mark + " root")},
  };
  const fs::path temp = fs::temp_directory_path();
  const auto before = RuntimeFolders();
  Process p = StartProjector(s, RecordBuilder().Bytes(), SmallMovie(), items);
  HWND w = p.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(w);
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(w) != FALSE; }));

  // This run's folder: a new one that holds this test's first item.
  std::optional<fs::path> ours;
  ASSERT_TRUE(WaitUntil([&] {
    for (const std::string& name : RuntimeFolders())
      if (ReadText(temp / name / "data" / "top.txt") == mark + " top") ours = temp / name;
    return ours.has_value();
  })) << "no new run-time folder holds data\\top.txt";
  EXPECT_EQ(ReadText(*ours / "data" / "sub" / "deep.txt"), mark + " deep");
  EXPECT_EQ(ReadText(*ours / "root.txt"), mark + " root");

  ::PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.Wait(), 0u);
  EXPECT_FALSE(fs::exists(*ours)) << ours->string() << " is left behind";
  std::error_code ec;
  fs::remove_all(*ours, ec);  // what a failing run left must not meet the next test
}

// TEMP and TMP name a folder that does not exist: the program says which run-
// time folder it could not make, and once the message is answered it ends by
// itself with the fatal-error code.
TEST(Cleanup, AnUnusableTemporaryFolderIsReportedAndEndsTheProgram) {
  Scratch s;
  const std::string missing = (s / "no-such-folder").string();
  ASSERT_FALSE(fs::exists(missing));
  std::optional<Process> p;
  {
    const ScopedEnv tmp("TMP", missing);
    const ScopedEnv temp("TEMP", missing);
    p.emplace(StartProjector(s, RecordBuilder().Bytes(), SmallMovie(), {{"top.txt", "data", Data("top")}}));
  }
  const auto text = p->AnswerMessageBox("OK");
  ASSERT_TRUE(text) << "no message box";
  EXPECT_EQ(*text, "Can't create dir " + missing + "\\Krx_Rt");
  EXPECT_EQ(p->Wait(), DWORD{ids::kExitFatalError});
  EXPECT_FALSE(fs::exists(missing));
}

// A file the run did not write (here one the user saved into a tag folder
// while the movie ran) is never removed: it keeps its folders, while
// everything the run wrote goes.
TEST(Cleanup, AFileTheRunDidNotWriteStays) {
  Scratch s;
  const std::string mark = "rvx-keep-" + std::to_string(::GetCurrentProcessId());
  const fs::path temp = fs::temp_directory_path();
  const auto before = RuntimeFolders();
  Process p = StartProjector(s, RecordBuilder().Bytes(), SmallMovie(),
                             {{"top.txt", "data", Data(mark)}, {"root.txt", "", Data(mark)}});
  HWND w = p.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(w);
  std::optional<fs::path> ours;
  ASSERT_TRUE(WaitUntil([&] {
    for (const std::string& name : RuntimeFolders())
      if (ReadText(temp / name / "data" / "top.txt") == mark) ours = temp / name;
    return ours.has_value();
  }));
  { std::ofstream(*ours / "data" / "notes.txt") << "the user's own"; }

  ::PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.Wait(), 0u);
  EXPECT_EQ(ReadText(*ours / "data" / "notes.txt"), "the user's own");
  EXPECT_FALSE(fs::exists(*ours / "data" / "top.txt"));
  EXPECT_FALSE(fs::exists(*ours / "root.txt"));
  std::error_code ec;
  fs::remove_all(*ours, ec);
}
