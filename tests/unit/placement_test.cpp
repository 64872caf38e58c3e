#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "desktop/close_rules.h"
#include "desktop/placement.h"
#include "settings/placement_values.h"

using namespace runvex;
using namespace runvex::desktop;

namespace {

// Two monitors side by side; the left one is chosen.
ScreenLayout TwoMonitors() {
  ScreenLayout s;
  s.monitors = {{0, 0, 1024, 768}, {1024, 0, 2304, 1024}};
  s.home = {0, 0, 1024, 768};
  s.work = {0, 0, 1024, 740};
  s.limit = {2304, 1024};
  return s;
}

ScreenLayout OneMonitor() {
  ScreenLayout s = TwoMonitors();
  s.monitors.resize(1);
  s.limit = {1024, 768};
  return s;
}

struct MemoryKey : settings::SettingsKey {
  std::map<std::string, int32_t> values;
  std::optional<int32_t> ReadDword(const std::string& n) override {
    auto it = values.find(n);
    return it == values.end() ? std::nullopt : std::optional<int32_t>(it->second);
  }
  bool HasValue(const std::string& n) override { return values.count(n) > 0; }
  void WriteDword(const std::string& n, int32_t v) override { values[n] = v; }
};

settings::StoredPlacement Bounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  settings::StoredPlacement s;
  s.left = left;
  s.top = top;
  s.width = width;
  s.height = height;
  return s;
}

}  // namespace

TEST(Placement, AStoredRectangleIsKeptWhereItShowsAndBroughtBackWhereItCannot) {
  const Size laid_out{300, 200};
  struct Case {
    const char* name;
    ScreenLayout screen;
    int64_t left, top, width, height;
    Rect expected;
  };
  const Case cases[] = {
      {"on the monitor", OneMonitor(), 100, 50, 300, 200, {100, 50, 400, 250}},
      {"on the second monitor", TwoMonitors(), 1500, 300, 300, 200, {1500, 300, 1800, 500}},
      {"mostly off the left edge, 32 pixels showing", OneMonitor(), -268, 50, 300, 200, {-268, 50, 32, 250}},
      {"only 31 pixels showing", OneMonitor(), -269, 50, 300, 200, {0, 50, 300, 250}},
      {"a small window showing whole in a corner", OneMonitor(), 1004, 748, 20, 20, {1004, 748, 1024, 768}},
      // The second monitor is gone: the window comes to the nearest place
      // on the chosen one.
      {"on a removed monitor", OneMonitor(), 1500, 300, 300, 200, {724, 300, 1024, 500}},
      {"far above and left", OneMonitor(), -5000, -4000, 300, 200, {0, 0, 300, 200}},
      {"largest coordinates", OneMonitor(), INT32_MAX, INT32_MAX, 300, 200, {724, 568, 1024, 768}},
      {"smallest coordinates", OneMonitor(), INT32_MIN, INT32_MIN, 300, 200, {0, 0, 300, 200}},
      // Sizes that are no size take the laid-out size; sizes beyond all
      // monitors shrink to them, and to the chosen monitor when moved there.
      {"negative width, zero height", OneMonitor(), 100, 50, -5, 0, {100, 50, 400, 250}},
      {"smallest width", OneMonitor(), 100, 50, INT32_MIN, 200, {100, 50, 400, 250}},
      {"wider than all monitors", TwoMonitors(), 0, 0, INT32_MAX, 200, {0, 0, 2304, 200}},
      {"larger than the chosen monitor and lost", TwoMonitors(), 9000, 9000, 2000, 900, {0, 0, 1024, 768}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PutOnScreen(c.left, c.top, c.width, c.height, laid_out, c.screen), c.expected);
  }
}

