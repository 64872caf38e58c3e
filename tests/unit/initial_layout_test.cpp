#include <gtest/gtest.h>

#include "app/initial_layout.h"

using namespace runvex;
using namespace runvex::app;

TEST(InitialLayout, CustomSizeKeepsTheMovieAspect) {
  const Size extra{6, 25};  // dialog frame and caption
  // 640 x 480 client for a 550 x 400 movie: the height shrinks to 11:8.
  EXPECT_EQ(FitMovieAspect({640 + 6, 480 + 25}, {550, 400}, extra), (Size{646, 25 + 465}));
  // A tall request shrinks the width instead.
  EXPECT_EQ(FitMovieAspect({646, 900}, {400, 400}, extra), (Size{646, 25 + 640}));
  EXPECT_EQ(FitMovieAspect({300, 900}, {400, 400}, extra), (Size{300, 25 + 294}));
  // A movie without width or height keeps the configured size.
  EXPECT_EQ(FitMovieAspect({640, 480}, {0, 400}, extra), (Size{640, 480}));
  EXPECT_EQ(ConfiguredSize(50, 25, 1, {0, 0, 1024, 768}), (Size{512, 192}));
  EXPECT_EQ(ConfiguredSize(640, 480, 0, {0, 0, 1024, 768}), (Size{640, 480}));
  EXPECT_EQ(MulDivRound(5, 1, 2), 3);
  EXPECT_EQ(MulDivRound(-5, 1, 2), -3);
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
  PlacementConfig dock;
  dock.vertical_position = 3;
  dock.dock_bottom = 1;
  dock.dock_thickness = 40;
  Placement p = PlaceWindow(dock, size, monitor, work);
  EXPECT_EQ(p.dock, DockEdge::kBottom);
  EXPECT_EQ(p.bounds, (Rect{1024, 700, 2048, 740}));
  dock = {};
  dock.horizontal_position = 1;
  dock.dock_left = 1;
  dock.dock_thickness = 50;
  p = PlaceWindow(dock, size, monitor, work);
  EXPECT_EQ(p.dock, DockEdge::kLeft);
  EXPECT_EQ(p.bounds, (Rect{1024, 0, 1074, 740}));
}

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
