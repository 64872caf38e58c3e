/*
 * Builds a window region from rectangles. Each batch is packed into an RGNDATA block for
 * ExtCreateRegion, and the batch regions are OR-ed into the first one. Partial results live in
 * win::Region, so a failure frees them before nullptr is returned.
 */
#include "base/region_win.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "base/win_handles.h"

namespace runvex::win {
namespace {

HRGN BatchRegion(std::span<const Rect> rects) {
  // The header and its rectangles must lie in one contiguous block, as RGNDATA expects.
  std::vector<uint8_t> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
  header->dwSize = sizeof(RGNDATAHEADER);
  header->iType = RDH_RECTANGLES;
  header->nCount = static_cast<DWORD>(rects.size());
  // The bounds start inverted so the first rectangle sets every edge; rcBound ends as the batch's
  // bounding box.
  RECT bounds{LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
  auto* out = reinterpret_cast<RECT*>(data.data() + sizeof(RGNDATAHEADER));
  for (size_t i = 0; i < rects.size(); ++i) {
    const Rect& r = rects[i];
    out[i] = {r.left, r.top, r.right, r.bottom};
    bounds = {std::min<LONG>(bounds.left, r.left), std::min<LONG>(bounds.top, r.top),
              std::max<LONG>(bounds.right, r.right), std::max<LONG>(bounds.bottom, r.bottom)};
  }
  header->rcBound = bounds;
  return ::ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<const RGNDATA*>(data.data()));
}

}  // namespace

HRGN RegionFromRects(std::span<const Rect> rects, size_t batch) {
  if (rects.empty()) return ::CreateRectRgn(0, 0, 0, 0);
  // A batch of 0 would never advance the loop, so it is raised to 1.
  batch = std::max<size_t>(batch, 1);
  Region result;
  for (size_t at = 0; at < rects.size(); at += batch) {
    // The last batch takes what remains: 4500 rectangles with batch 2000 give batches of 2000,
    // 2000 and 500.
    Region part(BatchRegion(rects.subspan(at, std::min(batch, rects.size() - at))));
    if (!part.Get()) return nullptr;
    if (!result.Get()) {
      result = std::move(part);
    } else if (::CombineRgn(result.Get(), result.Get(), part.Get(), RGN_OR) == ERROR) {
      return nullptr;
    }
  }
  // Ownership of the joined region passes to the caller.
  return result.Release();
}

}  // namespace runvex::win
