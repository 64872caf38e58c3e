// A window region from rectangles. Regions are made in batches (older
// systems take at most a few thousand rectangles per ExtCreateRegion call)
// and joined into one.
#pragma once

#include <windows.h>

#include <span>

#include "base/geometry.h"

namespace runvex::win {

inline constexpr size_t kRegionBatch = 2000;

// The union of `rects` (an empty region for none), or nullptr when the
// system could not make a region; the caller owns the result.
HRGN RegionFromRects(std::span<const Rect> rects, size_t batch = kRegionBatch);

}  // namespace runvex::win
