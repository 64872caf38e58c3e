// Where a remembered window goes back to. The stored placement is taken as
// the user left it, unless it no longer fits the machine: a size that is no
// size takes the laid-out size, a size larger than all monitors together
// shrinks to them, and a window that would show on no monitor (one that was
// removed, or coordinates nobody could have left) comes back onto the
// chosen monitor. A stored docking edge docks the window again when its
// switch allows it. Also what a close writes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/geometry.h"
#include "settings/placement_values.h"

namespace runvex::desktop {

// Docking edges, as stored and as the desktop toolbar names them.
inline constexpr int32_t kEdgeLeft = 0, kEdgeTop = 1, kEdgeRight = 2, kEdgeBottom = 3;
inline constexpr int32_t kEdgeNone = 4;  // no edge: stored by nobody, read when "FormEdge" is absent
inline constexpr int32_t kEdgeFloating = 5;

// The record's docking switches; an edge may dock only when its switch is 1.
struct DockSwitches {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool Allows(int32_t edge) const;
};

// A window counts as on a monitor when this much of it (or all of it, when
// it is smaller) lies on that monitor in each direction.
inline constexpr int32_t kMinVisible = 32;

// The machine as a restored window must fit it.
struct ScreenLayout {
  std::vector<Rect> monitors;  // every monitor's rectangle; none: only `home`
  Rect home;                   // the chosen monitor: where a lost window comes back
  Rect work;                   // the chosen work area: where docked edges lie
  Size limit;                  // the bounding box of all monitors: the largest window
};

// A stored rectangle (any 32-bit values, so computed wide) as a window
// rectangle that shows on a monitor; see the file comment. `fallback` is
// the size for a width or height that is not above zero.
Rect PutOnScreen(int64_t left, int64_t top, int64_t width, int64_t height, Size fallback, const ScreenLayout& screen);

// The strip of `work` a window docked at `edge` (0 to 3) takes, `thickness`
// pixels deep.
Rect DockedBounds(int32_t edge, const Rect& work, int32_t thickness);

struct RestoreRequest {
  settings::StoredPlacement stored;
  ScreenLayout screen;
  Size laid_out;  // the size the layout gave the window
  DockSwitches dock;
  int32_t dock_thickness = 0;
};

struct RestoredPlacement {
  std::optional<bool> maximized;  // "FormMaximized", when stored
  std::optional<Rect> bounds;     // the window's normal bounds; nothing: no placement was restored
  Rect floating;                  // the floating rectangle (the bounds, unless stored)
  int32_t edge = kEdgeNone;       // the edge the window docks to; kEdgeNone: it stays as it was
};

// Only a placement with all four bounds is restored; "FormMaximized" counts
// on its own.
RestoredPlacement RestorePlacement(const RestoreRequest& request);

// What a close writes for a window in this state: while it floats (or has
// no edge) its floating rectangle is its bounds.
settings::PlacementToSave PlacementOnClose(bool maximized, const Rect& bounds, int32_t edge, const Rect& floating);

}  // namespace runvex::desktop
