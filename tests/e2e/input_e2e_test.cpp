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
