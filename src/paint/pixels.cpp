#include "paint/pixels.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace runvex::paint {

void Fill(Pixel* pixels, size_t count, Pixel value) { std::fill_n(pixels, count, value); }

namespace {

// 255 - (w - b) for one channel, in 8-bit arithmetic (a channel that came
// out darker over white than over black wraps, as the byte sum does).
inline uint32_t ChannelEstimate(uint32_t b, uint32_t w, int shift) {
  return (255u + ((b >> shift) & 0xFFu) - ((w >> shift) & 0xFFu)) & 0xFFu;
}

inline Pixel ExactAlpha(Pixel b, Pixel w) {
  const uint32_t alpha =
      std::min(std::min(ChannelEstimate(b, w, 16), ChannelEstimate(b, w, 8)), ChannelEstimate(b, w, 0));
  return (b & 0x00FFFFFFu) | alpha << 24;
}

#if defined(__GNUC__) && (defined(__SSE2__) || defined(__ARM_NEON))
#define RUNVEX_PIXEL_VECTORS 1
// Four pixels at a time, seen as 16 bytes or as 4 words. Byte arithmetic
// wraps as the 8-bit estimate wants, and byte minimums need no widening, so
// the pass runs at about the speed of a copy.
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef uint32_t Words4 __attribute__((vector_size(16)));
#endif

}  // namespace

// The two named cases need no branch of their own: b == w gives 255 for
// every estimate, so b with alpha 255; opaque black over opaque white gives
// 0 for every estimate and b's colour is 0, so the pixel is 0.
void RecoverExactAlpha(Pixel* black, const Pixel* white, size_t count) {
  size_t i = 0;
#ifdef RUNVEX_PIXEL_VECTORS
  for (; count - i >= 4; i += 4) {
    Words4 b, w;
    std::memcpy(&b, black + i, sizeof b);
    std::memcpy(&w, white + i, sizeof w);
    // b + (255 - w) per byte; then in each pixel's lowest byte the smallest
    // of the blue, green and red estimates, moved up to the alpha byte.
    const Words4 estimates = std::bit_cast<Words4>(std::bit_cast<Bytes16>(b) + ~std::bit_cast<Bytes16>(w));
    const Bytes16 blue = std::bit_cast<Bytes16>(estimates), green = std::bit_cast<Bytes16>(estimates >> 8),
                  red = std::bit_cast<Bytes16>(estimates >> 16);
    Bytes16 least = blue < green ? blue : green;
    least = least < red ? least : red;
    const Words4 out = (b & 0x00FFFFFFu) | std::bit_cast<Words4>(least) << 24;
    std::memcpy(black + i, &out, sizeof out);
  }
#endif
  for (; i < count; ++i) black[i] = ExactAlpha(black[i], white[i]);
}

void SetAlphaAndCopy(Pixel* pixels, Pixel* copy, size_t count, uint8_t alpha) {
  const uint32_t top = uint32_t{alpha} << 24;
  for (size_t i = 0; i < count; ++i) copy[i] = pixels[i] = (pixels[i] & 0x00FFFFFFu) | top;
}

void ClearUnchanged(Pixel* drawn, const Pixel* before, size_t count) {
  for (size_t i = 0; i < count; ++i) drawn[i] = drawn[i] == before[i] ? 0u : drawn[i];
}

Pixel Premultiply(Pixel p) {
  const uint32_t a = p >> 24;
  // 255 is odd, so c * a / 255 is never exactly halfway between two values:
  // adding 127 before the division rounds to the nearest.
  const auto scale = [a](uint32_t c) { return (c * a + 127u) / 255u; };
  return a << 24 | scale(p >> 16 & 0xFFu) << 16 | scale(p >> 8 & 0xFFu) << 8 | scale(p & 0xFFu);
}

void CopyAround(Pixel* dst, Size dst_size, const Pixel* src, Size src_size, Point at, const Rect& keep) {
  if (!dst || !src || dst_size.width <= 0 || dst_size.height <= 0) return;
  // The picture's rows and columns that land inside the buffer.
  const int64_t x0 = std::max<int64_t>(0, -int64_t{at.x});
  const int64_t x1 = std::min<int64_t>(src_size.width, int64_t{dst_size.width} - at.x);
  const int64_t y0 = std::max<int64_t>(0, -int64_t{at.y});
  const int64_t y1 = std::min<int64_t>(src_size.height, int64_t{dst_size.height} - at.y);
  if (x0 >= x1 || y0 >= y1) return;
  // Picture columns [a, b) of a row to buffer columns [at.x + a, at.x + b).
  auto copy = [&](const Pixel* from, Pixel* to, int64_t a, int64_t b) {
    if (a < b) std::memcpy(to + (at.x + a), from + a, static_cast<size_t>(b - a) * sizeof(Pixel));
  };
  for (int64_t y = y0; y < y1; ++y) {
    const Pixel* row = src + y * src_size.width;
    Pixel* out = dst + (int64_t{dst_size.height} - 1 - (y + at.y)) * dst_size.width;
    if (y >= keep.top && y < keep.bottom && keep.left < keep.right) {
      copy(row, out, x0, std::min<int64_t>(x1, std::max<int64_t>(x0, keep.left)));
      copy(row, out, std::max<int64_t>(x0, std::min<int64_t>(x1, keep.right)), x1);
    } else {
      copy(row, out, x0, x1);
    }
  }
}

}  // namespace runvex::paint
