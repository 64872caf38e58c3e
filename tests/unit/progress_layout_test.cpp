#include <gtest/gtest.h>

#include "dialogs/progress_layout.h"

using namespace runvex;
using namespace runvex::dialogs;

TEST(ProgressLayout, MessageWidensContentToTheWiderOfLabelAndBar) {
  // A short text keeps the bar's width; a long one widens everything.
  EXPECT_EQ(LayoutForMessage(90, 150), (ProgressMessageLayout{150, 166, 150, 150}));
  EXPECT_EQ(LayoutForMessage(300, 150), (ProgressMessageLayout{300, 316, 300, 300}));
  // The bar keeps the width of an earlier, longer message.
  EXPECT_EQ(LayoutForMessage(90, 300), (ProgressMessageLayout{300, 316, 300, 300}));
  EXPECT_EQ(LayoutForMessage(0, 0), (ProgressMessageLayout{0, 16, 0, 0}));
}

TEST(ProgressLayout, FillMultipliesBeforeDividingAndStaysInsideTheContent) {
  struct Case {
    int32_t percent, content, width;
  };
  const Case cases[] = {
      {0, 150, 0},    {50, 150, 75},   {100, 150, 150},
      {1, 150, 1},    // 1 * 150 / 100; dividing first would give 0
      {33, 301, 99},  // 9933 / 100, truncated
      {-5, 150, 0},   {101, 150, 150}, {2147483647, 150, 150},
      {100, 2000000000, 2000000000},  // no overflow in the product
  };
  for (const Case& c : cases) EXPECT_EQ(FillWidth(c.percent, c.content), c.width) << c.percent << " of " << c.content;
}

TEST(ProgressLayout, CentresOnTheOwnerInsideTheWorkArea) {
  const Rect work{0, 0, 1024, 740};
  // Centred on the owner, halves truncated.
  EXPECT_EQ(CentreOn({100, 100, 601, 401}, 200, 81, work), (Point{250, 210}));
  // A window wider than its owner still centres (negative offset).
  EXPECT_EQ(CentreOn({500, 300, 600, 400}, 300, 100, work), (Point{400, 300}));
  // An owner at the edge or off the screen (minimised, not placed yet) puts
  // the window at the nearest place inside the work area.
  EXPECT_EQ(CentreOn({900, 700, 1100, 800}, 200, 100, work), (Point{824, 640}));
  EXPECT_EQ(CentreOn({-32000, -32000, -32000, -32000}, 200, 100, work), (Point{0, 0}));
  // A second monitor left of the primary.
  EXPECT_EQ(CentreOn({-1000, 0, -800, 100}, 300, 100, {-1280, 0, 0, 1024}), (Point{-1050, 0}));
  // A window larger than the work area starts at its corner.
  EXPECT_EQ(CentreOn({0, 0, 100, 100}, 2000, 100, work), (Point{0, 0}));
}
