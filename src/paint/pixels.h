// Per-pixel passes over the 32-bit offscreen buffers the movie is painted
// into. A pixel is 0xAARRGGBB: blue in the lowest byte, alpha in the top
// byte, colour premultiplied by alpha as layered windows take it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/geometry.h"

namespace runvex::paint {

using Pixel = uint32_t;

inline constexpr Pixel kOpaqueBlack = 0xFF000000u;
inline constexpr Pixel kOpaqueWhite = 0xFFFFFFFFu;

void Fill(Pixel* pixels, size_t count, Pixel value);

// Exact alpha from two renders of one frame, over opaque black (`black`) and
// over opaque white (`white`); the result replaces `black`. Per pixel, with
// b and w the two renders: b == w gives b with alpha 255; b == opaque black
// and w == opaque white gives 0 (fully transparent); otherwise every channel
// estimates 255 - (w - b) in 8-bit arithmetic, the alpha is the smallest of
// the red, green and blue estimates, and the colour is b's (already
// premultiplied by the black background).
void RecoverExactAlpha(Pixel* black, const Pixel* white, size_t count);

// Sets every pixel's alpha byte to `alpha`, keeping the colour, and writes
// the result to `copy` as well: the change-keyed start, in one pass.
void SetAlphaAndCopy(Pixel* pixels, Pixel* copy, size_t count, uint8_t alpha);

// Change-keyed painting: every pixel of `drawn` that still equals the
// matching pixel of `before` (the screen under the window, with alpha 0xFE)
// was not touched by the movie and becomes 0 (fully transparent).
void ClearUnchanged(Pixel* drawn, const Pixel* before, size_t count);

// Calls pass(first, count) for every row of `rect` (top-down coordinates)
// inside a bottom-up buffer of `size`: `first` is the index of the row's
// leftmost pixel of the rectangle, `count` the rectangle's width. The
// rectangle is clipped to the buffer first; nothing is called for an empty
// one. The per-pixel passes run over part of a buffer this way.
template <typename Pass>
void ForEachRow(Size size, const Rect& rect, Pass&& pass) {
  const Rect r = Intersect(rect, {0, 0, size.width, size.height});
  if (IsEmpty(r)) return;
  for (int32_t y = r.top; y < r.bottom; ++y)
    pass(static_cast<size_t>(size.height - 1 - y) * static_cast<size_t>(size.width) + static_cast<size_t>(r.left),
         static_cast<size_t>(r.right - r.left));
}

// A colour scaled by its own alpha (rounded to the nearest value).
Pixel Premultiply(Pixel p);

// Copies the picture `src` (top-down rows of `src_size`) into the bottom-up
// buffer `dst` of `dst_size` with its top-left corner at `at`, except the
// pixels inside `keep` (picture coordinates), which the buffer keeps.
// Everything outside the buffer is left out.
void CopyAround(Pixel* dst, Size dst_size, const Pixel* src, Size src_size, Point at, const Rect& keep);

}  // namespace runvex::paint
