#include "desktop/placement.h"

#include <algorithm>

#include "base/saturating.h"

namespace runvex::desktop {
namespace {

bool IsDockEdge(int32_t edge) { return edge >= kEdgeLeft && edge <= kEdgeBottom; }

// Whether a window at (left, top) of `width` x `height` shows enough of
// itself on `m`.
bool ShowsOn(int64_t left, int64_t top, int64_t width, int64_t height, const Rect& m) {
  const int64_t across = std::min<int64_t>(left + width, m.right) - std::max<int64_t>(left, m.left);
  const int64_t down = std::min<int64_t>(top + height, m.bottom) - std::max<int64_t>(top, m.top);
  return across > 0 && down > 0 && across >= std::min<int64_t>(width, kMinVisible) &&
         down >= std::min<int64_t>(height, kMinVisible);
}

// A side's length: the fallback for no length, at most the limit (when known).
int64_t Length(int64_t stored, int32_t fallback, int32_t limit) {
  int64_t n = stored > 0 ? stored : fallback;
  if (limit > 0) n = std::min<int64_t>(n, limit);
  return std::max<int64_t>(n, 1);
}

}  // namespace

bool DockSwitches::Allows(int32_t edge) const {
  switch (edge) {
    case kEdgeLeft: return left == 1;
    case kEdgeTop: return top == 1;
    case kEdgeRight: return right == 1;
    case kEdgeBottom: return bottom == 1;
    default: return false;
  }
}

Rect PutOnScreen(int64_t left, int64_t top, int64_t width, int64_t height, Size fallback, const ScreenLayout& screen) {
  int64_t w = Length(width, fallback.width, screen.limit.width);
  int64_t h = Length(height, fallback.height, screen.limit.height);
  std::vector<Rect> monitors = screen.monitors;
  if (monitors.empty()) monitors.push_back(screen.home);
  for (const Rect& m : monitors) {
    // Overlapping a monitor keeps every coordinate within 32 bits.
    if (ShowsOn(left, top, w, h, m))
      return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(left + w),
              static_cast<int32_t>(top + h)};
  }
  // On no monitor: into the chosen one, as near as it gets to where it was.
  const Rect& home = screen.home;
  w = std::min<int64_t>(w, std::max(home.Width(), 1));
  h = std::min<int64_t>(h, std::max(home.Height(), 1));
  const int64_t l = std::clamp<int64_t>(left, home.left, std::max<int64_t>(home.left, home.right - w));
  const int64_t t = std::clamp<int64_t>(top, home.top, std::max<int64_t>(home.top, home.bottom - h));
  return {static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(l + w), static_cast<int32_t>(t + h)};
}

Rect DockedBounds(int32_t edge, const Rect& work, int32_t thickness) {
  switch (edge) {
    case kEdgeLeft: return {work.left, work.top, SatAdd(work.left, thickness), work.bottom};
    case kEdgeTop: return {work.left, work.top, work.right, SatAdd(work.top, thickness)};
    case kEdgeRight: return {SatSub(work.right, thickness), work.top, work.right, work.bottom};
    case kEdgeBottom: return {work.left, SatSub(work.bottom, thickness), work.right, work.bottom};
    default: return work;
  }
}

RestoredPlacement RestorePlacement(const RestoreRequest& r) {
  const settings::StoredPlacement& s = r.stored;
  RestoredPlacement out;
  if (s.maximized) out.maximized = *s.maximized == 1;
  if (!s.left || !s.top || !s.width || !s.height) return out;
  const Rect bounds = PutOnScreen(*s.left, *s.top, *s.width, *s.height, r.laid_out, r.screen);
  out.bounds = bounds;

  // The floating rectangle: the bounds, with each stored side in its place,
  // then made a rectangle that fits the screen as the bounds do.
  Rect f = bounds;
  if (s.float_left) f.left = *s.float_left;
  if (s.float_top) f.top = *s.float_top;
  if (s.float_right) f.right = *s.float_right;
  if (s.float_bottom) f.bottom = *s.float_bottom;
  out.floating = PutOnScreen(f.left, f.top, static_cast<int64_t>(f.right) - f.left,
                             static_cast<int64_t>(f.bottom) - f.top, {bounds.Width(), bounds.Height()}, r.screen);

  const int32_t edge = s.edge.value_or(kEdgeNone);
  if (edge == kEdgeFloating) {
    out.edge = kEdgeFloating;
  } else if (r.dock.Allows(edge)) {
    out.edge = edge;
    out.bounds = DockedBounds(edge, r.screen.work, r.dock_thickness);
  }
  return out;
}

settings::PlacementToSave PlacementOnClose(bool maximized, const Rect& bounds, int32_t edge, const Rect& floating) {
  settings::PlacementToSave p;
  p.maximized = maximized;
  p.bounds = bounds;
  p.edge = edge;
  p.floating = IsDockEdge(edge) ? floating : bounds;
  return p;
}

}  // namespace runvex::desktop
