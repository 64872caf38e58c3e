// What the user's hands reach: the movie gets mouse and key input only while
// the user's switches allow it, and the right button can act as the left.
#include <gtest/gtest.h>

#include "harness_win.h"
#include "tools/swfmake/movie_builder.h"

using namespace runvex::e2e;

namespace {

std::vector<uint8_t> Movie() {
  return runvex::swf::BuildMovie(
      "swf version=8 width=200 height=100 rate=20\n"
      "background #ffffff\n"
      "showframe\n");
}

// How many window messages of kind `msg` the control took so far.
size_t MessagesTaken(const ControlLog& log, UINT msg) {
  const std::string text = log.Text();
  const std::string needle = "\"msg\":" + std::to_string(msg) + ",";
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

}  // namespace

// With mouse and keyboard switched off nothing reaches the movie; with them
// on, clicks and keys do; with the right button as the left, a right click
// arrives as a left one. Each absence is read after a later message that the
// control does take (a cursor question over the client area).
TEST(Input, TheSwitchesDecideWhatReachesTheMovie) {
  struct Case {
    const char* name;
    int interaction;  // the forced mouse and keyboard switches
    int right_as_left;
    UINT sent;
    UINT arrives;  // 0: nothing
  };
  const Case cases[] = {
      {"off: click", 0, 0, WM_LBUTTONDOWN, 0},
      {"off: key", 0, 0, WM_KEYDOWN, 0},
      {"on: click", 1, 0, WM_LBUTTONDOWN, WM_LBUTTONDOWN},
      {"on: key", 1, 0, WM_KEYDOWN, WM_KEYDOWN},
      {"right as left", 1, 1, WM_RBUTTONDOWN, WM_LBUTTONDOWN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch s;
    const ControlLog log(s);
    RecordBuilder record;
    record.Set(Field::ForceMouseInteraction, c.interaction)
        .Set(Field::ForceKeyboardInteraction, c.interaction)
        .Set(Field::ForceDisplayRight, 1)
        .Set(Field::RightButtonAsLeft, c.right_as_left);
    Process p = StartProjector(s, record.Bytes(), Movie());
    HWND w = p.WaitForWindow(ids::kMainWindowClass);
    ASSERT_TRUE(w);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(w) != FALSE; }));
    const WPARAM wp = c.sent == WM_KEYDOWN ? 'A' : 0;
    ::PostMessageA(w, c.sent, wp, MAKELPARAM(20, 20));
    // A positive signal after the message: the control answers the cursor.
    const size_t cursors = MessagesTaken(log, WM_SETCURSOR);
    ::PostMessageA(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    ASSERT_TRUE(WaitUntil([&] { return MessagesTaken(log, WM_SETCURSOR) > cursors; }, 10s)) << log.Text();
    if (c.arrives) {
      EXPECT_EQ(MessagesTaken(log, c.arrives), 1u) << log.Text();
    } else {
      EXPECT_EQ(MessagesTaken(log, c.sent), 0u) << log.Text();
    }
    if (c.arrives != c.sent) EXPECT_EQ(MessagesTaken(log, c.sent), 0u) << log.Text();
    ::PostMessageA(w, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(), 0u);
  }
}

// Where the user keeps the control's menu off, a right click opens the
// window's own menu: the movie's own items (added by its commands) are
// there, and choosing one tells the movie.
TEST(Input, TheWindowsOwnMenuCarriesTheMoviesItems) {
  Scratch s;
  const ControlLog log(s);
  const std::vector<uint8_t> movie = runvex::swf::BuildMovie(
      "swf version=8 width=200 height=100 rate=20\n"
      "background #ffffff\n"
      "doaction\n"
      "  push \"FSCommand:addmenuitems\", \"Save, Load\"\n  GetURL2\n"
      "  push \"FSCommand:setmenunotification\", \"65,picked\"\n  GetURL2\n"
      "  push \"ready\"\n  Trace\n"
      "end\n"
      "showframe\n");
  RecordBuilder record;
  record.Set(Field::AutoPlay, 1).Set(Field::ForceMouseInteraction, 1).Set(Field::ForceDisplayRight, 0);
  Process p = StartProjector(s, record.Bytes(), movie);
  HWND w = p.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(w);
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(w) != FALSE; }));
  ASSERT_TRUE(log.WaitForTrace("ready"));
  ::PostMessageA(w, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(50, 40));
  ::PostMessageA(w, WM_RBUTTONUP, 0, MAKELPARAM(50, 40));
  HWND popup = p.WaitForWindow("#32768", 20s);
  ASSERT_TRUE(popup);
  ::PostMessageA(popup, WM_KEYDOWN, VK_DOWN, 0);
  ::PostMessageA(popup, WM_KEYDOWN, VK_DOWN, 0);
  ::PostMessageA(popup, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_TRUE(WaitUntil([&] {
    return log.Text().find(R"("event":"set_variable","name":"picked","value":"Load")") != std::string::npos;
  })) << log.Text();
  // The right click itself never reached the control.
  EXPECT_EQ(MessagesTaken(log, WM_RBUTTONDOWN), 0u);
  ::PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.Wait(), 0u);
}

