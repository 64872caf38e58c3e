// The points of a one-pixel line, in the order and at the positions the
// system's LineDDA gives them (Bresenham stepping along the longer axis, the
// end point excluded), but only those inside a box, and without walking the
// part of the line before the box: the work is proportional to the box's
// extent along the line, not to the line's length.
#pragma once

#include <algorithm>
#include <cstdint>

namespace runvex::intercept {

// A box of pixel positions; right and bottom are exclusive.
struct PixelBox {
  int64_t left = 0;
  int64_t top = 0;
  int64_t right = 0;
  int64_t bottom = 0;
};

// Coordinates whose magnitude stays below this keep every product of the
// stepping inside 64 bits.
inline constexpr int64_t kLineCoordinateLimit = int64_t{1} << 28;

// Calls plot(x, y) for each point of the line from (x0, y0) towards (x1, y1)
// that lies in `box`, in line order. Coordinates must lie within
// +-kLineCoordinateLimit.
template <typename Plot>
void ForEachLinePoint(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const PixelBox& box, Plot&& plot) {
  int64_t dx = x1 - x0, dy = y1 - y0;
  const int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  dx = dx < 0 ? -dx : dx;
  dy = dy < 0 ? -dy : dy;
  // A tie goes to the vertical axis, as in LineDDA.
  const bool x_major = dx > dy;
  const int64_t steps = x_major ? dx : dy;  // one point per step, the end point excluded
  if (steps == 0) return;
  const int64_t minor_delta = x_major ? dy : dx;
  const int64_t major0 = x_major ? x0 : y0, minor0 = x_major ? y0 : x0;
  const int64_t major_step = x_major ? sx : sy, minor_step = x_major ? sy : sx;
  const int64_t major_lo = x_major ? box.left : box.top, major_hi = x_major ? box.right : box.bottom;
  const int64_t minor_lo = x_major ? box.top : box.left, minor_hi = x_major ? box.bottom : box.right;
  if (major_lo >= major_hi || minor_lo >= minor_hi) return;

  // The steps whose major coordinate lies in the box.
  int64_t first = major_step > 0 ? major_lo - major0 : major0 - major_hi + 1;
  int64_t last = major_step > 0 ? major_hi - major0 : major0 - major_lo + 1;  // exclusive
  first = std::max<int64_t>(first, 0);
  last = std::min(last, steps);
  if (first >= last) return;

  // The stepping's state at step `first`: the minor offset k (how often the
  // error term was positive before it) and the error term itself,
  // err = 2 * minor_delta * (j + 1) - steps - 2 * steps * k.
  int64_t k = (2 * minor_delta * first + steps - 1) / (2 * steps);
  int64_t err = 2 * minor_delta * (first + 1) - steps - 2 * steps * k;
  for (int64_t j = first; j < last; ++j) {
    const int64_t minor = minor0 + minor_step * k;
    if (minor >= minor_lo && minor < minor_hi) {
      const int64_t major = major0 + major_step * j;
      if (x_major) plot(major, minor);
      else plot(minor, major);
    }
    if (err > 0) {
      ++k;
      err += 2 * minor_delta - 2 * steps;
    } else {
      err += 2 * minor_delta;
    }
  }
}

}  // namespace runvex::intercept
