// Payload items the engine decodes itself: the movie header, frame schemes,
// button-image streams and the pictures inside them. Any bytes must decode
// or be refused, never crash.
#include <cstdint>
#include <span>

#include "flash/movie_header.h"
#include "payload/frame_scheme.h"
#include "payload/image_decode.h"

using namespace runvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  flash::ReadMovieHeader(bytes);
  try {
    payload::ParseBsk(bytes);
  } catch (const payload::FrameSchemeError&) {
  }
  if (auto slot = payload::ParseButtonStream(bytes)) {
    payload::DecodeBmp(slot->data);
    payload::DecodeJpeg(slot->data);
  }
  payload::DecodeBmp(bytes);
  payload::DecodeJpeg(bytes);
  return 0;
}
