// Payload items the engine decodes itself: the movie header, frame schemes,
// button-image streams and the pictures inside them. Any bytes must decode
// or be refused, never crash, and no picture may come out larger than the
// budget its caller gave.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "flash/movie_header.h"
#include "skins/frame_scheme.h"
#include "skins/image_decode.h"

using namespace runvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  flash::ReadMovieHeader(bytes);
  try {
    skins::ParseBsk(bytes);
  } catch (const skins::FrameSchemeError&) {
  }
  auto within = [](const std::optional<skins::Image>& image, uint64_t budget) {
    if (image && (image->pixels.size() > budget ||
                  image->pixels.size() != uint64_t(uint32_t(image->width)) * uint32_t(image->height)))
      std::abort();
  };
  auto decode = [&](std::span<const uint8_t> b, uint64_t budget) {
    within(skins::DecodeBmp(b, budget), budget);
    within(skins::DecodeJpeg(b, budget), budget);
    if (auto icon = skins::FirstIconPicture(b, budget))
      if (icon->offset > b.size() || icon->size > b.size() - icon->offset) std::abort();
  };
  if (auto slot = skins::ParseButtonStream(bytes)) decode(slot->data, skins::kMaxButtonPicturePixels);
  // A tiny budget reaches the refusals, the buttons' budget the decoders.
  decode(bytes, size > 0 && (data[0] & 1) ? 64 : skins::kMaxButtonPicturePixels);
  return 0;
}
