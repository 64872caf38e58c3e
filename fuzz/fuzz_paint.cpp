// The window's shape from painted pixels and the sprite bounds, from
// arbitrary bytes: buffers of any size and orientation (refused ones
// included) with any area, and sprite bounds with any screen area, sizes,
// scale mode and values. Every rectangle must lie in the area, the
// rectangles must cover exactly the opaque pixels there, each once, and no
// value may leave its range.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "paint/region_rects.h"
#include "paint/sprite_bounds.h"

using namespace runvex;
using namespace runvex::paint;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// One input byte per pixel, repeated when the input is shorter than the
// buffer: below 0x80 a colour without alpha, from 0x80 on an alpha (1, the
// faintest, for every sixteenth value) with a colour.
uint32_t PixelFrom(uint8_t b) {
  if (b < 0x80) return b * 0x010101u;
  const uint32_t alpha = (b & 0x0F) == 0 ? 1 : b;
  return alpha << 24 | b * 0x0101u;
}

void CheckOpaqueRects(FuzzedDataProvider& in) {
  const bool wide = in.ConsumeBool();
  const int32_t width = wide ? in.ConsumeIntegralInRange<int32_t>(4000, 4100) : in.ConsumeIntegralInRange(-2, 80);
  const int32_t height = in.ConsumeIntegralInRange(-2, wide ? 8 : 64);
  const bool bottom_up = in.ConsumeBool();
  const bool with_area = in.ConsumeBool();
  Rect area;
  area.left = in.ConsumeIntegralInRange(-10, 4110);
  area.top = in.ConsumeIntegralInRange(-10, 80);
  area.right = in.ConsumeIntegralInRange(-10, 4110);
  area.bottom = in.ConsumeIntegralInRange(-10, 80);
  const std::vector<uint8_t> bytes = in.ConsumeRemainingBytes<uint8_t>();

  const size_t w = width > 0 ? static_cast<size_t>(width) : 0, h = height > 0 ? static_cast<size_t>(height) : 0;
  std::vector<uint32_t> pixels(w * h);
  for (size_t i = 0; i < pixels.size() && !bytes.empty(); ++i) pixels[i] = PixelFrom(bytes[i % bytes.size()]);

  const auto got = OpaqueRects(pixels.data(), width, height, bottom_up, with_area ? &area : nullptr);
  Check(got.has_value() == (width >= 0 && height >= 0 && width <= kMaxRegionWidth));
  if (!got) return;

  Rect clip{0, 0, width, height};
  if (with_area) {
    clip = {std::max(0, area.left), std::max(0, area.top), std::min(width, area.right), std::min(height, area.bottom)};
  }
  // Rasterised back, the rectangles cover each opaque pixel of the area once
  // and nothing else; they come in bands, left to right; `bounds` is their box.
  std::vector<uint8_t> cover(pixels.size());
  Rect box{};
  for (size_t i = 0; i < got->rects.size(); ++i) {
    const Rect& r = got->rects[i];
    Check(r.left < r.right && r.top < r.bottom);
    Check(r.left >= clip.left && r.top >= clip.top && r.right <= clip.right && r.bottom <= clip.bottom);
    for (int32_t y = r.top; y < r.bottom; ++y) {
      for (int32_t x = r.left; x < r.right; ++x) Check(++cover[static_cast<size_t>(y) * w + x] == 1);
    }
    if (i > 0) {
      const Rect& p = got->rects[i - 1];
      Check((p.top == r.top && p.bottom == r.bottom && p.right < r.left) || p.bottom <= r.top);
    }
    box = i == 0 ? r : Union(box, r);
  }
  Check(got->bounds == box);
  for (size_t y = 0; y < h; ++y) {
    const size_t row = bottom_up ? h - 1 - y : y;
    for (size_t x = 0; x < w; ++x) {
      const bool inside = static_cast<int32_t>(x) >= clip.left && static_cast<int32_t>(x) < clip.right &&
                          static_cast<int32_t>(y) >= clip.top && static_cast<int32_t>(y) < clip.bottom;
      const bool opaque = pixels[row * w + x] >> 24 != 0;
      Check(cover[y * w + x] == (inside && opaque ? 1 : 0));
    }
  }
}

double ConsumeValue(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0: return std::numeric_limits<double>::quiet_NaN();
    case 1: return std::numeric_limits<double>::infinity();
    case 2: return -std::numeric_limits<double>::infinity();
    case 3: return in.ConsumeFloatingPoint<double>();
    default: return in.ConsumeFloatingPointInRange(-10000.0, 10000.0);
  }
}

void CheckSpriteBounds(FuzzedDataProvider& in) {
  SpriteBoundsInput s;
  const bool realistic = in.ConsumeBool();
  const auto extent = [&] { return realistic ? in.ConsumeIntegralInRange(-1, 5000) : in.ConsumeIntegral<int32_t>(); };
  if (realistic) {
    s.screen_area.left = in.ConsumeIntegralInRange(-5000, 5000);
    s.screen_area.top = in.ConsumeIntegralInRange(-5000, 5000);
    s.screen_area.right = s.screen_area.left + extent();
    s.screen_area.bottom = s.screen_area.top + extent();
    s.stage_twips = {extent() * 20, extent() * 20};
  } else {
    s.screen_area = {in.ConsumeIntegral<int32_t>(), in.ConsumeIntegral<int32_t>(), in.ConsumeIntegral<int32_t>(),
                     in.ConsumeIntegral<int32_t>()};
    s.stage_twips = {extent(), extent()};
  }
  s.control = {extent(), extent()};
  s.scale_mode = in.ConsumeIntegralInRange(-1, 4);
  s.x_min = ConsumeValue(in);
  s.x_max = ConsumeValue(in);
  s.y_min = ConsumeValue(in);
  s.y_max = ConsumeValue(in);

  const auto got = SpriteBoundsOnScreen(s);
  if (!got) return;
  Check(s.scale_mode == 0 || s.scale_mode == 2 || s.scale_mode == 3);
  Check(s.control.width > 0 && s.control.height > 0 && s.stage_twips.width > 0 && s.stage_twips.height > 0);
  for (double v : {s.x_min, s.x_max, s.y_min, s.y_max}) Check(std::isfinite(v));
  // Scales are positive, so ordered bounds stay ordered, 2 pixels out on each side.
  if (s.x_min <= s.x_max) Check(int64_t{got->right} - got->left >= 4);
  if (s.y_min <= s.y_max) Check(int64_t{got->bottom} - got->top >= 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Numbers come from the input's end, pixels from its start.
  FuzzedDataProvider in(data, size);
  if (in.ConsumeBool()) {
    CheckSpriteBounds(in);
  } else {
    CheckOpaqueRects(in);
  }
  return 0;
}
