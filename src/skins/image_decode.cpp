/*
 * Turns .bmp and JPEG bytes into top-down 0x00RRGGBB images, checks an icon file's first picture
 * before the system decodes it, and writes 24-bit .bmp files. Each decoder reads the header first,
 * refuses sides beyond kMaxSide and areas beyond the caller's budget through TooMany, and only
 * then sizes the pixel vector, so memory follows the budget and not the data. JPEG work runs
 * libjpeg under a setjmp handler: any fatal libjpeg error jumps back to the caller, which destroys
 * the decompressor and returns nothing.
 */
#include "skins/image_decode.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>

namespace runvex::skins {
namespace {

// Reads four bytes, least significant first; the top byte is widened before its shift so it never
// shifts into an int's sign bit.
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

constexpr int32_t kMaxSide = kMaxPictureSide;  // far beyond any caption button or frame part

// The file and info headers of a .bmp file, as far as the decoder reads them.
struct BmpHeader {
  uint32_t pixel_offset, info_size;
  int32_t width, raw_height;
  uint16_t bpp;
  uint32_t compression, colors_used;
};

// Needs the 14-byte file header plus at least a 40-byte info header, and a start of "BM"; the info
// header's own size must also fit, so each field read below lies in bounds. Pixel data offset sits
// at 10; width, height, bits per pixel, compression and colours used sit at 4, 8, 14, 16 and 32
// within the info header.
std::optional<BmpHeader> ReadBmpHeader(std::span<const uint8_t> b) {
  if (b.size() < 14 + 40 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
  BmpHeader h;
  h.pixel_offset = Le32(&b[10]);
  const uint8_t* info = &b[14];
  h.info_size = Le32(info);
  if (h.info_size < 40 || 14 + static_cast<uint64_t>(h.info_size) > b.size()) return std::nullopt;
  h.width = static_cast<int32_t>(Le32(info + 4));
  h.raw_height = static_cast<int32_t>(Le32(info + 8));
  h.bpp = Le16(info + 14);
  h.compression = Le32(info + 16);
  h.colors_used = Le32(info + 32);
  return h;
}

// Two 32-bit sides multiply in 64 bits without overflow; each caller passes sides it has already
// checked to be positive.
bool TooMany(int64_t width, int64_t height, uint64_t max_pixels) {
  return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > max_pixels;
}

}  // namespace

std::optional<Size> BmpHeaderSize(std::span<const uint8_t> b) {
  const auto h = ReadBmpHeader(b);
  // INT32_MIN is refused because its negation does not fit an int32_t; a negative height marks a
  // top-down bitmap. The width is passed as it stands.
  if (!h || h->raw_height == INT32_MIN) return std::nullopt;
  return Size{h->width, h->raw_height < 0 ? -h->raw_height : h->raw_height};
}

std::optional<Image> DecodeBmp(std::span<const uint8_t> b, uint64_t max_pixels) {
  const auto header = ReadBmpHeader(b);
  if (!header) return std::nullopt;
  const uint32_t pixel_offset = header->pixel_offset;
  const uint32_t info_size = header->info_size;
  const int32_t width = header->width;
  const int32_t raw_height = header->raw_height;
  const uint16_t bpp = header->bpp;
  const uint32_t compression = header->compression;
  uint32_t colors_used = header->colors_used;
  // A negative height, down to -kMaxSide, means rows stored top-down; a width of zero or less is
  // refused.
  if (width <= 0 || width > kMaxSide || raw_height == 0 || raw_height < -kMaxSide || raw_height > kMaxSide)
    return std::nullopt;
  // Compression 0, or compression 3 with 16 or 32 bits, passes here; the bit-depth check after it
  // decides which depths are decoded.
  if (compression != 0 && !(compression == 3 && (bpp == 32 || bpp == 16))) return std::nullopt;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return std::nullopt;
  const bool top_down = raw_height < 0;
  const int32_t height = top_down ? -raw_height : raw_height;
  if (TooMany(width, height, max_pixels)) return std::nullopt;

  std::vector<uint32_t> palette;
  if (bpp <= 8) {
    // A count of zero or above 2^bpp means the full table: at 4 bits that is 16 entries, 64 bytes
    // right after the info header.
    if (colors_used == 0 || colors_used > (1u << bpp)) colors_used = 1u << bpp;
    const uint64_t pal_at = 14 + static_cast<uint64_t>(info_size);
    if (pal_at + colors_used * 4ull > b.size()) return std::nullopt;
    // Each entry is blue, green, red, reserved; read least significant first and masked, it is
    // already 0x00RRGGBB.
    for (uint32_t i = 0; i < colors_used; ++i) palette.push_back(Le32(&b[pal_at + i * 4]) & 0xFFFFFF);
  }
  // Rows are padded to whole 32-bit words: width 10 at 24 bits is 240 bits, (240 + 31) / 32 = 8
  // words, 32 bytes.
  const uint64_t stride = (static_cast<uint64_t>(width) * bpp + 31) / 32 * 4;
  // pixel_offset is tested first so the subtraction cannot wrap; all rows must then fit after it.
  if (pixel_offset > b.size() || stride * static_cast<uint64_t>(height) > b.size() - pixel_offset) return std::nullopt;

  Image img;
  img.width = width;
  img.height = height;
  img.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    // File rows run bottom-up unless the height was negative; output row y always takes picture
    // row y counted from the top.
    const uint8_t* row = &b[pixel_offset + stride * static_cast<uint64_t>(top_down ? y : height - 1 - y)];
    uint32_t* out = &img.pixels[static_cast<size_t>(y) * static_cast<size_t>(width)];
    for (int32_t x = 0; x < width; ++x) {
      uint32_t c = 0;
      switch (bpp) {
        case 32: c = Le32(row + x * 4) & 0xFFFFFF; break;
        // Bytes come blue, green, red, so blue lands in the low byte as 0x00RRGGBB expects.
        case 24: c = row[x * 3] | row[x * 3 + 1] << 8 | row[x * 3 + 2] << 16; break;
        default: {
          // Within a byte the leftmost pixel sits in the high bits: at 4 bits, x = 3 reads byte 1
          // with shift (2 - 1 - 1) * 4 = 0, its low nibble.
          const int per_byte = 8 / bpp;
          const uint8_t byte = row[x / per_byte];
          const int shift = (per_byte - 1 - x % per_byte) * bpp;
          const uint32_t index = (byte >> shift) & ((1u << bpp) - 1);
          // An index past a short colour table gives black.
          c = index < palette.size() ? palette[index] : 0;
        }
      }
      out[x] = c;
    }
  }
  return img;
}

namespace {

// base must stay the first member: libjpeg hands back a pointer to it, and OnJpegError casts that
// to the whole struct to reach the jump buffer.
struct JpegError {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// libjpeg expects its error exit never to return; jumping back to the caller's setjmp replaces its
// default of ending the process.
void OnJpegError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}
// Warnings and trace messages are dropped instead of printed.
void OnJpegMessage(j_common_ptr) {}

// The memory libjpeg may hold for a picture's whole-image buffers (the
// coefficients of a progressive or multi-scan JPEG take 2 bytes per sample,
// up to 3 samples per pixel and the padding of the last blocks); beyond it
// the decode fails instead of allocating.
long JpegWorkingMemory(uint64_t max_pixels) {
  // Example: the button budget of 1 << 20 pixels allows 8 MiB plus the fixed 4 MiB, 12 MiB in all.
  // The test below keeps the product from passing LONG_MAX.
  constexpr uint64_t kBytesPerPixel = 8;
  constexpr uint64_t kFixed = 4u << 20;
  constexpr uint64_t kLongMax = static_cast<uint64_t>(LONG_MAX);
  if (max_pixels > (kLongMax - kFixed) / kBytesPerPixel) return LONG_MAX;
  return static_cast<long>(max_pixels * kBytesPerPixel + kFixed);
}

}  // namespace

std::optional<Size> JpegHeaderSize(std::span<const uint8_t> bytes) {
  // jpeg_mem_src takes an unsigned long, 32 bits on Windows, so larger input is refused rather
  // than cut short.
  if (bytes.size() < 4 || bytes.size() > 0x7FFFFFFF) return std::nullopt;
  jpeg_decompress_struct cinfo{};
  JpegError err{};
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = OnJpegError;
  err.base.output_message = OnJpegMessage;
  // setjmp is armed before jpeg_create_decompress, so an error inside creation lands here as well.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return std::nullopt;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  // Sides beyond INT32_MAX are clamped rather than wrapped into negatives.
  const Size size{static_cast<int32_t>(std::min<JDIMENSION>(cinfo.image_width, INT32_MAX)),
                  static_cast<int32_t>(std::min<JDIMENSION>(cinfo.image_height, INT32_MAX))};
  jpeg_destroy_decompress(&cinfo);
  return size;
}

std::optional<Image> DecodeJpeg(std::span<const uint8_t> bytes, uint64_t max_pixels) {
  if (bytes.size() < 4 || bytes.size() > 0x7FFFFFFF) return std::nullopt;
  jpeg_decompress_struct cinfo{};
  JpegError err{};
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = OnJpegError;
  err.base.output_message = OnJpegMessage;
  // Everything that must survive the jump lives outside this frame's locals.
  struct State {
    Image img;
    std::vector<uint8_t> row;
  };
  // Locals changed after setjmp have indeterminate values once longjmp returns; the picture and
  // row live behind this pointer, which never changes, and unique_ptr frees them on either return.
  const auto state = std::make_unique<State>();
  Image* const img = &state->img;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return std::nullopt;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = JpegWorkingMemory(max_pixels);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  // Checked before jpeg_start_decompress, where libjpeg sizes its buffers, so an oversized claim
  // costs no pixel memory.
  if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > static_cast<JDIMENSION>(kMaxSide) ||
      cinfo.image_height > static_cast<JDIMENSION>(kMaxSide) ||
      TooMany(cinfo.image_width, cinfo.image_height, max_pixels)) {
    jpeg_destroy_decompress(&cinfo);
    return std::nullopt;
  }
  // RGB output gives three bytes per pixel, which sizes the row buffer and fixes the packing into
  // 0x00RRGGBB below.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  img->width = static_cast<int32_t>(cinfo.output_width);
  img->height = static_cast<int32_t>(cinfo.output_height);
  img->pixels.resize(static_cast<size_t>(img->width) * static_cast<size_t>(img->height));
  std::vector<uint8_t>& row = state->row;
  row.resize(static_cast<size_t>(cinfo.output_width) * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[1] = {row.data()};
    // output_scanline is taken before the read because the read advances it.
    const JDIMENSION y = cinfo.output_scanline;
    if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) break;
    uint32_t* out = &img->pixels[static_cast<size_t>(y) * static_cast<size_t>(img->width)];
    for (int32_t x = 0; x < img->width; ++x)
      out[x] = static_cast<uint32_t>(row[x * 3]) << 16 | row[x * 3 + 1] << 8 | row[x * 3 + 2];
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  // Moved out of the heap state before unique_ptr frees it.
  return std::move(state->img);
}

