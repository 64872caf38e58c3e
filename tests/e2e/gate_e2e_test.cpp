// The gates before a movie plays: the start-up password and the single
// running copy of a build.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "app/command_line.h"
#include "base/ascii_case.h"
#include "harness_win.h"
#include "tools/swfmake/movie_builder.h"

using namespace runvex::e2e;

namespace {

// The smallest movie the gate tests need: one frame that asks for nothing, so a main window
// showing up is the only sign that the gate let the start through.
std::vector<uint8_t> SmallMovie() {
  return runvex::swf::BuildMovie("swf version=8 width=200 height=150 rate=12\nbackground #336699\nshowframe\n");
}

// A record that asks for the password "secret".
std::vector<uint8_t> LockedRecord() {
  // The three texts are what the tests look for: "Locked" is the caption WaitForDialog matches,
  // and "Wrong!" is the message box body compared after each bad entry.
  return RecordBuilder()
      .Set(Field::PasswordEnabled, 1)
      .Set(Field::PasswordHash, 53151701u)  // of "secret"
      .Text(Field::DialogTitle, "Locked")
      .Text(Field::PasswordPrompt, "Password please")
      .Text(Field::WrongPasswordText, "Wrong!")
      .Bytes();
}

}  // namespace

// The main window is only looked for after OK is pressed, so its becoming visible shows that the
// entered text, trimmed, was taken as the password.
TEST(PasswordGate, TheRightPasswordOpensTheMovie) {
  Scratch s;
  Process p = StartProjector(s, LockedRecord(), SmallMovie());
  HWND dialog = p.WaitForDialog("Locked");
  ASSERT_TRUE(dialog);
  SetDialogItemText(dialog, 101, "  secret ");  // surrounding blanks do not count
  PressDialogButton(dialog, 102);
  HWND w = p.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(w);
  EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(w) != FALSE; }));
  ::PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.Wait(), 0u);
}

// Two runs: the first gives three wrong entries and must end with exit code 0 on its own; the
// second presses button 103 on the first dialog and must also end with 0.
TEST(PasswordGate, ThreeWrongEntriesOrCancelEndTheProgram) {
  Scratch s;
  Process p = StartProjector(s, LockedRecord(), SmallMovie());
  for (int attempt = 0; attempt < 3; ++attempt) {
    // The dialog is waited for again on each pass, because after each wrong entry and its message
    // box the password dialog comes back.
    HWND dialog = p.WaitForDialog("Locked");
    ASSERT_TRUE(dialog) << attempt;
    SetDialogItemText(dialog, 101, "nope");
    PressDialogButton(dialog, 102);
    // AnswerMessageBox returns the joined Static texts of the box, so the body must be exactly the
    // record's wrong-password text.
    EXPECT_EQ(p.AnswerMessageBox("OK", 30s, "Error"), "Wrong!") << attempt;
  }
  EXPECT_EQ(p.Wait(), 0u);
  // The loop passes when no main window was made at all; any that was made must never have been
  // shown.
  for (HWND w : p.Windows(ids::kMainWindowClass)) EXPECT_FALSE(::IsWindowVisible(w));

  Process c = StartProjector(s, LockedRecord(), SmallMovie());
  HWND dialog = c.WaitForDialog("Locked");
  ASSERT_TRUE(dialog);
  PressDialogButton(dialog, 103);  // Cancel: ends at once, without a message
  EXPECT_EQ(c.Wait(), 0u);
}

TEST(SingleInstance, ASecondCopyActivatesTheFirstAndLeavesNoFolder) {
  Scratch s;
  // The build token carries this test process's id, so only the two copies started here share it.
  const std::vector<uint8_t> r = RecordBuilder()
                                     .Set(Field::SingleInstance, 1)
                                     .Text(Field::BuildToken, "runvex-e2e-token-" + std::to_string(::GetCurrentProcessId()))
                                     .Bytes();
  Process first = StartProjector(s, r, SmallMovie());
  HWND w = first.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(w);
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(w) != FALSE; }));
  const auto folders = RuntimeFolders();
  ::ShowWindow(w, SW_MINIMIZE);
  ASSERT_TRUE(WaitUntil([&] { return ::IsIconic(w) != FALSE; }));

  Process second = StartProjector(s, r, SmallMovie());
  // The second copy must exit by itself with 0; were it still running, Wait would give no value
  // and the comparison would fail.
  EXPECT_EQ(second.Wait(), 0u);
  const auto second_windows = second.Windows(ids::kMainWindowClass);
  // The second copy may create a main window before it ends, so either no window or one that is
  // not visible passes.
  EXPECT_TRUE(second_windows.empty() || !::IsWindowVisible(second_windows.front()));
  EXPECT_EQ(RuntimeFolders(), folders);
  EXPECT_TRUE(WaitUntil([&] { return ::IsIconic(w) == FALSE; }));  // the first copy came back
  EXPECT_TRUE(first.Running());
  ::PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(first.Wait(), 0u);
}

