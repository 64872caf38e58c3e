// The full-screen display-mode switch against a fake display: the mode the
// FullScreenDepth code asks for, the order of attempts, and that a switch
// failing at any step leaves the desktop in its mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "desktop/display_mode.h"

using runvex::desktop::DisplayMode;
using runvex::desktop::ModeRequest;
namespace desktop = runvex::desktop;

namespace {

std::string Text(const DisplayMode& m) {
  return std::to_string(m.width) + "x" + std::to_string(m.height) + "x" + std::to_string(m.depth);
}

std::string Text(const std::vector<DisplayMode>& modes) {
  std::string s;
  for (const DisplayMode& m : modes) s += (s.empty() ? "" : " ") + Text(m);
  return s;
}

// A screen that takes the modes in `accepted` and records every call.
class FakeDisplay final : public desktop::Display {
 public:
  std::optional<DisplayMode> current = DisplayMode{1024, 768, 32};
  DisplayMode desktop{1024, 768, 32};
  std::vector<DisplayMode> offered;   // empty: the display cannot list its modes
  std::vector<DisplayMode> accepted;  // what TestMode and SetMode take
  bool test_passes_all = false;       // TestMode says yes, SetMode still decides
  bool set_changes_on_failure = false;  // a refused SetMode leaves the screen in the mode asked for
  std::optional<DisplayMode> shows_instead;  // SetMode succeeds but the screen shows this
  bool restore_works = true;
  std::vector<std::string> calls;

  std::optional<DisplayMode> CurrentMode() override { return current; }
  std::optional<DisplayMode> DesktopMode() override { return desktop; }
  std::vector<DisplayMode> Modes() override { return offered; }
  bool TestMode(const DisplayMode& m) override {
    calls.push_back("test " + Text(m));
    return test_passes_all || Accepts(m);
  }
  bool SetMode(const DisplayMode& m) override {
    calls.push_back("set " + Text(m));
    if (!Accepts(m)) {
      if (set_changes_on_failure) current = m;
      return false;
    }
    current = shows_instead ? *shows_instead : m;
    return true;
  }
  bool RestoreMode() override {
    calls.push_back("restore");
    if (restore_works) current = desktop;
    return restore_works;
  }

 private:
  bool Accepts(const DisplayMode& m) const { return std::find(accepted.begin(), accepted.end(), m) != accepted.end(); }
};

}  // namespace