std::optional<IconPicture> FirstIconPicture(std::span<const uint8_t> b, uint64_t max_pixels) {
  // The icon directory: reserved 0, type 1 and a nonzero count; its first entry starts at byte 6
  // with width and height, then the data size at 14 and offset at 18.
  if (b.size() < 22 || Le16(&b[0]) != 0 || Le16(&b[2]) != 1 || Le16(&b[4]) == 0) return std::nullopt;
  IconPicture p;
  p.width = b[6] ? b[6] : 256;
  p.height = b[7] ? b[7] : 256;
  p.size = Le32(&b[14]);
  p.offset = Le32(&b[18]);
  // offset is tested first so b.size() - offset cannot wrap; at least 40 bytes guarantees the PNG
  // signature and IHDR fields (bytes 0 to 23), or the bitmap header fields, lie inside data.
  if (p.offset > b.size() || p.size > b.size() - p.offset || p.size < 40) return std::nullopt;
  const std::span<const uint8_t> data = b.subspan(p.offset, p.size);
  static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::equal(std::begin(kPng), std::end(kPng), data.begin())) {
    // The IHDR chunk comes first: length, "IHDR", width and height big-endian.
    auto be32 = [&](size_t at) { return uint32_t(data[at]) << 24 | data[at + 1] << 16 | data[at + 2] << 8 | data[at + 3]; };
    if (std::memcmp(&data[12], "IHDR", 4) != 0) return std::nullopt;
    const uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > uint32_t{kMaxSide} || h > uint32_t{kMaxSide} || TooMany(w, h, max_pixels))
      return std::nullopt;
    // The directory's sizes are returned, not the header's; the header only had to pass the
    // checks.
    return p;
  }
  // A bitmap picture: its header's height counts the colour rows and the mask rows.
  const uint32_t info_size = Le32(&data[0]);
  const auto w = static_cast<int32_t>(Le32(&data[4]));
  const auto h2 = static_cast<int32_t>(Le32(&data[8]));
  const uint16_t bpp = Le16(&data[14]);
  if (info_size < 40 || info_size > data.size() || w <= 0 || w > kMaxSide || h2 <= 0 || h2 > 2 * kMaxSide ||
      (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32))
    return std::nullopt;
  // The stored height counts colour and mask rows: 64 gives 32 visible rows, and 1 halves to 0 and
  // is refused.
  const int32_t h = h2 / 2;
  if (h == 0 || TooMany(w, h, max_pixels)) return std::nullopt;
  uint64_t colours = bpp <= 8 ? Le32(&data[32]) : 0;
  if (bpp <= 8 && (colours == 0 || colours > (1u << bpp))) colours = 1u << bpp;
  const uint64_t colour_stride = (static_cast<uint64_t>(w) * bpp + 31) / 32 * 4;
  const uint64_t mask_stride = (static_cast<uint64_t>(w) + 31) / 32 * 4;
  // Example, 32 x 32 at 4 bits: colour rows (128 + 31) / 32 * 4 = 16 bytes, mask rows 4, so 40 +
  // 16 * 4 + 20 * 32 = 744 bytes must be present.
  const uint64_t needed = info_size + colours * 4 + (colour_stride + mask_stride) * static_cast<uint64_t>(h);
  if (needed > data.size()) return std::nullopt;
  return p;
}

