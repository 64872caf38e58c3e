#include "paint/pixels.h"

#include <algorithm>

namespace runvex::paint {

void Fill(Pixel* pixels, size_t count, Pixel value) { std::fill_n(pixels, count, value); }

namespace {

// 255 - (w - b) for one channel, in 8-bit arithmetic (a channel that came
// out darker over white than over black wraps, as the byte sum does).
inline uint32_t ChannelEstimate(uint32_t b, uint32_t w, int shift) {
  return (255u + ((b >> shift) & 0xFFu) - ((w >> shift) & 0xFFu)) & 0xFFu;
}

}  // namespace

// The two named cases need no branch of their own: b == w gives 255 for
// every estimate, so b with alpha 255; opaque black over opaque white gives
// 0 for every estimate and b's colour is 0, so the pixel is 0. Without
// branches the loop runs on whole vectors of pixels.
void RecoverExactAlpha(Pixel* black, const Pixel* white, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t b = black[i], w = white[i];
    const uint32_t alpha =
        std::min(std::min(ChannelEstimate(b, w, 16), ChannelEstimate(b, w, 8)), ChannelEstimate(b, w, 0));
    black[i] = (b & 0x00FFFFFFu) | alpha << 24;
  }
}

void SetAlpha(Pixel* pixels, size_t count, uint8_t alpha) {
  const uint32_t top = uint32_t{alpha} << 24;
  for (size_t i = 0; i < count; ++i) pixels[i] = (pixels[i] & 0x00FFFFFFu) | top;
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

}  // namespace runvex::paint
