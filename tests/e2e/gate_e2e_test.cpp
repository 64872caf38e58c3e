// The gates before a movie plays: the start-up password and the single
// running copy of a build.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "harness_win.h"
#include "tools/swfmake/movie_builder.h"

using namespace runvex::e2e;

namespace {

void PutText(std::vector<uint8_t>& record, size_t offset, const std::string& text) {
  std::copy(text.begin(), text.end(), record.begin() + static_cast<std::ptrdiff_t>(offset));
}

void PutInt(std::vector<uint8_t>& record, size_t offset, uint32_t value) { std::memcpy(&record[offset], &value, 4); }

std::vector<uint8_t> SmallMovie() {
  return runvex::swf::BuildMovie("swf version=8 width=200 height=150 rate=12\nbackground #336699\nshowframe\n");
}

// A record that asks for the password "secret".
std::vector<uint8_t> LockedRecord() {
  std::vector<uint8_t> r(50280, 0);
  PutInt(r, 11468, 1);          // PasswordEnabled
  PutInt(r, 6840, 53151701u);   // PasswordHash of "secret"
  PutText(r, 6844, "Locked");   // DialogTitle
  PutText(r, 11472, "Password please");
  PutText(r, 12496, "Wrong!");  // WrongPasswordText
  return r;
}

}  // namespace

TEST(PasswordGate, TheRightPasswordOpensTheMovie) {
  Scratch s;
  WriteProjector(s / "locked.exe", LockedRecord(), SmallMovie());
  Process p = Process::Start(s / "locked.exe");
  HWND dialog = p.WaitForDialog("Locked");
  ASSERT_TRUE(dialog);
  SetDialogItemText(dialog, 101, "  secret ");  // surrounding blanks do not count
  PressDialogButton(dialog, 102);
  HWND w = p.WaitForWindow("K_Runvex main");
  ASSERT_TRUE(w);
  EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(w) != FALSE; }));
  ::PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.Wait(), 0u);
}

TEST(PasswordGate, ThreeWrongEntriesOrCancelEndTheProgram) {
  Scratch s;
  WriteProjector(s / "locked.exe", LockedRecord(), SmallMovie());
  Process p = Process::Start(s / "locked.exe");
  for (int attempt = 0; attempt < 3; ++attempt) {
    HWND dialog = p.WaitForDialog("Locked");
    ASSERT_TRUE(dialog) << attempt;
    SetDialogItemText(dialog, 101, "nope");
    PressDialogButton(dialog, 102);
    EXPECT_EQ(p.AnswerMessageBox("OK", 30s, "Error"), "Wrong!") << attempt;
  }
  EXPECT_EQ(p.Wait(), 0u);
  for (HWND w : p.Windows("K_Runvex main")) EXPECT_FALSE(::IsWindowVisible(w));

  Process c = Process::Start(s / "locked.exe");
  HWND dialog = c.WaitForDialog("Locked");
  ASSERT_TRUE(dialog);
  PressDialogButton(dialog, 103);  // Cancel: ends at once, without a message
  EXPECT_EQ(c.Wait(), 0u);
}

TEST(SingleInstance, ASecondCopyActivatesTheFirstAndLeavesNoFolder) {
  Scratch s;
  std::vector<uint8_t> r(50280, 0);
  PutInt(r, 4620, 1);  // SingleInstance
  PutText(r, 4624, "runvex-e2e-token-" + std::to_string(::GetCurrentProcessId()));
  WriteProjector(s / "single.exe", r, SmallMovie());
  Process first = Process::Start(s / "single.exe");
  HWND w = first.WaitForWindow("K_Runvex main");
  ASSERT_TRUE(w);
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(w) != FALSE; }));
  const auto folders = RuntimeFolders();
  ::ShowWindow(w, SW_MINIMIZE);
  ASSERT_TRUE(WaitUntil([&] { return ::IsIconic(w) != FALSE; }));

  Process second = Process::Start(s / "single.exe");
  EXPECT_EQ(second.Wait(), 0u);
  EXPECT_TRUE(second.Windows("K_Runvex main").empty() || !::IsWindowVisible(second.Windows("K_Runvex main").front()));
  EXPECT_EQ(RuntimeFolders(), folders);
  EXPECT_TRUE(WaitUntil([&] { return ::IsIconic(w) == FALSE; }));  // the first copy came back
  EXPECT_TRUE(first.Running());
  ::PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(first.Wait(), 0u);
}

namespace {

// A 40 x 30, 24-bit bitmap file in one colour.
std::vector<uint8_t> BitmapFile() {
  const int w = 40, h = 30, stride = (w * 3 + 3) / 4 * 4;
  std::vector<uint8_t> b(54 + stride * h, 0);
  b[0] = 'B';
  b[1] = 'M';
  PutInt(b, 2, static_cast<uint32_t>(b.size()));
  PutInt(b, 10, 54);
  PutInt(b, 14, 40);
  PutInt(b, 18, w);
  PutInt(b, 22, h);
  b[26] = 1;
  b[28] = 24;
  for (size_t i = 54; i < b.size(); i += 3) b[i + 2] = 0xC0;
  return b;
}

}  // namespace

TEST(Splash, APictureIsShownThenTheMovieAndAMissingOneIsNamed) {
  Scratch s;
  std::vector<uint8_t> r(50280, 0);
  PutText(r, 13524, "show.exe splash.bmp");  // SplashCommand; the tool itself is not there
  PutInt(r, 13520, 2);                      // SplashSeconds
  WriteProjector(s / "splash.exe", r, SmallMovie(), {{"splash.bmp", "", BitmapFile()}});
  Process p = Process::Start(s / "splash.exe");
  HWND splash = p.WaitForWindow("RIR_SPLASHWINDOW");
  ASSERT_TRUE(splash);
  EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(splash) != FALSE; }, 5s));
  const RECT sr = WindowRect(splash);
  EXPECT_EQ(sr.right - sr.left, 40);
  EXPECT_EQ(sr.bottom - sr.top, 30);
  HWND w = p.WaitForWindow("K_Runvex main");
  ASSERT_TRUE(w);
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(w) != FALSE; }));
  EXPECT_TRUE(p.Windows("RIR_SPLASHWINDOW").empty());  // gone once the movie shows
  ::PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.Wait(), 0u);

  WriteProjector(s / "nosplash.exe", r, SmallMovie());
  Process q = Process::Start(s / "nosplash.exe");
  const auto text = q.AnswerMessageBox("OK", 30s, "Splash Screen Error");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->rfind("Splash Screen Image ", 0), 0u) << *text;
  EXPECT_NE(text->find("\\splash.bmp not found!"), std::string::npos) << *text;
  HWND v = q.WaitForWindow("K_Runvex main");
  ASSERT_TRUE(v);
  ::PostMessageA(v, WM_CLOSE, 0, 0);
  EXPECT_EQ(q.Wait(), 0u);
}
