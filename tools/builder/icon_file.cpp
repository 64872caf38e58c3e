/*
 * Parses an .ico file into its images, checking the directory and each image's bytes before they
 * are copied. It also builds and reads the RT_GROUP_ICON directory that ties RT_ICON resources
 * together. ParseIconFile walks the 16-byte directory entries, tells PNG from DIB by the first
 * bytes, and keeps each entry's size and colour fields as they are stored. GroupIconResource
 * writes the same fields in 14-byte entries that name resource ids instead of file offsets, and
 * GroupIconIds reads those ids back.
 */
#include "builder/icon_file.h"

#include <algorithm>
#include <array>

#include "base/little_endian.h"

namespace runvex::builder {
namespace {

using base::Get16;
using base::Get32;

// The little-endian bitmap header stores width and height as signed values.
int32_t GetS32(const uint8_t* p) { return static_cast<int32_t>(Get32(p)); }
// PNG stores its numbers big-endian, unlike the rest of the icon file.
uint32_t GetBE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v));
  Put16(out, static_cast<uint16_t>(v >> 16));
}

// The icon format's sizes: a 6-byte header of reserved, type and count, 16-byte file entries
// ending in size and offset, and 14-byte group entries ending in a 16-bit id.
constexpr size_t kDirHeader = 6;
constexpr size_t kDirEntry = 16;
constexpr size_t kGroupEntry = 14;
constexpr uint32_t kMaxSide = 1024;  // pixels; Windows shows icons up to 256
constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::string Image(size_t i) { return "image " + std::to_string(i + 1); }

// A PNG image: the signature and an IHDR chunk with a sane size.
void CheckPng(std::span<const uint8_t> d, size_t i) {
  // 33 bytes hold the signature and the first chunk: 8 + 4 (length) + 4 (type) + 13 (data) + 4
  // (CRC). IHDR must come first with a length of 13.
  if (d.size() < 33 || GetBE32(d.data() + 8) != 13 || std::string(d.begin() + 12, d.begin() + 16) != "IHDR")
    throw IconError(Image(i) + " is a PNG picture without its IHDR header");
  // Width and height are the first two fields of IHDR's data, at offsets 16 and 20.
  const uint32_t w = GetBE32(d.data() + 16), h = GetBE32(d.data() + 20);
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide)
    throw IconError(Image(i) + " is a PNG picture of " + std::to_string(w) + " x " + std::to_string(h) +
                    " pixels (1 to " + std::to_string(kMaxSide) + " each way)");
}

// A DIB image: BITMAPINFOHEADER, colour table, colour bits and AND mask.
void CheckDib(std::span<const uint8_t> d, size_t i) {
  // The header-size field must be at least a BITMAPINFOHEADER's 40 bytes and must lie within the
  // image.
  if (d.size() < 40 || Get32(d.data()) < 40 || Get32(d.data()) > d.size())
    throw IconError(Image(i) + " is neither a PNG picture nor a bitmap with a BITMAPINFOHEADER");
  const uint32_t header = Get32(d.data());
  const int32_t w = GetS32(d.data() + 4), h2 = GetS32(d.data() + 8);
  const uint16_t planes = Get16(d.data() + 12), bits = Get16(d.data() + 14);
  const uint32_t compression = Get32(d.data() + 16), used = Get32(d.data() + 32);
  // The height counts the colour bits and the AND mask: twice the icon's.
  if (w <= 0 || h2 <= 0 || h2 % 2 != 0 || static_cast<uint32_t>(w) > kMaxSide || static_cast<uint32_t>(h2 / 2) > kMaxSide)
    throw IconError(Image(i) + ": bitmap size " + std::to_string(w) + " x " + std::to_string(h2) +
                    " is not an icon's (the height counts the mask: twice the picture's)");
  if (planes != 1 || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
    throw IconError(Image(i) + ": " + std::to_string(bits) + " bits per pixel in " + std::to_string(planes) +
                    " planes is not an icon bitmap's");
  if (compression != 0) throw IconError(Image(i) + ": a compressed bitmap is not an icon bitmap");
  // At 8 bits or fewer, a zero biClrUsed means the full table, for example 256 entries for 8 bits.
  // Above 8 bits, only biClrUsed entries are present.
  const uint64_t colours = bits <= 8 ? (used ? used : (1u << bits)) : used;
  if (bits <= 8 && colours > (1u << bits))
    throw IconError(Image(i) + ": a colour table of " + std::to_string(colours) + " entries for " +
                    std::to_string(bits) + " bits per pixel");
  const uint64_t width = static_cast<uint64_t>(w), height = static_cast<uint64_t>(h2 / 2);
  // Rows are padded to 4 bytes. A 48-pixel, 24-bit row is (1152 + 31) / 32 * 4 = 144 bytes, and
  // its mask row is (48 + 31) / 32 * 4 = 8 bytes.
  const uint64_t colour_row = (width * bits + 31) / 32 * 4;
  const uint64_t mask_row = (width + 31) / 32 * 4;
  // Continuing the example with no colour table, the image needs at least 40 + (144 + 8) * 48 =
  // 7336 bytes.
  const uint64_t need = header + colours * 4 + (colour_row + mask_row) * height;
  if (d.size() < need)
    throw IconError(Image(i) + ": the bitmap needs " + std::to_string(need) + " bytes, the file gives " +
                    std::to_string(d.size()));
}

}  // namespace

