#include "frame/frame_hit_test.h"

#include <algorithm>

namespace runvex::frame {

int32_t CornerZone(int32_t sizing_width) {
  return static_cast<int32_t>(std::clamp<int64_t>(2 * int64_t{sizing_width}, 40, INT32_MAX));
}

// The rows are tried in order and the first that matches answers; the
// bottom-right corner comes first so that it wins where zones overlap in a
// small window. Arithmetic is in 64 bits so that no width overflows.
HitCode SizingHitTest(int32_t x_in, int32_t y_in, Size window, const HitZones& zones, bool control_at_point) {
  const int64_t x = x_in, y = y_in, w = window.width, h = window.height;
  if (x < 0 || y < 0 || x >= w || y >= h) return kHitNowhere;
  // A negative width counts as none: no sizing border at all.
  const int64_t s = std::max(zones.sizing_width, 0);
  const int64_t z = CornerZone(zones.sizing_width);
  const auto sizing = [&zones](HitCode code) { return zones.maximized ? kHitClient : code; };
  if (s > 0) {
    if ((x >= w - s && y >= h - z) || (x >= w - z && y >= h - s)) return sizing(kHitBottomRight);
    if ((x < s && y < z) || (x < z && y < s)) return sizing(kHitTopLeft);
    if ((x >= w - s && y < z) || (x >= w - z && y < s)) return sizing(kHitTopRight);
    if ((x < s && y >= h - z) || (x < z && y >= h - s)) return sizing(kHitBottomLeft);
    if (x < s) return sizing(kHitLeft);
    if (x >= w - s) return sizing(kHitRight);
    if (y < s) return sizing(kHitTop);
    if (y >= h - s) return sizing(kHitBottom);
  }
  if (y < zones.edge_top_height && !control_at_point) return kHitCaption;
  return kHitClient;
}

}  // namespace runvex::frame
