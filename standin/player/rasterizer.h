// Fills polygons straight into 32-bit pixel memory (bytes B, G, R, A per
// pixel, as in a 32-bit device-independent section) by the non-zero winding
// rule, blending over what the memory already holds.
//
// Anti-aliased (the default): a pixel's coverage is the share of its area
// inside the outline, measured on kSubRows rows per pixel with the exact
// horizontal extent on each. Pixels wholly inside get the colour exactly,
// pixels wholly outside are not written, and an edge pixel is the colour
// blended over the old pixel by its coverage. An outline on whole pixels
// (a rectangle from (10, 5) to (30, 15)) therefore covers exactly its
// pixels and has no blended edge.
// Aliased: a pixel is covered when its centre lies inside the outline.
//
// Blending is "over": colour and alpha byte become c * a + old * (1 - a),
// with a the colour's alpha times the coverage, so an opaque colour writes
// alpha 0xFF where it covers a pixel wholly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "standin/player/swf_movie.h"
#include "standin/player/view_transform.h"

namespace runvex::standin {

struct Segment {
  double x0, y0, x1, y1;
};

struct Canvas {
  uint8_t* top_row = nullptr;  // pixel row 0 (the top one)
  ptrdiff_t stride = 0;        // bytes from one row to the next one down; negative for bottom-up memory
  int width = 0, height = 0;
};

enum class EdgeMode { kAntialiased, kAliased };

// Sample rows per pixel row of anti-aliased filling.
inline constexpr int kSubRows = 8;

// Segments are in canvas pixels after adding (dx, dy); only pixels inside
// `clip` (canvas pixels) are touched.
void FillPolygon(const Canvas& canvas, std::span<const Segment> edges, Rgba color, const PixelRect& clip,
                 double dx = 0, double dy = 0, EdgeMode mode = EdgeMode::kAntialiased);

}  // namespace runvex::standin
