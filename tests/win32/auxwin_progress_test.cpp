// The extraction progress window: layout after a message, the fill panel,
// closing and centring.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "dialogs/progress_window_win.h"

using runvex::dialogs::TfrmProgress;

namespace {

int Width(HWND w) {
  RECT r{};
  ::GetWindowRect(w, &r);
  return r.right - r.left;
}

// A client rectangle always starts at 0, so right is its width.
int ClientWidth(HWND w) {
  RECT r{};
  ::GetClientRect(w, &r);
  return r.right;
}

std::string Text(HWND w) {
  char buf[512] = {};
  ::GetWindowTextA(w, buf, sizeof buf);
  return buf;
}

}  // namespace

TEST(ProgressWindow, MessageSetsContentWidthAndFillRevealsTheSecondLabel) {
  auto p_made = TfrmProgress::Create(nullptr, "Movie", 0, 0);
  ASSERT_TRUE(p_made);
  TfrmProgress& p = *p_made;
  ASSERT_TRUE(p.Handle());
  EXPECT_EQ(Text(p.Handle()), "Movie");
  EXPECT_TRUE(::GetWindowLongA(p.Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(::GetWindowLongA(p.Handle(), GWL_STYLE) & WS_SYSMENU);  // no border icons
  EXPECT_EQ(::GetParent(p.MessageLabel2()), p.TrickPanel());            // the panel clips the second label

  // A short text: the bar's 150 pixels decide.
  p.SetPosition(40);
  EXPECT_EQ(::SendMessageA(p.ProgressBar1(), PBM_GETPOS, 0, 0), 40);
  p.SetMessage("Hi");
  EXPECT_EQ(Text(p.MessageLabel1()), "Hi");
  EXPECT_EQ(Text(p.MessageLabel2()), "Hi");
  EXPECT_LT(Width(p.MessageLabel1()), 150);
  EXPECT_EQ(p.ContentWidth(), 150);
  // An 8-pixel margin on each side of the content.
  EXPECT_EQ(ClientWidth(p.Handle()), 8 + 150 + 8);
  EXPECT_EQ(Width(p.ProgressBar1()), 150);
  EXPECT_EQ(Width(p.TrickPanel()), 150);
  // SetMessage returns the bar to 0, although it was at 40.
  EXPECT_EQ(::SendMessageA(p.ProgressBar1(), PBM_GETPOS, 0, 0), 0);

  // Panel width is percent times ContentWidth divided by 100, truncated. For example, 1% of 150
  // gives 1.5, which becomes 1, and 50% gives 75.
  const std::pair<int, int> fills[] = {{0, 0}, {1, 1}, {50, 75}, {100, 150}};
  for (const auto& [percent, width] : fills) {
    p.SetFill(percent);
    EXPECT_EQ(Width(p.TrickPanel()), width) << percent;
  }

  // A long text: the label's width decides, for bar, panel and window.
  p.SetMessage(std::string(60, 'W'));
  const int label = Width(p.MessageLabel1());
  ASSERT_GT(label, 150);
  EXPECT_EQ(Width(p.MessageLabel2()), label);
  EXPECT_EQ(p.ContentWidth(), label);
  EXPECT_EQ(ClientWidth(p.Handle()), 8 + label + 8);
  EXPECT_EQ(Width(p.ProgressBar1()), label);
  p.SetFill(50);
  // Integer division, the same as the fill formula above.
  EXPECT_EQ(Width(p.TrickPanel()), 50 * label / 100);
  // A shorter message afterwards keeps the widened bar's width.
  p.SetMessage("Hi");
  // ContentWidth never shrinks after it has been widened.
  EXPECT_EQ(p.ContentWidth(), label);
}

TEST(ProgressWindow, ClosingOnlyHidesAndIsNoticedWhileFilling) {
  auto p_made = TfrmProgress::Create(nullptr, "Movie");
  ASSERT_TRUE(p_made);
  TfrmProgress& p = *p_made;
  p.SetMessage("Extracting");
  p.Show();
  EXPECT_TRUE(::IsWindowVisible(p.Handle()));
  EXPECT_FALSE(p.ClosedByUser());
  // Alt+F4 during a long copy: the fill processes the queued close.
  ::PostMessageA(p.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  p.SetFill(10);
  EXPECT_TRUE(p.ClosedByUser());
  EXPECT_TRUE(::IsWindow(p.Handle()));
  EXPECT_FALSE(::IsWindowVisible(p.Handle()));
}

TEST(ProgressWindow, FillLeavesAQuitMessageForTheApplicationLoop) {
  auto p_made = TfrmProgress::Create(nullptr, "Movie");
  ASSERT_TRUE(p_made);
  TfrmProgress& p = *p_made;
  p.SetMessage("Extracting");
  ::PostQuitMessage(7);
  // The test then requires that SetFill's pumping still leaves WM_QUIT, with its code of 7, in the
  // queue.
  p.SetFill(20);
  MSG msg;
  ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
}

TEST(ProgressWindow, ShowCentresOnTheOwner) {
  // The owner's width and height are odd, so the halving in the centring formula truncates, and
  // the expected values below use the same integer division.
  HWND owner = ::CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 100, 120, 501, 301, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(owner);
  {
    auto p_made = TfrmProgress::Create(owner, "Movie", 0, 0);
    ASSERT_TRUE(p_made);
    TfrmProgress& p = *p_made;
    p.SetMessage("Extracting");
    p.Show();
    RECT r{};
    ::GetWindowRect(p.Handle(), &r);
    EXPECT_EQ(r.left, 100 + (501 - (r.right - r.left)) / 2);
    EXPECT_EQ(r.top, 120 + (301 - (r.bottom - r.top)) / 2);
    EXPECT_EQ(::GetWindow(p.Handle(), GW_OWNER), owner);
  }
  ::DestroyWindow(owner);
}
