// Decoding of caption-button and frame pictures into 32-bit pixels: Windows
// bitmaps (the TBitmap stream is a .bmp file) and JPEG pictures (through
// libjpeg). Icons are decoded by the system's own icon loader, after their
// first picture's claim has been checked here. Pictures are written back
// only as bitmaps, for the authoring tools and tests.
//
// Every decoder takes its caller's budget of pixels and checks the size a
// picture's header claims against it before it takes any pixel memory, so
// that a few hundred bytes claiming 16384 x 16384 pixels cost nothing.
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

// One caption-button picture (a slot of a frame scheme) holds at most this
// many pixels: as large as a big icon many times over, not a screen's worth.
inline constexpr uint64_t kMaxButtonPicturePixels = 1u << 20;

// Nothing when the data is not a picture of that kind, is damaged, or claims
// more than `max_pixels` pixels; the claim is checked on the header, before
// any pixel memory is taken. libjpeg's own working memory is held to a
// multiple of the budget as well (a progressive JPEG keeps all its
// coefficients).
std::optional<Image> DecodeBmp(std::span<const uint8_t> bytes, uint64_t max_pixels);
std::optional<Image> DecodeJpeg(std::span<const uint8_t> bytes, uint64_t max_pixels);

// The size a picture's header claims, read without decoding the pixels;
// nothing when the header is not one the decoder above would start on.
std::optional<Size> BmpHeaderSize(std::span<const uint8_t> bytes);
std::optional<Size> JpegHeaderSize(std::span<const uint8_t> bytes);

// The first picture of an icon file (.ico) as the system's icon loader
// takes it: where its data lies in the file and the size the directory
// names. Nothing unless the data lies inside the file, its own header (a
// bitmap header, or a PNG's IHDR) claims no more than `max_pixels` pixels,
// and a bitmap picture's colour and mask bits lie inside its data.
struct IconPicture {
  size_t offset = 0, size = 0;  // of the picture's data in the file
  int32_t width = 0, height = 0;  // as the directory names them (0 there means 256)
};
std::optional<IconPicture> FirstIconPicture(std::span<const uint8_t> bytes, uint64_t max_pixels);

// A .bmp file of the picture: 24 bits per pixel, uncompressed, bottom-up.
// Empty for a picture without pixels.
std::vector<uint8_t> EncodeBmp(const Image& image);

}  // namespace runvex::skins
