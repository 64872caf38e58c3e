// Payload items the engine decodes itself: the movie header, frame schemes,
// button-image streams and the pictures inside them. Any bytes must decode
// or be refused, never crash.
#include <cstdint>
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
  if (auto slot = skins::ParseButtonStream(bytes)) {
    skins::DecodeBmp(slot->data);
    skins::DecodeJpeg(slot->data);
  }
  skins::DecodeBmp(bytes);
  skins::DecodeJpeg(bytes);
  return 0;
}
