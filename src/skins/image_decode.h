// Decoding of caption-button and frame pictures into 32-bit pixels: Windows
// bitmaps (the TBitmap stream is a .bmp file) and JPEG pictures (through
// libjpeg). Icons are left to the system's own icon loader. Pictures are
// written back only as bitmaps, for the authoring tools and tests.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/geometry.h"

namespace runvex::skins {

struct Image {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;  // top-down rows, 0x00RRGGBB
};

// Neither side of a decoded picture exceeds this.
inline constexpr int32_t kMaxPictureSide = 16384;
inline constexpr uint64_t kMaxPicturePixels = uint64_t{kMaxPictureSide} * kMaxPictureSide;

// Nothing when the data is not a picture of that kind, is damaged, or claims
// more than `max_pixels` pixels; the claim is checked on the header, before
// any pixel memory is taken.
std::optional<Image> DecodeBmp(std::span<const uint8_t> bytes, uint64_t max_pixels = kMaxPicturePixels);
std::optional<Image> DecodeJpeg(std::span<const uint8_t> bytes, uint64_t max_pixels = kMaxPicturePixels);

// The size a picture's header claims, read without decoding the pixels;
// nothing when the header is not one the decoder above would start on.
std::optional<Size> BmpHeaderSize(std::span<const uint8_t> bytes);
std::optional<Size> JpegHeaderSize(std::span<const uint8_t> bytes);

// A .bmp file of the picture: 24 bits per pixel, uncompressed, bottom-up.
// Empty for a picture without pixels.
std::vector<uint8_t> EncodeBmp(const Image& image);

}  // namespace runvex::skins
