/*
 * Unit tests for the window-layout arithmetic. They cover fitting a requested outer size to the
 * movie's aspect ratio, deriving the configured size, placing or docking the window on a monitor,
 * and re-anchoring caption controls when the client grows. Each test calls a free function with
 * literal rectangles and compares exact results, so the expected numbers also pin down rounding
 * and saturation.
 */
#include <gtest/gtest.h>

#include "app/initial_layout.h"

using namespace runvex;
using namespace runvex::app;

TEST(InitialLayout, CustomSizeKeepsTheMovieAspect) {
  // The extra size is removed before fitting and added back afterwards, so 640 x 480 against
  // 550:400 gives 640 * 400 / 550 = 465.45, rounded to 465, plus 25.
  const Size extra{6, 25};  // dialog frame and caption
  // 640 x 480 client for a 550 x 400 movie: the height shrinks to 11:8.
  EXPECT_EQ(FitMovieAspect({640 + 6, 480 + 25}, {550, 400}, extra), (Size{646, 25 + 465}));
  // A tall request shrinks the width instead.
  EXPECT_EQ(FitMovieAspect({646, 900}, {400, 400}, extra), (Size{646, 25 + 640}));
  // The client width is 300 - 6 = 294, which fixes the height of a square movie at 294; the
  // caption then adds 25.
  EXPECT_EQ(FitMovieAspect({300, 900}, {400, 400}, extra), (Size{300, 25 + 294}));
  // A movie without width or height keeps the configured size.
  EXPECT_EQ(FitMovieAspect({640, 480}, {0, 400}, extra), (Size{640, 480}));
  // Mode 1 treats the values as percentages of the rectangle: 50% of 1024 is 512 and 25% of 768 is
  // 192.
  EXPECT_EQ(ConfiguredSize(50, 25, 1, {0, 0, 1024, 768}), (Size{512, 192}));
  // Mode 0 takes the values as pixels unchanged.
  EXPECT_EQ(ConfiguredSize(640, 480, 0, {0, 0, 1024, 768}), (Size{640, 480}));
  // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
  EXPECT_EQ(MulDivRound(5, 1, 2), 3);
  EXPECT_EQ(MulDivRound(-5, 1, 2), -3);
  // Header coordinates are in twentieths of a pixel: (11019 - 10) / 20 = 550.45 truncates to 550,
  // and 8000 / 20 = 400.
  flash::MovieHeader h;
  h.xmin = 10; h.xmax = 11019; h.ymax = 8000;
  EXPECT_EQ(MovieSize(h), (Size{550, 400}));
}

TEST(InitialLayout, PositionTablesAndDockedEdges) {
  const Rect monitor{1024, 0, 2048, 768}, work{1024, 0, 2048, 740};
  const Size size{200, 100};
  struct Case {
    int32_t h, v;
    Rect bounds;
  };
  // Mode 0 offsets the configured position from the monitor's origin, 1 is flush left/top, 2
  // centres ((1024 - 200) / 2 = 412, giving 1436), 3 is flush right/bottom against the monitor
  // rather than the work area, and 7 uses the configured values as screen coordinates.
  const std::vector<Case> cases = {
      {0, 0, {1024 + 7, 9, 1024 + 207, 109}},   {1, 1, {1024, 0, 1224, 100}},
      {2, 2, {1436, 334, 1636, 434}},            // centred on the monitor, not the work area
      {3, 3, {1848, 668, 2048, 768}},            {7, 7, {7, 9, 207, 109}},  // absolute
  };
  for (const Case& c : cases) {
    PlacementConfig pc;
    pc.horizontal_position = c.h;
    pc.vertical_position = c.v;
    pc.window_left = 7;
    pc.window_top = 9;
    EXPECT_EQ(PlaceWindow(pc, size, monitor, work).bounds, c.bounds) << c.h << "," << c.v;
  }
  // A bottom dock spans the monitor's width and takes the thickness from the work area's bottom:
  // 740 - 40 = 700.
  PlacementConfig dock;
  dock.vertical_position = 3;
  dock.dock_bottom = 1;
  dock.dock_thickness = 40;
  Placement p = PlaceWindow(dock, size, monitor, work);
  EXPECT_EQ(p.dock, DockEdge::kBottom);
  EXPECT_EQ(p.bounds, (Rect{1024, 700, 2048, 740}));
  // Assigning {} resets every field, so the left dock does not inherit dock_bottom.
  dock = {};
  dock.horizontal_position = 1;
  dock.dock_left = 1;
  dock.dock_thickness = 50;
  p = PlaceWindow(dock, size, monitor, work);
  EXPECT_EQ(p.dock, DockEdge::kLeft);
  EXPECT_EQ(p.bounds, (Rect{1024, 0, 1074, 740}));
}

