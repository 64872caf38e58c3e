// The window's placement as the settings key keeps it, next to the user
// settings: whether the window was maximised, its bounds, its docking edge
// and its floating rectangle, each a 32-bit value of its own name.
#pragma once

#include <cstdint>
#include <optional>

#include "base/geometry.h"
#include "settings/user_settings.h"

namespace runvex::settings {

// What the key holds. A value that is missing, or is not a 32-bit value,
// is absent.
struct StoredPlacement {
  std::optional<int32_t> maximized;                 // "FormMaximized"
  std::optional<int32_t> left, top, width, height;  // "FormLeft", "FormTop", "FormWidth", "FormHeight"
  std::optional<int32_t> edge;                      // "FormEdge"
  std::optional<int32_t> float_left, float_top, float_right, float_bottom;  // "Float_FormLeft", ...
};

StoredPlacement ReadPlacement(SettingsKey& key);

// What a close writes.
struct PlacementToSave {
  bool maximized = false;
  Rect bounds;       // the window's bounds in screen pixels
  int32_t edge = 5;  // 0 left, 1 top, 2 right, 3 bottom, 5 floating
  Rect floating;     // the bounds the window returns to when it leaves an edge
};

// A maximised window writes only "FormMaximized" = 1: the bounds of its
// last normal close stay, and it returns to them when it is restored.
void WritePlacement(const PlacementToSave& placement, SettingsKey& key);

}  // namespace runvex::settings
