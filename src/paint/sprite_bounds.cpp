#include "paint/sprite_bounds.h"

#include <cmath>
#include <limits>

namespace runvex::paint {

namespace {

// Nearest integer, halves to the even neighbour (the default rounding mode).
double Round(double v) { return std::nearbyint(v); }

bool FitsInt32(double v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

}  // namespace

std::optional<Rect> SpriteBoundsOnScreen(const SpriteBoundsInput& in) {
  const double w = in.control.width, h = in.control.height;
  const double mw = in.stage_twips.width, mh = in.stage_twips.height;
  if (w <= 0 || h <= 0 || mw <= 0 || mh <= 0) return std::nullopt;
  for (double v : {in.x_min, in.x_max, in.y_min, in.y_max}) {
    if (!std::isfinite(v)) return std::nullopt;
  }
  // Pixels of the control per pixel of the stage, on each axis.
  const double sx = 20 * w / mw, sy = 20 * h / mh;
  double x = in.screen_area.left, y = in.screen_area.top;
  double scale_x, scale_y;
  switch (static_cast<ScaleMode>(in.scale_mode)) {
    case ScaleMode::kShowAll:
      // One scale for both axes, the movie centred on the other one.
      if (sx > sy) {
        x += Round((sx - sy) * w / (2 * sx));
        scale_x = scale_y = sy;
      } else {
        y += Round((sy - sx) * h / 2 / sy);
        scale_x = scale_y = sx;
      }
      break;
    case ScaleMode::kExactFit:
      scale_x = sx;
      scale_y = sy;
      break;
    case ScaleMode::kNoScale: {
      const int64_t area_w = int64_t{in.screen_area.right} - in.screen_area.left;
      const int64_t area_h = int64_t{in.screen_area.bottom} - in.screen_area.top;
      x += static_cast<double>((area_w - in.stage_twips.width / 20) / 2);
      y += static_cast<double>((area_h - in.stage_twips.height / 20) / 2);
      scale_x = scale_y = 1;
      break;
    }
    default:
      return std::nullopt;
  }
  const double edges[4] = {x + Round(in.x_min * scale_x) - 2, y + Round(in.y_min * scale_y) - 2,
                           x + Round(in.x_max * scale_x) + 2, y + Round(in.y_max * scale_y) + 2};
  for (double v : edges) {
    if (!FitsInt32(v)) return std::nullopt;  // also a product that overflowed to infinity
  }
  return Rect{static_cast<int32_t>(edges[0]), static_cast<int32_t>(edges[1]), static_cast<int32_t>(edges[2]),
              static_cast<int32_t>(edges[3])};
}

}  // namespace runvex::paint
