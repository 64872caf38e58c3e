// Windows icon files (.ico): the directory of images and each image, a PNG
// or a DIB (BITMAPINFOHEADER, colour bits and the AND mask). Every count,
// offset and size is checked against the file before it is used; the
// pictures are what a projector's icon resources are made of.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace runvex::builder {

// What is wrong with an icon file; the caller names the file.
class IconError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct IconImage {
  // As the icon directory gives them (0 stands for 256 pixels).
  uint8_t width = 0;
  uint8_t height = 0;
  uint8_t colour_count = 0;
  uint16_t planes = 0;
  uint16_t bit_count = 0;
  std::vector<uint8_t> data;  // the PNG file or the DIB
};

inline constexpr size_t kMaxIconImages = 64;

// Throws IconError naming the fault ("image 2 runs past the end of the file").
std::vector<IconImage> ParseIconFile(std::span<const uint8_t> bytes);

// The RT_GROUP_ICON resource for `images` stored as RT_ICON resources with
// the ids first_id, first_id + 1, ...
std::vector<uint8_t> GroupIconResource(const std::vector<IconImage>& images, uint16_t first_id);

// The images a RT_GROUP_ICON resource names: their resource ids, in order.
// Throws IconError when the group is malformed.
std::vector<uint16_t> GroupIconIds(std::span<const uint8_t> group);

}  // namespace runvex::builder
