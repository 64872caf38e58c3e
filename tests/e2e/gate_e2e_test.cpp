// The gates before a movie plays: the start-up password and the single
// running copy of a build.
#include <gtest/gtest.h>

#include <set>

#include "harness_win.h"
#include "tools/swfmake/movie_builder.h"

using namespace runvex::e2e;

namespace {

std::vector<uint8_t> SmallMovie() {
  return runvex::swf::BuildMovie("swf version=8 width=200 height=150 rate=12\nbackground #336699\nshowframe\n");
}

// A record that asks for the password "secret".
std::vector<uint8_t> LockedRecord() {
  return RecordBuilder()
      .Set(Field::PasswordEnabled, 1)
      .Set(Field::PasswordHash, 53151701u)  // of "secret"
      .Text(Field::DialogTitle, "Locked")
      .Text(Field::PasswordPrompt, "Password please")
      .Text(Field::WrongPasswordText, "Wrong!")
      .Bytes();
}

}  // namespace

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

TEST(PasswordGate, ThreeWrongEntriesOrCancelEndTheProgram) {
  Scratch s;
  Process p = StartProjector(s, LockedRecord(), SmallMovie());
  for (int attempt = 0; attempt < 3; ++attempt) {
    HWND dialog = p.WaitForDialog("Locked");
    ASSERT_TRUE(dialog) << attempt;
    SetDialogItemText(dialog, 101, "nope");
    PressDialogButton(dialog, 102);
    EXPECT_EQ(p.AnswerMessageBox("OK", 30s, "Error"), "Wrong!") << attempt;
  }
  EXPECT_EQ(p.Wait(), 0u);
  for (HWND w : p.Windows(ids::kMainWindowClass)) EXPECT_FALSE(::IsWindowVisible(w));

  Process c = StartProjector(s, LockedRecord(), SmallMovie());
  HWND dialog = c.WaitForDialog("Locked");
  ASSERT_TRUE(dialog);
  PressDialogButton(dialog, 103);  // Cancel: ends at once, without a message
  EXPECT_EQ(c.Wait(), 0u);
}

TEST(SingleInstance, ASecondCopyActivatesTheFirstAndLeavesNoFolder) {
  Scratch s;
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
  EXPECT_EQ(second.Wait(), 0u);
  const auto second_windows = second.Windows(ids::kMainWindowClass);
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

  Process q = StartProjector(s, r, SmallMovie());
  const auto text = q.AnswerMessageBox("OK", 30s, "Splash Screen Error");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->rfind("Splash Screen Image ", 0), 0u) << *text;
  EXPECT_NE(text->find("\\splash.bmp not found!"), std::string::npos) << *text;
  HWND v = q.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(v);
  ::PostMessageA(v, WM_CLOSE, 0, 0);
  EXPECT_EQ(q.Wait(), 0u);
}
