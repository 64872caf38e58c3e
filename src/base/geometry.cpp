#include "base/geometry.h"

namespace runvex {

int32_t MulDivRound(int64_t a, int64_t b, int64_t c, int32_t fallback) {
  if (c == 0) return fallback;
  // In the 32-bit range the product fits in 64 bits, and so does the sum
  // with half the divisor.
  constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
  a = std::clamp(a, -kLimit, kLimit);
  b = std::clamp(b, -kLimit, kLimit);
  c = std::clamp(c, -kLimit, kLimit);
  const int64_t num = a * b;
  const bool negative = (num < 0) != (c < 0);
  const int64_t an = num < 0 ? -num : num, ac = c < 0 ? -c : c;
  const int64_t q = (an + ac / 2) / ac;
  return Saturated(negative ? -q : q);
}

namespace {

// One axis: `pos` and `extent` of the control; near/far anchor bits.
int32_t ReanchorAxis(int32_t pos, int32_t extent, bool near, bool far, int32_t client, int32_t design) {
  if (far && !near) return Saturated(int64_t{client} + pos - design);
  if (!near && !far) {
    const int64_t centre = int64_t{pos} + extent / 2;
    return Saturated(int64_t{MulDivRound(centre, client, design, Saturated(centre))} - extent / 2);
  }
  return pos;
}

}  // namespace

Rect ReanchorControl(const Rect& c, uint8_t anchors, Size client, Size design) {
  const int32_t w = c.Width(), h = c.Height();
  const int32_t left = ReanchorAxis(c.left, w, anchors & kAnchorLeft, anchors & kAnchorRight, client.width,
                                    design.width);
  const int32_t top = ReanchorAxis(c.top, h, anchors & kAnchorTop, anchors & kAnchorBottom, client.height,
                                   design.height);
  return RectAt(left, top, w, h);
}

}  // namespace runvex
