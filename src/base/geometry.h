// Plain rectangles, sizes and anchors in screen pixels, for layout code that
// must not depend on <windows.h>.
#pragma once

#include <algorithm>
#include <cstdint>

namespace runvex {

struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline Rect Union(const Rect& a, const Rect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

struct Point {
  int32_t x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int32_t width = 0, height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// round(a * b / c) with halves away from zero; `fallback` when c is 0.
int32_t MulDivRound(int64_t a, int64_t b, int64_t c, int32_t fallback = -1);

// Anchor bits of a caption control.
inline constexpr uint8_t kAnchorLeft = 1, kAnchorTop = 2, kAnchorRight = 4, kAnchorBottom = 8;

// Moves a control laid out for the design client size to a client of `client`.
Rect ReanchorControl(const Rect& control, uint8_t anchors, Size client, Size design);

}  // namespace runvex
