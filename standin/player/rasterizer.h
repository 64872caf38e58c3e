// Fills polygons straight into 32-bit pixel memory (bytes B, G, R, A per
// pixel, as in a 32-bit device-independent section). A pixel is covered when
// its centre lies inside the outline by the non-zero winding rule; there is
// no anti-aliasing, so tests can expect exact pixels. Covered pixels get the
// colour with its alpha (opaque colours write alpha 0xFF).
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

// Segments are in canvas pixels after adding (dx, dy); only pixels inside
// `clip` (canvas pixels) are touched.
void FillPolygon(const Canvas& canvas, std::span<const Segment> edges, Rgba color, const PixelRect& clip,
                 double dx = 0, double dy = 0);

}  // namespace runvex::standin
