// The window layout with record fields of any value: movie size, configured
// and aspect-kept sizes, the position tables, docked edges and caption
// controls re-anchored against the design client size. Clean under UBSan
// (signed overflow aborts), and wherever the plain arithmetic cannot
// overflow the result is what it gives.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>

#include "app/initial_layout.h"
#include "base/geometry.h"
#include "desktop/placement.h"

using namespace runvex;
using namespace runvex::app;

namespace {

// Small values often, any value sometimes.
int32_t Value(FuzzedDataProvider& in) {
  return in.ConsumeBool() ? in.ConsumeIntegralInRange<int32_t>(-5000, 5000) : in.ConsumeIntegral<int32_t>();
}

Rect AnyRect(FuzzedDataProvider& in) { return {Value(in), Value(in), Value(in), Value(in)}; }

bool Small(int64_t v) { return v > -(1 << 20) && v < (1 << 20); }

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  flash::MovieHeader header;
  header.xmin = Value(in);
  header.xmax = Value(in);
  header.ymin = Value(in);
  header.ymax = Value(in);
  const Size movie = MovieSize(header);
  const Rect monitor = AnyRect(in), work = AnyRect(in);

  const Size configured = ConfiguredSize(Value(in), Value(in), in.ConsumeIntegral<int32_t>(), monitor);
  const Size extra{Value(in), Value(in)};
  const Size fitted = FitMovieAspect(configured, movie, extra);
  // Keeping the aspect shrinks one side at most.
  Check(fitted.width <= configured.width && fitted.height <= configured.height);
  Check(fitted.width == configured.width || fitted.height == configured.height);

  PlacementConfig pc;
  pc.horizontal_position = in.ConsumeIntegralInRange<int32_t>(-1, 4);
  pc.vertical_position = in.ConsumeIntegralInRange<int32_t>(-1, 4);
  pc.window_left = Value(in);
  pc.window_top = Value(in);
  pc.dock_top = in.ConsumeIntegralInRange<int32_t>(0, 2);
  pc.dock_left = in.ConsumeIntegralInRange<int32_t>(0, 2);
  pc.dock_bottom = in.ConsumeIntegralInRange<int32_t>(0, 2);
  pc.dock_right = in.ConsumeIntegralInRange<int32_t>(0, 2);
  pc.dock_thickness = Value(in);
  const Placement placed = PlaceWindow(pc, fitted, monitor, work);
  if (placed.dock == DockEdge::kNone) {
    // Away from the edges the window keeps its size unless a side saturates.
    const int64_t right = int64_t{placed.bounds.left} + fitted.width;
    if (Small(right)) Check(placed.bounds.right == right);
    if (pc.horizontal_position == 0 && Small(monitor.left) && Small(pc.window_left))
      Check(placed.bounds.left == monitor.left + pc.window_left);
    if (pc.vertical_position == 2 && Small(monitor.top) && Small(monitor.bottom) && Small(fitted.height))
      Check(placed.bounds.top == (monitor.bottom + monitor.top - fitted.height) / 2);
  } else {
    // Docked: one side of the work area, the opposite side `thickness` away.
    const Rect& b = placed.bounds;
    Check(b.left == work.left || b.right == work.right);
    Check(b.top == work.top || b.bottom == work.bottom);
  }

  const Rect control = RectAt(Value(in), Value(in), Value(in), Value(in));
  const Size client{Value(in), Value(in)}, design{Value(in), Value(in)};
  const uint8_t anchors = in.ConsumeIntegral<uint8_t>();
  const Rect moved = ReanchorControl(control, anchors, client, design);
  if (Small(control.Width()) && Small(moved.left)) Check(moved.Width() == control.Width());
  if ((anchors & (kAnchorLeft | kAnchorRight)) != kAnchorRight && (anchors & kAnchorLeft))
    Check(moved.left == control.left);
  return 0;
}