TEST(DisplayMode, TheFullScreenDepthCodeNamesAResolutionDepthAndAttempts) {
  const DisplayMode stored{1152, 864, 24};
  struct Case {
    int32_t code;
    std::optional<ModeRequest> request;
  };
  const Case cases[] = {
      {0, std::nullopt},
      {static_cast<int32_t>(0x80000000u), std::nullopt},  // bit 31 alone asks for no switch
      {1, ModeRequest{{320, 200, 0}, 2}},
      {2, ModeRequest{{320, 240, 0}, 2}},
      {3, ModeRequest{{512, 384, 0}, 2}},
      {4, ModeRequest{{640, 480, 0}, 2}},
      {5, ModeRequest{{800, 600, 0}, 2}},
      {6, ModeRequest{{1024, 768, 0}, 2}},
      {7, ModeRequest{{1280, 1024, 0}, 2}},
      {8, ModeRequest{{1600, 1200, 0}, 2}},
      {0x12345, ModeRequest{{1600, 1200, 0}, 2}},
      {static_cast<int32_t>(0x80000005u), ModeRequest{{800, 600, 16}, 1}},  // 16 bits, one attempt
      {-1, ModeRequest{stored, 1}},                                        // the stored mode with its depth
      {0x7FFFFFFF, ModeRequest{stored, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(desktop::RequestedMode(c.code, stored), c.request) << std::hex << c.code;
  // A stored mode without a size asks for nothing.
  EXPECT_EQ(desktop::RequestedMode(-1, {0, 600, 16}), std::nullopt);
}

TEST(DisplayMode, AttemptsTryTheNeighbouringDepthThenTheFallbackResolution) {
  struct Case {
    ModeRequest request;
    int32_t current_depth;
    const char* attempts;
  };
  const Case cases[] = {
      {{{640, 480, 0}, 2}, 32, "640x480x32 640x480x24 512x384x32 512x384x24"},
      {{{512, 384, 0}, 2}, 24, "512x384x24 512x384x32 640x480x24 640x480x32"},
      {{{800, 600, 0}, 2}, 16, "800x600x16 800x600x15 640x480x16 640x480x15"},
      {{{320, 240, 0}, 2}, 32, "320x240x32 320x240x24 320x200x32 320x200x24"},
      {{{320, 200, 0}, 2}, 32, "320x200x32 320x200x24 320x240x32 320x240x24"},
      {{{1024, 768, 0}, 2}, 32, "1024x768x32 1024x768x24"},  // no other resolution: not tried twice
      {{{800, 600, 16}, 1}, 32, "800x600x16 800x600x15"},    // the asked depth, not the screen's
      {{{1280, 1024, 0}, 1}, 8, "1280x1024x8"},              // a depth without a neighbour
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(desktop::ModeAttempts(c.request, c.current_depth)), c.attempts) << Text(c.request.mode);
}

TEST(DisplayMode, TheFirstModeTheDisplayTakesWins) {
  // A display that refuses 640 x 480 at the current depth 32 but takes 24.
  FakeDisplay d;
  d.accepted = {{640, 480, 24}, {512, 384, 32}};
  const auto set = desktop::SwitchDisplayMode(d, *desktop::RequestedMode(4, {}));
  ASSERT_TRUE(set);
  EXPECT_EQ(*set, (DisplayMode{640, 480, 24}));
  EXPECT_EQ(d.current, set);

  // 800 x 600 refused at every depth: the second attempt falls back to 640 x 480.
  FakeDisplay second;
  second.accepted = {{640, 480, 32}};
  EXPECT_EQ(desktop::SwitchDisplayMode(second, *desktop::RequestedMode(5, {})), (DisplayMode{640, 480, 32}));

  // Only modes the display lists are tested.
  FakeDisplay listed;
  listed.offered = {{640, 480, 16}, {1024, 768, 32}};
  listed.accepted = {{800, 600, 16}, {640, 480, 16}};
  listed.current = listed.desktop = {1024, 768, 16};
  EXPECT_EQ(desktop::SwitchDisplayMode(listed, *desktop::RequestedMode(5, {})), (DisplayMode{640, 480, 16}));
  EXPECT_EQ(listed.calls, (std::vector<std::string>{"test 640x480x16", "set 640x480x16"}));
}

TEST(DisplayMode, ASwitchFailingAtAnyStepLeavesTheDesktopAsItWas) {
  struct Case {
    const char* name;
    void (*prepare)(FakeDisplay&);
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"no mode offered", [](FakeDisplay& d) { d.offered = {{1024, 768, 32}}; }, {}},
      {"every test refused", [](FakeDisplay&) {},
       {"test 800x600x16", "test 800x600x15"}},
      {"every set refused",
       [](FakeDisplay& d) { d.test_passes_all = true; },
       {"test 800x600x16", "set 800x600x16", "test 800x600x15", "set 800x600x15"}},
      {"a refused set that changed the screen anyway",
       [](FakeDisplay& d) {
         d.test_passes_all = true;
         d.set_changes_on_failure = true;
       },
       {"test 800x600x16", "set 800x600x16", "restore", "test 800x600x15", "set 800x600x15", "restore"}},
      {"a set that shows another mode",
       [](FakeDisplay& d) {
         d.accepted = {{800, 600, 16}, {800, 600, 15}};
         d.shows_instead = DisplayMode{800, 600, 32};
       },
       {"test 800x600x16", "set 800x600x16", "restore", "test 800x600x15", "set 800x600x15", "restore"}},
      {"a screen that cannot tell its mode", [](FakeDisplay& d) { d.current.reset(); }, {}},
  };
  for (const Case& c : cases) {
    FakeDisplay d;
    c.prepare(d);
    const auto before = d.current;
    EXPECT_FALSE(desktop::SwitchDisplayMode(d, *desktop::RequestedMode(static_cast<int32_t>(0x80000005u), {})))
        << c.name;
    EXPECT_EQ(d.current, before) << c.name;
    EXPECT_EQ(d.calls, c.calls) << c.name;
  }
}

TEST(DisplayMode, AModeLeftByAnEndedRunIsSwitchedBack) {
  FakeDisplay d;
  d.current = DisplayMode{640, 480, 16};
  EXPECT_FALSE(desktop::RestoreLeftoverMode(d, true));  // that run still shows its movie
  EXPECT_EQ(d.current, (DisplayMode{640, 480, 16}));
  EXPECT_TRUE(desktop::RestoreLeftoverMode(d, false));
  EXPECT_EQ(d.current, d.desktop);
  d.calls.clear();
  EXPECT_FALSE(desktop::RestoreLeftoverMode(d, false));  // already the desktop's mode
  EXPECT_TRUE(d.calls.empty());
}
