#include "paint/region_rects.h"

#include <algorithm>
#include <cstddef>

namespace runvex::paint {

namespace {

// A pixel is opaque when its alpha byte is not 0, that is when the whole
// value is at least 0x01000000.
constexpr uint32_t kFirstOpaque = 0x01000000u;

// Pixels are looked at in blocks of this many first: a block that is all
// transparent (or all opaque) is passed over with one test, which the
// compiler does on whole vectors; only a block where a run starts or ends is
// walked pixel by pixel. Window shapes have long runs.
constexpr int32_t kBlock = 32;

int32_t SkipTransparent(const uint32_t* row, int32_t x, int32_t end) {
  for (; end - x >= kBlock; x += kBlock) {
    uint32_t any = 0;
    for (int32_t i = 0; i < kBlock; ++i) any |= row[x + i];
    if (any >= kFirstOpaque) break;
  }
  while (x < end && row[x] < kFirstOpaque) ++x;
  return x;
}

int32_t SkipOpaque(const uint32_t* row, int32_t x, int32_t end) {
  for (; end - x >= kBlock; x += kBlock) {
    // Tested on the alpha bytes alone: an unsigned minimum of whole pixels
    // costs more on the common vector units.
    uint32_t transparent = 0;
    for (int32_t i = 0; i < kBlock; ++i) transparent |= (row[x + i] >> 24) == 0;
    if (transparent != 0) break;
  }
  while (x < end && row[x] >= kFirstOpaque) ++x;
  return x;
}

bool SameRuns(const Rect* a, const Rect* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (a[i].left != b[i].left || a[i].right != b[i].right) return false;
  }
  return true;
}

}  // namespace

// One pass over the rows of the area. The runs of each row are appended as
// rectangles one pixel high; when they repeat the runs of the rows just
// above exactly, they are dropped again and that band of rectangles grows
// down instead. A band's rectangles get their bottom when the band ends, so
// a row that repeats costs nothing but the comparison. Every band is one
// row range with its rectangles left to right, the banded form regions are
// kept in.
std::optional<OpaqueArea> OpaqueRects(const uint32_t* pixels, int32_t width, int32_t height, bool bottom_up,
                                      const Rect* area) {
  if (width < 0 || height < 0 || width > kMaxRegionWidth) return std::nullopt;
  if (pixels == nullptr && width > 0 && height > 0) return std::nullopt;
  Rect a{0, 0, width, height};
  if (area != nullptr) {
    a.left = std::max(a.left, area->left);
    a.top = std::max(a.top, area->top);
    a.right = std::min(a.right, area->right);
    a.bottom = std::min(a.bottom, area->bottom);
  }
  OpaqueArea out;
  if (a.left >= a.right || a.top >= a.bottom) return out;

  std::vector<Rect>& rects = out.rects;
  rects.reserve(256);
  size_t band = 0;  // first rectangle of the band still growing
  const auto close_band = [&](size_t end, int32_t bottom) {
    for (size_t i = band; i < end; ++i) rects[i].bottom = bottom;
  };
  for (int32_t y = a.top; y < a.bottom; ++y) {
    const uint32_t* row = pixels + static_cast<size_t>(bottom_up ? height - 1 - y : y) * static_cast<size_t>(width);
    const size_t row_start = rects.size();
    for (int32_t x = SkipTransparent(row, a.left, a.right); x < a.right; x = SkipTransparent(row, x, a.right)) {
      const int32_t run_end = SkipOpaque(row, x, a.right);
      rects.push_back(Rect{x, y, run_end, y + 1});
      x = run_end;
    }
    const size_t count = rects.size() - row_start;
    if (count == row_start - band && SameRuns(rects.data() + band, rects.data() + row_start, count)) {
      rects.resize(row_start);  // the band grows by this row
      continue;
    }
    close_band(row_start, y);
    band = row_start;
  }
  close_band(rects.size(), a.bottom);

  if (!rects.empty()) {
    Rect& b = out.bounds;
    b = rects.front();
    b.bottom = rects.back().bottom;
    for (const Rect& r : rects) {
      b.left = std::min(b.left, r.left);
      b.right = std::max(b.right, r.right);
    }
  }
  return out;
}

}  // namespace runvex::paint
