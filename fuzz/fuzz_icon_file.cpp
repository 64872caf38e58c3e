// Icon file bytes as the builder reads an author's .ico: every image a PNG
// or a whole bitmap inside the file. Any input must end in images or an
// IconError, never a crash; the group resource made of the images names
// each of them once.
#include <cstdint>
#include <cstdlib>

#include "builder/icon_file.h"

using namespace runvex::builder;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const std::vector<IconImage> images = ParseIconFile(std::span<const uint8_t>(data, size));
    if (images.empty() || images.size() > kMaxIconImages) std::abort();
    for (const IconImage& img : images)
      if (img.data.size() > size) std::abort();
    if (GroupIconIds(GroupIconResource(images, 1)).size() != images.size()) std::abort();
  } catch (const IconError&) {
  }
  return 0;
}
