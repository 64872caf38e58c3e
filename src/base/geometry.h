// Plain rectangles, sizes and anchors in screen pixels, for layout code that
// must not depend on <windows.h>.
#pragma once

#include <algorithm>
#include <cstdint>

#include "base/saturating.h"

namespace runvex {

struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  // Saturated: the sides may come from anywhere.
  int32_t Width() const { return Saturated(int64_t{right} - left); }
  int32_t Height() const { return Saturated(int64_t{bottom} - top); }
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline Rect Union(const Rect& a, const Rect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The part two rectangles share; an empty one (right <= left or
// bottom <= top) when they share nothing.
inline Rect Intersect(const Rect& a, const Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

inline bool IsEmpty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

struct Point {
  int32_t x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int32_t width = 0, height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// The rectangle of `width` x `height` at (left, top); the far sides saturate.
inline Rect RectAt(int32_t left, int32_t top, int64_t width, int64_t height) {
  constexpr int64_t kSpan = int64_t{1} << 33;  // beyond any 32-bit distance
  return {left, top, Saturated(left + std::clamp(width, -kSpan, kSpan)),
          Saturated(top + std::clamp(height, -kSpan, kSpan))};
}

// round(a * b / c) with halves away from zero; `fallback` when c is 0. The
// operands are taken into the 32-bit range first and the result saturates.
int32_t MulDivRound(int64_t a, int64_t b, int64_t c, int32_t fallback = -1);

// Anchor bits of a caption control.
inline constexpr uint8_t kAnchorLeft = 1, kAnchorTop = 2, kAnchorRight = 4, kAnchorBottom = 8;

// Moves a control laid out for the design client size to a client of `client`.
Rect ReanchorControl(const Rect& control, uint8_t anchors, Size client, Size design);

}  // namespace runvex
