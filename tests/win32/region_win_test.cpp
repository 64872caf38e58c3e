// Window regions from many rectangles: the batches a region is made in join
// into exactly the union of the rectangles.
#include <gtest/gtest.h>

#include <vector>

#include "base/region_win.h"
#include "base/win_handles.h"

using runvex::Rect;

TEST(RegionFromRects, BatchesJoinIntoTheUnion) {
  // A row 5000 wide of alternating one-pixel runs: 2500 rectangles, so the
  // batch boundary falls inside the row; and a second, solid row.
  std::vector<Rect> rects;
  for (int x = 0; x < 5000; x += 2) rects.push_back({x, 0, x + 1, 1});
  rects.push_back({0, 1, 5000, 2});
  for (size_t batch : {size_t{2000}, size_t{1}, size_t{100000}}) {
    SCOPED_TRACE(batch);
    runvex::win::Region region(runvex::win::RegionFromRects(rects, batch));
    ASSERT_TRUE(region);
    RECT box{};
    EXPECT_EQ(::GetRgnBox(region.Get(), &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 5000);
    EXPECT_EQ(box.bottom, 2);
    for (int x : {0, 1998, 2000, 3998, 3999, 4000, 4001, 4998, 4999})
      EXPECT_EQ(::PtInRegion(region.Get(), x, 0) != FALSE, x % 2 == 0) << x;
    EXPECT_TRUE(::PtInRegion(region.Get(), 3999, 1));
  }
  runvex::win::Region none(runvex::win::RegionFromRects({}));
  RECT box{};
  EXPECT_EQ(::GetRgnBox(none.Get(), &box), NULLREGION);
}