std::vector<uint8_t> EncodeBmp(const Image& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
    return {};
  // Each row is three bytes per pixel rounded up to a multiple of four: width 5 gives 15, then 16.
  const uint64_t wide_stride = (static_cast<uint64_t>(image.width) * 3 + 3) & ~uint64_t{3};
  // Within this bound the file size fits the header's 32-bit field as a positive value, and the
  // 32-bit arithmetic below cannot wrap.
  if (wide_stride * static_cast<uint64_t>(image.height) > 0x7FFFFFFFu - 54) return {};  // beyond a .bmp file
  const auto stride = static_cast<uint32_t>(wide_stride);
  const uint32_t pixel_bytes = stride * static_cast<uint32_t>(image.height);
  std::vector<uint8_t> b;
  b.reserve(54 + pixel_bytes);
  b.push_back('B');
  b.push_back('M');
  // File header: total size, two reserved words, and the pixel offset 54 = 14 + 40; the 40-byte
  // info header follows.
  Put32(b, 54 + pixel_bytes);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, static_cast<uint32_t>(image.width));
  Put32(b, static_cast<uint32_t>(image.height));  // positive: bottom row first
  Put16(b, 1);
  Put16(b, 24);
  Put32(b, 0);  // BI_RGB
  Put32(b, pixel_bytes);
  Put32(b, 2835);  // 72 dpi
  Put32(b, 2835);
  // Zero colours used and important: no colour table follows, so pixels start right at 54.
  Put32(b, 0);
  Put32(b, 0);
  // Rows go out bottom first to match the positive height; each pixel as blue, green, red, the low
  // byte of 0x00RRGGBB first.
  for (int32_t y = image.height - 1; y >= 0; --y) {
    const uint32_t* row = &image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width)];
    for (int32_t x = 0; x < image.width; ++x) {
      b.push_back(static_cast<uint8_t>(row[x]));
      b.push_back(static_cast<uint8_t>(row[x] >> 8));
      b.push_back(static_cast<uint8_t>(row[x] >> 16));
    }
    // Zero padding brings each row up to stride.
    b.resize(b.size() + (stride - static_cast<uint32_t>(image.width) * 3), 0);
  }
  return b;
}

}  // namespace runvex::skins
