// Rectangles, matrices, colours and colour transforms.
#include <algorithm>
#include <cmath>

#include "standin/player/tag_parsers.h"

namespace runvex::standin {

Rgba ColorTransform::Apply(Rgba c) const {
  auto channel = [&](uint8_t v, int i) {
    // Each channel is scaled, offset, rounded and clamped to 0..255; for example, v = 200 with mul
    // 1.5 and add 0 gives 300, which is stored as 255.
    const double x = std::round(v * mul[i] + add[i]);
    return static_cast<uint8_t>(std::clamp(x, 0.0, 255.0));
  };
  return {channel(c.r, 0), channel(c.g, 1), channel(c.b, 2), channel(c.a, 3)};
}

TwipsRect ReadRect(BitReader& r) {
  // The 5-bit count n read first is the width shared by all four signed coordinates, and the
  // record starts and ends on a byte boundary.
  r.Align();
  const int n = static_cast<int>(r.UB(5));
  TwipsRect rect;
  rect.xmin = r.SB(n);
  rect.xmax = r.SB(n);
  rect.ymin = r.SB(n);
  rect.ymax = r.SB(n);
  r.Align();
  return rect;
}

Matrix ReadMatrix(BitReader& r) {
  r.Align();
  Matrix m;
  // The scale and rotate pairs are present only when their flag bit is set; otherwise those
  // members keep the values Matrix starts with.
  if (r.UB(1)) {
    const int n = static_cast<int>(r.UB(5));
    m.a = r.FB(n);
    m.d = r.FB(n);
  }
  if (r.UB(1)) {
    const int n = static_cast<int>(r.UB(5));
    m.b = r.FB(n);
    m.c = r.FB(n);
  }
  const int n = static_cast<int>(r.UB(5));
  m.tx = r.SB(n);
  m.ty = r.SB(n);
  r.Align();
  return m;
}

ColorTransform ReadColorTransform(BitReader& r, bool with_alpha) {
  r.Align();
  ColorTransform t;
  const bool add = r.UB(1) != 0;
  const bool mul = r.UB(1) != 0;
  const int n = static_cast<int>(r.UB(4));
  const int terms = with_alpha ? 4 : 3;
  // Multipliers are 8.8 fixed point, so a stored 256 means 1.0. Without alpha only three terms are
  // read and the fourth keeps its initial value.
  if (mul)
    for (int i = 0; i < terms; ++i) t.mul[i] = r.SB(n) / 256.0;
  if (add)
    for (int i = 0; i < terms; ++i) t.add[i] = r.SB(n);
  r.Align();
  return t;
}

Rgba ReadRgb(BitReader& r) {
  Rgba c;
  c.r = r.U8();
  c.g = r.U8();
  c.b = r.U8();
  return c;
}

Rgba ReadRgba(BitReader& r) {
  Rgba c = ReadRgb(r);
  c.a = r.U8();
  return c;
}

}  // namespace runvex::standin
