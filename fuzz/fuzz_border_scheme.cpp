// The frame scheme readers from arbitrary bytes: the border scheme stream
// and the .bsk file around it. Whatever a read leaves in the scheme (all of
// it, part of it, or nothing after a wrong magic) is composed at a small
// client size and its shape cut by the scheme's own key colour. The
// composed picture must have exactly the client's pixels, and the
// rectangles must be the maximal unkeyed runs of each row, top to bottom,
// left to right.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "frame/frame_picture.h"
#include "skins/border_scheme.h"
#include "skins/frame_scheme.h"

using namespace runvex;
using namespace runvex::frame;
using namespace runvex::skins;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckShape(const Image& p, const KeyRange& key, size_t max_rects) {
  const std::vector<Rect> rects = KeyedRects(p, key, max_rects);
  Check(rects.size() <= max_rects);
  const auto pixel = [&p](int32_t x, int32_t y) { return p.pixels[static_cast<size_t>(y) * p.width + x]; };
  size_t unkeyed = 0;
  for (uint32_t px : p.pixels) unkeyed += IsKeyed(px, key) ? 0 : 1;
  if (rects.empty()) {
    // No shape: nothing to cut, or more runs than allowed.
    Check(unkeyed == 0 || max_rects < unkeyed);
    return;
  }
  size_t covered = 0;
  for (size_t i = 0; i < rects.size(); ++i) {
    const Rect& r = rects[i];
    Check(r.left >= 0 && r.left < r.right && r.right <= p.width && r.top >= 0 && r.bottom == r.top + 1 &&
          r.bottom <= p.height);
    if (i > 0) {
      const Rect& q = rects[i - 1];
      Check(q.top < r.top || (q.top == r.top && q.right < r.left));
    }
    for (int32_t x = r.left; x < r.right; ++x) Check(!IsKeyed(pixel(x, r.top), key));
    Check(r.left == 0 || IsKeyed(pixel(r.left - 1, r.top), key));
    Check(r.right == p.width || IsKeyed(pixel(r.right, r.top), key));
    covered += static_cast<size_t>(r.Width());
  }
  Check(covered == unkeyed);
}

void ComposeAndCut(const BorderScheme& scheme, size_t size) {
  const Size client{1 + static_cast<int32_t>(size % 61), 1 + static_cast<int32_t>(size / 61 % 47)};
  const Image picture = ComposeFrame(scheme, client, 0x00C0C0C0);
  if (!IsFrameSet(scheme)) {
    Check(picture.pixels.empty());
    return;
  }
  Check(picture.width == client.width && picture.height == client.height &&
        picture.pixels.size() == static_cast<size_t>(client.width) * client.height);
  for (uint32_t px : picture.pixels) Check(px <= 0xFFFFFF);
  const KeyRange key = KeyColourRange(static_cast<uint32_t>(scheme.transparent_colour),
                                      static_cast<uint32_t>(scheme.tolerance));
  CheckShape(picture, key, kMaxFrameRects);
  CheckShape(picture, key, 3);
}

void ReadAndCompose(std::span<const uint8_t> bytes) {
  BorderScheme scheme;
  scheme.transparent_colour = 12345;
  const auto error = ReadBorderScheme(bytes, scheme);
  if (error && *error == kBadBorderSchemeFormat) {
    for (const Image& p : scheme.pictures) Check(p.width == 0 && p.pixels.empty());
    Check(scheme.transparent_colour == 12345);
  }
  for (const Image& p : scheme.pictures) Check(p.pixels.size() == static_cast<size_t>(p.width) * p.height);
  ComposeAndCut(scheme, bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  try {
    const BskScheme bsk = ParseBsk(bytes);
    ReadAndCompose(bsk.frame_section);
  } catch (const FrameSchemeError&) {
  }
  ReadAndCompose(bytes);
  return 0;
}