// Against a 400 x 300 design, a right anchor keeps the 20-pixel gap to the right edge (800 - 20 =
// 780). A bottom anchor keeps the 270-pixel gap to the bottom (600 - 270 = 330).
TEST(InitialLayout, ReanchorsCaptionControls) {
  const Size design{400, 300}, client{800, 600};
  const Rect button{360, 10, 380, 30};
  EXPECT_EQ(ReanchorControl(button, kAnchorLeft | kAnchorTop, client, design), button);
  EXPECT_EQ(ReanchorControl(button, kAnchorRight | kAnchorTop, client, design), (Rect{760, 10, 780, 30}));
  EXPECT_EQ(ReanchorControl(button, kAnchorRight | kAnchorBottom, client, design), (Rect{760, 310, 780, 330}));
  // Neither side: the centre scales with the client.
  EXPECT_EQ(ReanchorControl({190, 0, 210, 20}, kAnchorTop, client, design), (Rect{390, 0, 410, 20}));
  // A zero design size leaves the control where it is.
  EXPECT_EQ(ReanchorControl(button, 0, client, {0, 0}), button);
}

// Record fields may hold any 32-bit value: sums saturate instead of wrapping
// round to the other side of the screen.
TEST(InitialLayout, ExtremeRecordValuesSaturate) {
  constexpr int32_t kMax = INT32_MAX, kMin = INT32_MIN;
  const Rect monitor{1920, 0, 3840, 1080};
  struct Case {
    int32_t mode, window_left, width;
    int32_t left;
  };
  // Mode 0 adds the offset to the monitor's left edge without wrapping. Mode 2 centres at (1920 +
  // 3840 - width) / 2 in 64 bits, and mode 3 computes 3840 - width; both saturate to the int32
  // range.
  const Case cases[] = {
      {0, kMax, 100, kMax},  {0, kMin, 100, kMin + 1920}, {0, -1920, 100, 0},
      {2, 0, kMin, static_cast<int32_t>((5760 - int64_t{kMin}) / 2)},{2, 0, kMax, static_cast<int32_t>((5760 - int64_t{kMax}) / 2)},
      {3, 0, kMin, kMax},    {3, 0, kMax, 3840 - kMax},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HorizontalPlacement(c.mode, monitor, c.width, c.window_left), c.left) << c.mode << " " << c.window_left;
  EXPECT_EQ(VerticalPlacement(0, monitor, 10, kMax), kMax);

  PlacementConfig pc;
  pc.window_left = kMax - 50;
  pc.window_top = 10;
  // The right edge clips at INT32_MAX, leaving a 50-pixel width; the empty work area is not used
  // for a mode 0 placement.
  EXPECT_EQ(PlaceWindow(pc, {200, 100}, {0, 0, 1024, 768}, {}).bounds, (Rect{kMax - 50, 10, kMax, 110}));
  PlacementConfig dock;
  dock.vertical_position = 3;
  dock.dock_bottom = 1;
  dock.dock_thickness = kMin;
  // With a thickness of INT32_MIN, the top edge 1080 - INT32_MIN saturates to INT32_MAX.
  EXPECT_EQ(PlaceWindow(dock, {}, monitor, monitor).bounds, (Rect{1920, kMax, 3840, 1080}));

  EXPECT_EQ(ConfiguredSize(kMax, kMin, 1, {kMin, 0, kMax, 100}), (Size{kMax, kMin}));
  EXPECT_EQ(FitMovieAspect({kMax, kMax}, {1, kMax}, {0, 0}), (Size{1, kMax}));  // the product saturates
  // 646 x 505 minus the frame is the 640 x 480 client from the first test, so the height is again
  // 465 + 25.
  EXPECT_EQ(FitMovieAspect({646, 505}, {550, 400}, {6, 25}), (Size{646, 490}));
  // The rounded quotient is clamped to int32: far above the range it gives INT32_MAX, and below it
  // INT32_MIN.
  EXPECT_EQ(MulDivRound(INT64_MAX, INT64_MAX, 1), kMax);
  EXPECT_EQ(MulDivRound(kMin, 3, 2), kMin);

  flash::MovieHeader h;
  h.xmin = kMin;
  h.xmax = kMax;
  // The span is taken in 64 bits before dividing, so (INT32_MAX - INT32_MIN) / 20 fits.
  EXPECT_EQ(MovieSize(h).width, static_cast<int32_t>((int64_t{kMax} - kMin) / 20));

  // Each far edge saturates: right clamps to INT32_MAX, and the bottom with a negative height
  // clamps to INT32_MIN.
  EXPECT_EQ(RectAt(kMax - 5, kMin, 16, -16), (Rect{kMax - 5, kMin, kMax, kMin}));
  EXPECT_EQ((Rect{kMin, 0, kMax, 0}).Width(), kMax);
  // A right-anchored control against a design size far beyond the client.
  EXPECT_EQ(ReanchorControl({10, 10, 26, 24}, kAnchorRight | kAnchorTop, {800, 600}, {kMin, 300}).left, kMax);
  // With neither anchor, scaling the centre by INT32_MAX overflows. The result is clipped at
  // INT32_MAX, keeping only 2 of the control's 4 pixels.
  EXPECT_EQ(ReanchorControl({kMax - 4, 0, kMax, 10}, 0, {kMax, 10}, {1, 10}), (Rect{kMax - 2, 0, kMax, 10}));
}
