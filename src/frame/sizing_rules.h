// What the window's rectangle may become while the user sizes it: a docked
// window keeps its docked size; otherwise the size stays between a minimum
// and the bounding size of all monitors, or follows the movie's aspect.
#pragma once

#include <cstdint>

#include "base/geometry.h"

namespace runvex::frame {

// The edge being dragged, with the Windows WMSZ_ values.
enum class SizingEdge : int32_t {
  kLeft = 1,
  kRight = 2,
  kTop = 3,
  kTopLeft = 4,
  kTopRight = 5,
  kBottom = 6,
  kBottomLeft = 7,
  kBottomRight = 8,
};

inline constexpr int32_t kMinSizingWidth = 70, kMinSizingHeight = 40;

struct SizingRules {
  bool docked = false;  // a docking switch is on and the window is docked
  Size docked_size;
  bool keep_aspect = false;
  Size movie;     // the movie's size in pixels (aspect)
  Size extra;     // the frame parts around the movie area
  Size maximum;   // the bounding size of all monitors; 0 or less on an axis: none known
                  // (only the minimum applies there); below the minimum, the minimum wins
  Rect window;    // the window's rectangle before this sizing step
  Point cursor;   // the cursor, screen coordinates
};

// The rectangle `proposed` for a drag of `edge`, changed by the rules.
Rect ApplySizingRules(SizingEdge edge, Rect proposed, const SizingRules& rules);

}  // namespace runvex::frame
