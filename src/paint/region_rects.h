// The window's shape from the painted pixels: the opaque pixels of a 32-bit
// buffer (alpha byte not 0) as rectangles, for one region.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/geometry.h"

namespace runvex::paint {

// Buffers wider than this give no region.
inline constexpr int32_t kMaxRegionWidth = 4096;

struct OpaqueArea {
  std::vector<Rect> rects;  // window coordinates, top row 0
  Rect bounds;              // bounding box of all rects; empty when none
};

// Each maximal run of opaque pixels in a row of `area` (the whole buffer
// when null) is a rectangle one pixel high; runs that repeat exactly in the
// following rows merge into one taller rectangle (the same region, fewer
// rectangles); the rectangles come row band by row band, left to right.
// `pixels` holds `height` rows of `width` pixels; with `bottom_up` the first
// row in memory is the bottom one. Nothing for a buffer wider than
// kMaxRegionWidth, with a negative size, or with no pixels.
std::optional<OpaqueArea> OpaqueRects(const uint32_t* pixels, int32_t width, int32_t height, bool bottom_up,
                                      const Rect* area = nullptr);

}  // namespace runvex::paint
