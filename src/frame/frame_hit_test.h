// Where a press on a skinned, borderless window lands: a sizing border and
// its corners, the caption strip under the top edge picture, or the client.
#pragma once

#include <cstdint>

#include "base/geometry.h"

namespace runvex::frame {

// The Windows hit-test codes the frame answers.
enum HitCode : int32_t {
  kHitNowhere = 0,
  kHitClient = 1,
  kHitCaption = 2,
  kHitLeft = 10,
  kHitRight = 11,
  kHitTop = 12,
  kHitTopLeft = 13,
  kHitTopRight = 14,
  kHitBottom = 15,
  kHitBottomLeft = 16,
  kHitBottomRight = 17,
};

// The length of the corner parts of the sizing border: max(40, 2 x width).
int32_t CornerZone(int32_t sizing_width);

struct HitZones {
  int32_t sizing_width = 0;  // 0: no sizing border
  int32_t edge_top_height = 0;
  bool maximized = false;  // every sizing answer becomes the client
};

// The hit test of a point in window coordinates of a `window`-sized window;
// `control_at_point` tells whether an enabled control of the window lies
// there (it keeps the caption strip from dragging).
HitCode SizingHitTest(int32_t x, int32_t y, Size window, const HitZones& zones, bool control_at_point);

}  // namespace runvex::frame