TEST(Splash, APictureIsShownThenTheMovieAndAMissingOneIsNamed) {
  Scratch s;
  const std::vector<uint8_t> r = RecordBuilder()
                                     .Text(Field::SplashCommand, "show.exe splash.bmp")  // the tool itself is not there
                                     .Set(Field::SplashSeconds, 2)
                                     .Bytes();
  // The first run carries splash.bmp in its payload; the splash window's outer size must equal the
  // picture's 40 x 30.
  Process p = StartProjector(s, r, SmallMovie(), {{"splash.bmp", "", BitmapFile(40, 30, RGB(0xC0, 0, 0))}});
  HWND splash = p.WaitForWindow(ids::kSplashWindowClass);
  ASSERT_TRUE(splash);
  EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(splash) != FALSE; }, 5s));
  const RECT sr = WindowRect(splash);
  EXPECT_EQ(sr.right - sr.left, 40);
  EXPECT_EQ(sr.bottom - sr.top, 30);
  HWND w = p.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(w);
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(w) != FALSE; }));
  EXPECT_TRUE(p.Windows(ids::kSplashWindowClass).empty());  // gone once the movie shows
  ::PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.Wait(), 0u);

  // The second run has no splash.bmp item, so a message box captioned "Splash Screen Error" must
  // name the missing file, and the movie still opens after OK.
  Process q = StartProjector(s, r, SmallMovie());
  const auto text = q.AnswerMessageBox("OK", 30s, "Splash Screen Error");
  ASSERT_TRUE(text);
  // rfind with position 0 is a starts-with test.
  EXPECT_EQ(text->rfind("Splash Screen Image ", 0), 0u) << *text;
  // Only the backslash and the file name are checked, since the folder before them is wherever the
  // run-time files went.
  EXPECT_NE(text->find("\\splash.bmp not found!"), std::string::npos) << *text;
  HWND v = q.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(v);
  ::PostMessageA(v, WM_CLOSE, 0, 0);
  EXPECT_EQ(q.Wait(), 0u);
}

// The user's temporary folder has a blank in its path, and a program named
// after the path's first word lies beside it: the "beforeshow=" program still
// starts from the run-time folder, with its arguments.
TEST(StartupTools, AProgramStartsFromARunTimeFolderWithBlanksInItsPath) {
  Scratch s;
  const fs::path temp = s.dir() / "user temp";
  fs::create_directories(temp);
  char self[MAX_PATH];
  const DWORD n = ::GetModuleFileNameA(nullptr, self, MAX_PATH);
  const fs::path probe = fs::path(std::string(self, n)).parent_path() / "tool_probe.exe";
  std::ifstream in(probe, std::ios::binary);
  const std::vector<uint8_t> program{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(program.empty()) << probe.string();
  fs::copy_file(probe, s.dir() / "user.exe");  // what an unquoted command line would start
  const fs::path out = s.dir() / "probe.out";
  // Both variables are set because either may be the one the engine reads; ScopedEnv restores them
  // when the test ends.
  const ScopedEnv tmp("TMP", temp.string()), tmp2("TEMP", temp.string());
  const ScopedEnv where("RUNVEX_TOOL_PROBE_OUT", out.string());

  const std::vector<uint8_t> r =
      RecordBuilder().Text(Field::BeforeShowCommand, "beforeshow=probe.exe one \"two three\"").Bytes();
  Process p = StartProjector(s, r, SmallMovie(), {{"probe.exe", "", program}});
  HWND w = p.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(w);
  std::string started, command_line;
  // The file may be missing or only half written at first; polling continues until the second line
  // is there.
  ASSERT_TRUE(WaitUntil([&] {
    std::ifstream lines(out);
    std::getline(lines, started);
    std::getline(lines, command_line);
    return !command_line.empty();
  }));
  const std::string runtime = (temp / "Krx_Rt" / "probe.exe").string();
  EXPECT_TRUE(runvex::base::AsciiEqualNoCase(started, runtime)) << started;
  const std::vector<std::string> argv = runvex::app::SplitArguments(command_line);
  // Three parts: the program and its two arguments, with the quoted "two three" kept as one.
  ASSERT_EQ(argv.size(), 3u) << command_line;
  EXPECT_TRUE(runvex::base::AsciiEqualNoCase(argv[0], started)) << command_line;
  EXPECT_EQ(argv[1], "one");
  EXPECT_EQ(argv[2], "two three");
  ::PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.Wait(), 0u);
}
