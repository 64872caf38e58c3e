// Input offered to the windowless stand-in control: key messages with the
// key state it saw, the hand cursor over objects named "btn...", and the
// right-click menu with the player's item ids, opened with TrackPopupMenu
// and acted on.
#include "standin_test_host.h"

using namespace standin_test;

namespace {

const char* const kButtons = R"(
  swf version=8 width=200 height=100
  shape 1
    fill #ff0000
    rect 0 0 50 50
  end
  place 1 depth=1 name="btnPlay"
  place 1 depth=2 x=100 name="decor"
  showframe
  showframe
)";

// A control activated windowless over a host window at (0, 0).
struct Windowless : Control {
  Windowless() {
    Put(133, Text(L"Transparent"));
    EXPECT_EQ(Load(Movie(kButtons)), S_OK);
    RECT pos{0, 0, 200, 100};
    site.rect = pos;
    EXPECT_EQ(ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &site, 0, site.window, &pos), S_OK);
    wl = Query<IOleInPlaceObjectWindowless>(IID_IOleInPlaceObjectWindowless);
  }
  ~Windowless() { wl->Release(); }
  HRESULT Offer(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result = nullptr) {
    LRESULT ignored = 0;
    return wl->OnWindowMessage(msg, wp, lp, result ? result : &ignored);
  }
  IOleInPlaceObjectWindowless* wl = nullptr;
};

// Keys waiting in the queue when the menu opens drive its own message loop.
void QueueKeys(HWND window, std::initializer_list<WPARAM> keys) {
  for (WPARAM k : keys) {
    ::PostMessageW(window, WM_KEYDOWN, k, 1);
    ::PostMessageW(window, WM_KEYUP, k, 0xC0000001);
  }
}

}  // namespace

TEST(StandinInput, KeyMessagesAreTakenAndLoggedWithTheKeyStateSeen) {
  Windowless c;
  EXPECT_EQ(c.Offer(WM_KEYDOWN, 'A', 0x001E0001), S_OK);
  EXPECT_EQ(c.Offer(WM_CHAR, 'a', 0x001E0001), S_OK);
  EXPECT_EQ(c.Offer(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10)), S_OK);
  EXPECT_EQ(c.Offer(WM_SIZE, 0, 0), S_FALSE);
  const auto messages = c.Log("message");
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0]["msg"], WM_KEYDOWN);
  EXPECT_EQ(messages[0]["taken"], true);
  // GetKeyState of the key itself, Shift, Ctrl and Alt, as the control saw them.
  for (const char* k : {"65", "16", "17", "18"}) EXPECT_TRUE(messages[0]["keys"].contains(k)) << k;
  EXPECT_EQ(messages[2]["x"], 10);
  EXPECT_EQ(messages[3]["taken"], false);
}

TEST(StandinInput, TheCursorIsAHandOverButtonsOnly) {
  Windowless c;
  struct Case {
    int x, y;
    const char* cursor;
  } cases[] = {{20, 20, "hand"}, {120, 20, "arrow"}, {60, 60, "arrow"}};
  for (const Case& k : cases) {
    POINT pt{k.x, k.y};
    ::ClientToScreen(c.site.window, &pt);
    ::SetCursorPos(pt.x, pt.y);
    LRESULT result = 0;
    EXPECT_EQ(c.Offer(WM_SETCURSOR, reinterpret_cast<WPARAM>(c.site.window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE),
                      &result),
              S_OK);
    EXPECT_EQ(result, TRUE);
    const auto cursors = c.Log("cursor");
    ASSERT_FALSE(cursors.empty());
    EXPECT_EQ(cursors.back()["cursor"], k.cursor) << k.x << "," << k.y;
    const LPCWSTR expected = MAKEINTRESOURCEW(std::string(k.cursor) == "hand" ? 32649 : 32512);
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, expected));
  }
}

TEST(StandinInput, RightClickOpensThePlayersMenuWithTheHostAsOwner) {
  Windowless c;
  QueueKeys(c.site.window, {VK_ESCAPE});
  EXPECT_EQ(c.Offer(WM_RBUTTONUP, 0, MAKELPARAM(30, 30)), S_OK);
  const auto shown = c.Log("menu_shown");
  ASSERT_EQ(shown.size(), 1u);
  std::vector<int> ids;
  for (const auto& item : shown[0]["items"]) ids.push_back(item.value("id", 0));
  EXPECT_EQ(ids, (std::vector<int>{20042, 20030, 20046, 0, 0, 0, 20039, 20043, 0, 20025, 20040, 20041, 0, 20058,
                                   20059}));
  const auto& quality = shown[0]["items"][4];
  EXPECT_EQ(quality["text"], "Quality");
  ASSERT_EQ(quality["submenu"].size(), 3u);
  EXPECT_EQ(shown[0]["items"][1]["grayed"], true);  // Zoom Out before zooming in
  EXPECT_EQ(c.Log("menu_chosen")[0]["id"], 0);

  // Down six times (separators are skipped) reaches Loop; Enter chooses it.
  QueueKeys(c.site.window, {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
  ASSERT_EQ(c.Get(106).boolVal, VARIANT_TRUE);
  EXPECT_EQ(c.Offer(WM_RBUTTONUP, 0, MAKELPARAM(30, 30)), S_OK);
  EXPECT_EQ(c.Log("menu_chosen").back()["id"], 20043);
  EXPECT_EQ(c.Get(106).boolVal, VARIANT_FALSE);

  // Without the Menu property only Settings and About remain.
  ASSERT_EQ(c.Put(135, Bool(false)), S_OK);
  QueueKeys(c.site.window, {VK_ESCAPE});
  c.Offer(WM_RBUTTONUP, 0, MAKELPARAM(30, 30));
  EXPECT_EQ(c.Log("menu_shown").back()["items"].size(), 2u);
}

TEST(StandinInput, MenuCommandsArriveAsWmCommandToo) {
  Windowless c;
  struct Case {
    WPARAM id;
    long frame;
    bool playing;
  } cases[] = {{20040, 1, false}, {20041, 0, false}, {20039, 0, true}, {20039, 0, false}, {20025, 0, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.id);
    EXPECT_EQ(c.Offer(WM_COMMAND, k.id, 0), S_OK);
    EXPECT_EQ(c.Number(L"CurrentFrame"), k.frame);
    EXPECT_EQ(c.Get(125).boolVal != VARIANT_FALSE, k.playing);
  }
  EXPECT_EQ(c.Offer(WM_COMMAND, 40006, 0), S_FALSE);  // not the control's
  EXPECT_EQ(c.Offer(WM_COMMAND, 20037 - 2, 0), S_OK);  // Quality: Low
  VARIANT q = c.Get(141);
  EXPECT_STREQ(q.bstrVal, L"Low");
  ::VariantClear(&q);
}