// Alt+F4 closes the program, unless the record blocks it; then the window
// stays and still answers.
TEST(Input, AltF4ClosesUnlessTheRecordBlocksIt) {
  auto alt_f4 = [] {
    INPUT in[4]{};
    for (INPUT& i : in) i.type = INPUT_KEYBOARD;
    in[0].ki.wVk = VK_MENU;
    in[1].ki.wVk = VK_F4;
    in[2].ki.wVk = VK_F4;
    in[2].ki.dwFlags = KEYEVENTF_KEYUP;
    in[3].ki.wVk = VK_MENU;
    in[3].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(4, in, sizeof(INPUT));
  };
  for (int block : {1, 0}) {
    SCOPED_TRACE(block);
    Scratch s;
    const ControlLog log(s);
    RecordBuilder record;
    record.Set(Field::ForceKeyboardInteraction, 1).Set(Field::BlockAltF4, block);
    Process p = StartProjector(s, record.Bytes(), Movie());
    HWND w = p.WaitForWindow(ids::kMainWindowClass);
    ASSERT_TRUE(w);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(w) != FALSE; }));
    ASSERT_TRUE(WaitUntil([&] {
      ::SetForegroundWindow(w);
      return ::GetForegroundWindow() == w;
    }, 10s));
    alt_f4();
    if (block) {
      // A key after the blocked Alt+F4 reaches the movie: the window lives on.
      const size_t keys = MessagesTaken(log, WM_KEYDOWN);
      ::PostMessageA(w, WM_KEYDOWN, 'A', 0);
      EXPECT_TRUE(WaitUntil([&] { return MessagesTaken(log, WM_KEYDOWN) > keys; }, 10s)) << log.Text();
      EXPECT_TRUE(p.Running());
      ::PostMessageA(w, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(p.Wait(), 0u);
  }
}

// The window's own menu from a right click on its frame shows the playback
// items while the user keeps them; "Zoom In" magnifies the movie on screen.
TEST(Input, TheWindowsOwnMenuZoomsTheMovie) {
  Scratch s;
  const std::vector<uint8_t> movie = runvex::swf::BuildMovie(
      "swf version=8 width=200 height=100 rate=20\n"
      "background #ffffff\n"
      "shape 1\n  fill #ff0000\n  rect 90 40 20 20\nend\n"
      "place 1 depth=1\n"
      "showframe\n");
  RecordBuilder record;
  record.Set(Field::OpaqueWindow, 1).Set(Field::ForceMouseInteraction, 1).Set(Field::ForceDisplayRight, 1);
  Process p = StartProjector(s, record.Bytes(), movie);
  HWND w = p.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(w);
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(w) != FALSE; }));
  auto colour_at = [&](int x, int y) {
    POINT pt{x, y};
    ::ClientToScreen(w, &pt);
    return ScreenPixels({pt.x, pt.y, pt.x + 1, pt.y + 1}).At(pt);
  };
  ASSERT_TRUE(WaitUntil([&] { return NearColour(colour_at(100, 50), RGB(255, 0, 0)); }, 10s));
  EXPECT_TRUE(NearColour(colour_at(82, 50), RGB(255, 255, 255))) << ColourText(colour_at(82, 50));
  // A right click on the caption: the first item is Zoom In.
  RECT r = WindowRect(w);
  ::PostMessageA(w, WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(r.left + 20, r.top + 5));
  HWND popup = p.WaitForWindow("#32768", 20s);
  ASSERT_TRUE(popup);
  ::PostMessageA(popup, WM_KEYDOWN, VK_DOWN, 0);
  ::PostMessageA(popup, WM_KEYDOWN, VK_RETURN, 0);
  // Twice as large about the stage's centre: the square now reaches x = 80.
  EXPECT_TRUE(WaitUntil([&] { return NearColour(colour_at(82, 50), RGB(255, 0, 0)); }, 10s))
      << ColourText(colour_at(82, 50));
  ::PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.Wait(), 0u);
}
