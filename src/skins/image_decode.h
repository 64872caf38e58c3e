// Decoding of caption-button pictures into 32-bit pixels: Windows bitmaps
// (the TBitmap stream is a .bmp file) and JPEG pictures (through libjpeg).
// Icons are left to the system's own icon loader.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace runvex::skins {

struct Image {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;  // top-down rows, 0x00RRGGBB
};

// Nothing when the data is not a picture of that kind or is damaged.
std::optional<Image> DecodeBmp(std::span<const uint8_t> bytes);
std::optional<Image> DecodeJpeg(std::span<const uint8_t> bytes);

}  // namespace runvex::skins