TEST(Placement, RestoreNeedsAllFourBoundsAndDocksOnlyWhereItsSwitchAllows) {
  RestoreRequest r;
  r.screen = OneMonitor();
  r.laid_out = {300, 200};
  r.dock_thickness = 32;

  // Nothing stored: nothing restored, the maximised start stays the record's.
  RestoredPlacement p = RestorePlacement(r);
  EXPECT_FALSE(p.bounds);
  EXPECT_FALSE(p.maximized);

  // "FormMaximized" counts on its own; three bounds restore nothing.
  r.stored = Bounds(10, 20, 300, 200);
  r.stored.height.reset();
  r.stored.maximized = 1;
  p = RestorePlacement(r);
  EXPECT_FALSE(p.bounds);
  EXPECT_EQ(p.maximized, true);

  r.stored = Bounds(10, 20, 300, 32);
  r.stored.maximized = 0;
  p = RestorePlacement(r);
  EXPECT_EQ(p.maximized, false);
  EXPECT_EQ(p.bounds, (Rect{10, 20, 310, 52}));
  EXPECT_EQ(p.edge, kEdgeNone);  // no stored edge
  EXPECT_EQ(p.floating, (Rect{10, 20, 310, 52}));

  // A stored top edge while the top may not dock: the bounds as stored.
  r.stored.edge = kEdgeTop;
  p = RestorePlacement(r);
  EXPECT_EQ(p.edge, kEdgeNone);
  EXPECT_EQ(p.bounds, (Rect{10, 20, 310, 52}));
  // Allowed: docked across the work area, the stored floating sides kept
  // and the missing ones taken from the bounds.
  r.dock.top = 1;
  r.stored.float_left = 5;
  r.stored.float_bottom = 600;
  p = RestorePlacement(r);
  EXPECT_EQ(p.edge, kEdgeTop);
  EXPECT_EQ(p.bounds, (Rect{0, 0, 1024, 32}));
  EXPECT_EQ(p.floating, (Rect{5, 20, 310, 600}));
  // A floating rectangle turned inside out takes the bounds' width.
  r.stored.float_left = 500;
  r.stored.float_right = 100;
  EXPECT_EQ(RestorePlacement(r).floating, (Rect{500, 20, 800, 600}));

  r.stored.edge = kEdgeFloating;
  p = RestorePlacement(r);
  EXPECT_EQ(p.edge, kEdgeFloating);
  EXPECT_EQ(p.bounds, (Rect{10, 20, 310, 52}));
}

// A maximised close writes only "FormMaximized": the next start is
// maximised and returns to the bounds of the last normal close.
TEST(Placement, WhatACloseWritesIsWhatTheNextStartRestores) {
  MemoryKey key;
  settings::WritePlacement(PlacementOnClose(false, {100, 120, 400, 320}, kEdgeFloating, {1, 2, 3, 4}), key);
  EXPECT_EQ(key.values.size(), 10u);
  EXPECT_EQ(key.values.at("FormWidth"), 300);
  EXPECT_EQ(key.values.at("FormEdge"), kEdgeFloating);
  EXPECT_EQ(key.values.at("Float_FormRight"), 400);  // floating: its bounds

  settings::WritePlacement(PlacementOnClose(true, {0, 0, 1024, 768}, kEdgeFloating, {}), key);
  EXPECT_EQ(key.values.at("FormMaximized"), 1);
  EXPECT_EQ(key.values.at("FormLeft"), 100);

  RestoreRequest r;
  r.stored = settings::ReadPlacement(key);
  r.screen = OneMonitor();
  const RestoredPlacement p = RestorePlacement(r);
  EXPECT_EQ(p.maximized, true);
  EXPECT_EQ(p.bounds, (Rect{100, 120, 400, 320}));
  EXPECT_EQ(p.edge, kEdgeFloating);

  // Docked, the floating rectangle is the one the window returns to.
  settings::WritePlacement(PlacementOnClose(false, {0, 0, 1024, 32}, kEdgeTop, {50, 60, 350, 260}), key);
  EXPECT_EQ(key.values.at("FormEdge"), kEdgeTop);
  EXPECT_EQ(key.values.at("Float_FormLeft"), 50);
  EXPECT_EQ(key.values.at("Float_FormBottom"), 260);
}

TEST(CloseRules, EscapeAndCtrlQCloseWhenTheRecordEnablesThem) {
  const std::vector<int32_t> quit_enabled = {20039, kShortcutQuit};
  const std::vector<int32_t> others_only = {20039, 20048};
  const Modifiers none, ctrl{true, false, false}, ctrl_shift{true, true, false}, ctrl_alt{true, false, true};
  struct Case {
    const char* name;
    uint32_t key;
    Modifiers held;
    int32_t escape_closes;
    const std::vector<int32_t>& shortcuts;
    bool closes;
  };
  const Case cases[] = {
      {"Escape", kKeyEscape, none, 1, others_only, true},
      {"Escape with Ctrl", kKeyEscape, ctrl, 1, others_only, true},
      {"Escape not enabled", kKeyEscape, none, 0, quit_enabled, false},
      {"Escape with another nonzero value", kKeyEscape, none, 2, quit_enabled, false},
      {"Ctrl+Q", kKeyQ, ctrl, 0, quit_enabled, true},
      {"Ctrl+Q not in the list", kKeyQ, ctrl, 1, others_only, false},
      {"Q alone", kKeyQ, none, 0, quit_enabled, false},
      {"Ctrl+Shift+Q", kKeyQ, ctrl_shift, 0, quit_enabled, false},
      {"Ctrl+Alt+Q", kKeyQ, ctrl_alt, 0, quit_enabled, false},
      {"Ctrl+W", 0x57, ctrl, 1, quit_enabled, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeyCloses(c.key, c.held, c.escape_closes, c.shortcuts), c.closes);
  }
}