std::vector<IconImage> ParseIconFile(std::span<const uint8_t> b) {
  if (b.size() < kDirHeader) throw IconError("it is too short for an icon file (" + std::to_string(b.size()) + " bytes)");
  const uint16_t reserved = Get16(b.data()), type = Get16(b.data() + 2), count = Get16(b.data() + 4);
  // Type 1 marks icons and type 2 cursors. Any other type, or a nonzero first word, means there is
  // no icon directory.
  if (reserved != 0 || (type != 1 && type != 2)) throw IconError("it is not an icon file (no icon directory)");
  if (type == 2) throw IconError("it is a cursor file, not an icon file");
  if (count == 0) throw IconError("the icon file holds no image");
  if (count > kMaxIconImages)
    throw IconError("the icon file claims " + std::to_string(count) + " images (at most " +
                    std::to_string(kMaxIconImages) + ")");
  // This is at most 6 + 16 * 64 = 1030 bytes, because count is capped above.
  const size_t directory_end = kDirHeader + kDirEntry * count;
  if (b.size() < directory_end) throw IconError("the icon directory runs past the end of the file");
  std::vector<IconImage> images;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = b.data() + kDirHeader + kDirEntry * i;
    const uint32_t size = Get32(e + 8), offset = Get32(e + 12);
    // Only offsets past the directory are accepted, so image data cannot overlap the entries.
    if (offset < directory_end) throw IconError(Image(i) + " starts inside the icon directory");
    // The test is written as size > size - offset so that offset + size is never computed and
    // cannot overflow.
    if (offset > b.size() || size > b.size() - offset)
      throw IconError(Image(i) + " (" + std::to_string(size) + " bytes at offset " + std::to_string(offset) +
                      ") lies outside the file's " + std::to_string(b.size()) + " bytes");
    const std::span<const uint8_t> data = b.subspan(offset, size);
    // Data that starts with the PNG signature is checked as PNG; everything else must pass as a
    // DIB.
    const bool png = data.size() >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), data.begin());
    if (png)
      CheckPng(data, i);
    else
      CheckDib(data, i);
    IconImage img;
    // These fields are copied unchanged from the directory entry, not taken from the checked
    // image, so a stored 0 still stands for 256.
    img.width = e[0];
    img.height = e[1];
    img.colour_count = e[2];
    img.planes = Get16(e + 4);
    img.bit_count = Get16(e + 6);
    img.data.assign(data.begin(), data.end());
    images.push_back(std::move(img));
  }
  return images;
}

// The layout mirrors the file directory: reserved 0, type 1 and the count, then for each image the
// entry's first eight bytes, its byte count, and a 16-bit resource id in place of the 32-bit
// offset.
std::vector<uint8_t> GroupIconResource(const std::vector<IconImage>& images, uint16_t first_id) {
  std::vector<uint8_t> out;
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, static_cast<uint16_t>(images.size()));
  for (size_t i = 0; i < images.size(); ++i) {
    const IconImage& img = images[i];
    out.push_back(img.width);
    out.push_back(img.height);
    out.push_back(img.colour_count);
    out.push_back(0);
    Put16(out, img.planes);
    Put16(out, img.bit_count);
    Put32(out, static_cast<uint32_t>(img.data.size()));
    // Ids run consecutively from first_id. For example, first_id 5 with three images gives 5, 6
    // and 7.
    Put16(out, static_cast<uint16_t>(first_id + i));
  }
  return out;
}

std::vector<uint16_t> GroupIconIds(std::span<const uint8_t> g) {
  if (g.size() < kDirHeader || Get16(g.data()) != 0 || Get16(g.data() + 2) != 1)
    throw IconError("the icon group resource has no icon directory");
  const uint16_t count = Get16(g.data() + 4);
  // Each 14-byte entry ends with its id at offset 12, so count entries need 6 + 14 * count bytes.
  if (g.size() < kDirHeader + kGroupEntry * count) throw IconError("the icon group resource is cut short");
  std::vector<uint16_t> ids;
  for (size_t i = 0; i < count; ++i) ids.push_back(Get16(g.data() + kDirHeader + kGroupEntry * i + 12));
  return ids;
}

}  // namespace runvex::builder
