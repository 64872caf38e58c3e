#include "frame/sizing_rules.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace runvex::frame {
namespace {

// The rectangle being worked on, wide enough that no sum overflows; it goes
// back into a Rect saturated.
struct Box {
  int64_t left, top, right, bottom;
  int64_t Width() const { return right - left; }
  int64_t Height() const { return bottom - top; }
};

int32_t Saturated(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

bool MovesLeft(SizingEdge e) {
  return e == SizingEdge::kLeft || e == SizingEdge::kTopLeft || e == SizingEdge::kBottomLeft;
}
bool MovesRight(SizingEdge e) {
  return e == SizingEdge::kRight || e == SizingEdge::kTopRight || e == SizingEdge::kBottomRight;
}
bool MovesTop(SizingEdge e) { return e == SizingEdge::kTop || e == SizingEdge::kTopLeft || e == SizingEdge::kTopRight; }
bool MovesBottom(SizingEdge e) {
  return e == SizingEdge::kBottom || e == SizingEdge::kBottomLeft || e == SizingEdge::kBottomRight;
}

// A size pulled in to the maximum (0 or less: none known) and then pushed
// out to the minimum, so the minimum wins when a maximum lies below it.
int64_t Clamped(int64_t size, int64_t minimum, int64_t maximum) {
  if (maximum > 0 && size > maximum) size = maximum;
  return std::max(size, minimum);
}

void SetWidth(Box& b, bool by_left, int64_t width) {
  if (by_left) b.left = b.right - width;
  else b.right = b.left + width;
}
void SetHeight(Box& b, bool by_top, int64_t height) {
  if (by_top) b.top = b.bottom - height;
  else b.bottom = b.top + height;
}

void ClampWidth(Box& b, bool by_left, const SizingRules& r) {
  SetWidth(b, by_left, Clamped(b.Width(), kMinSizingWidth, r.maximum.width));
}
void ClampHeight(Box& b, bool by_top, const SizingRules& r) {
  SetHeight(b, by_top, Clamped(b.Height(), kMinSizingHeight, r.maximum.height));
}

// round(a * b / c), halves away from zero (MulDivRound's rule) in 64 bits;
// the factors are brought into the 32-bit range first, so the product fits.
int64_t MulDiv(int64_t a, int64_t b, int64_t c) {
  constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
  a = std::clamp(a, -kLimit, kLimit);
  b = std::clamp(b, -kLimit, kLimit);
  const int64_t num = a * b;
  const int64_t q = (std::llabs(num) + c / 2) / c;  // c > 0
  return num < 0 ? -q : q;
}

// The movie's aspect between width and height, with the frame's extra
// pixels around the movie area on each axis.
struct Aspect {
  int64_t movie_width, movie_height, extra_width, extra_height;
  int64_t HeightFor(int64_t width) const {
    return MulDiv(movie_height, width - extra_width, movie_width) + extra_height;
  }
  int64_t WidthFor(int64_t height) const {
    return MulDiv(movie_width, height - extra_height, movie_height) + extra_width;
  }
};

}  // namespace

// With the aspect kept, one axis follows the other: a side edge drives the
// height (the bottom follows), the top or bottom edge drives the width (the
// right follows), and a corner lets the axis the cursor has moved further
// along drive the other, whose edge is the corner's own. After the follower
// is set both moved edges are clamped to the size limits; when that changed
// the driving axis, the follower is worked out again from the clamped size.
// Should the follower then lie outside its own limits (a driver clamped to
// the monitors' width giving a height beyond their height), the follower is
// clamped and the driver follows it, clamped once more: the window never
// leaves the limits, and keeps the aspect wherever the limits allow it.
Rect ApplySizingRules(SizingEdge edge, Rect proposed, const SizingRules& r) {
  Box b{proposed.left, proposed.top, proposed.right, proposed.bottom};
  const bool left = MovesLeft(edge), right = MovesRight(edge), top = MovesTop(edge), bottom = MovesBottom(edge);
  const auto result = [&b] { return Rect{Saturated(b.left), Saturated(b.top), Saturated(b.right), Saturated(b.bottom)}; };

  if (r.docked) {
    if (left || right) SetWidth(b, left, r.docked_size.width);
    if (top || bottom) SetHeight(b, top, r.docked_size.height);
    return result();
  }
  if (!r.keep_aspect || r.movie.width <= 0 || r.movie.height <= 0) {
    if (left || right) ClampWidth(b, left, r);
    if (top || bottom) ClampHeight(b, top, r);
    return result();
  }

  const Aspect aspect{r.movie.width, r.movie.height, r.extra.width, r.extra.height};
  bool height_follows = left || right;
  if ((left || right) && (top || bottom)) {
    const int64_t moved_x = std::llabs(int64_t{r.cursor.x} - (left ? r.window.left : r.window.right));
    const int64_t moved_y = std::llabs(int64_t{r.cursor.y} - (top ? r.window.top : r.window.bottom));
    height_follows = moved_y < moved_x;
  }
  const int64_t min_width = kMinSizingWidth, min_height = kMinSizingHeight;
  if (height_follows) {
    // A side edge moves the bottom; a corner moves its own top or bottom.
    SetHeight(b, top, aspect.HeightFor(b.Width()));
    const int64_t width = b.Width();
    ClampWidth(b, left, r);
    ClampHeight(b, top, r);
    if (b.Width() != width) SetHeight(b, top, aspect.HeightFor(b.Width()));
    if (Clamped(b.Height(), min_height, r.maximum.height) != b.Height()) {
      ClampHeight(b, top, r);
      SetWidth(b, left, aspect.WidthFor(b.Height()));
      ClampWidth(b, left, r);
    }
  } else {
    SetWidth(b, left, aspect.WidthFor(b.Height()));
    const int64_t height = b.Height();
    ClampHeight(b, top, r);
    ClampWidth(b, left, r);
    if (b.Height() != height) SetWidth(b, left, aspect.WidthFor(b.Height()));
    if (Clamped(b.Width(), min_width, r.maximum.width) != b.Width()) {
      ClampWidth(b, left, r);
      SetHeight(b, top, aspect.HeightFor(b.Width()));
      ClampHeight(b, top, r);
    }
  }
  return result();
}

}  // namespace runvex::frame
