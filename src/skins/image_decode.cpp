#include "skins/image_decode.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>

namespace runvex::skins {
namespace {

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

constexpr int32_t kMaxSide = 16384;  // far beyond any caption button

}  // namespace

std::optional<Image> DecodeBmp(std::span<const uint8_t> b) {
  if (b.size() < 14 + 40 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
  const uint32_t pixel_offset = Le32(&b[10]);
  const uint8_t* info = &b[14];
  const uint32_t info_size = Le32(info);
  if (info_size < 40 || 14 + static_cast<uint64_t>(info_size) > b.size()) return std::nullopt;
  const int32_t width = static_cast<int32_t>(Le32(info + 4));
  const int32_t raw_height = static_cast<int32_t>(Le32(info + 8));
  const uint16_t bpp = Le16(info + 14);
  const uint32_t compression = Le32(info + 16);
  uint32_t colors_used = Le32(info + 32);
  if (width <= 0 || width > kMaxSide || raw_height == 0 || raw_height < -kMaxSide || raw_height > kMaxSide)
    return std::nullopt;
  if (compression != 0 && !(compression == 3 && (bpp == 32 || bpp == 16))) return std::nullopt;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return std::nullopt;
  const bool top_down = raw_height < 0;
  const int32_t height = top_down ? -raw_height : raw_height;

  std::vector<uint32_t> palette;
  if (bpp <= 8) {
    if (colors_used == 0 || colors_used > (1u << bpp)) colors_used = 1u << bpp;
    const uint64_t pal_at = 14 + static_cast<uint64_t>(info_size);
    if (pal_at + colors_used * 4ull > b.size()) return std::nullopt;
    for (uint32_t i = 0; i < colors_used; ++i) palette.push_back(Le32(&b[pal_at + i * 4]) & 0xFFFFFF);
  }
  const uint64_t stride = (static_cast<uint64_t>(width) * bpp + 31) / 32 * 4;
  if (pixel_offset > b.size() || stride * static_cast<uint64_t>(height) > b.size() - pixel_offset) return std::nullopt;

  Image img;
  img.width = width;
  img.height = height;
  img.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = &b[pixel_offset + stride * static_cast<uint64_t>(top_down ? y : height - 1 - y)];
    uint32_t* out = &img.pixels[static_cast<size_t>(y) * static_cast<size_t>(width)];
    for (int32_t x = 0; x < width; ++x) {
      uint32_t c = 0;
      switch (bpp) {
        case 32: c = Le32(row + x * 4) & 0xFFFFFF; break;
        case 24: c = row[x * 3] | row[x * 3 + 1] << 8 | row[x * 3 + 2] << 16; break;
        default: {
          const int per_byte = 8 / bpp;
          const uint8_t byte = row[x / per_byte];
          const int shift = (per_byte - 1 - x % per_byte) * bpp;
          const uint32_t index = (byte >> shift) & ((1u << bpp) - 1);
          c = index < palette.size() ? palette[index] : 0;
        }
      }
      out[x] = c;
    }
  }
  return img;
}

namespace {

struct JpegError {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void OnJpegError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}
void OnJpegMessage(j_common_ptr) {}

}  // namespace

std::optional<Image> DecodeJpeg(std::span<const uint8_t> bytes) {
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
  const auto state = std::make_unique<State>();
  Image* const img = &state->img;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return std::nullopt;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > static_cast<JDIMENSION>(kMaxSide) ||
      cinfo.image_height > static_cast<JDIMENSION>(kMaxSide)) {
    jpeg_destroy_decompress(&cinfo);
    return std::nullopt;
  }
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  img->width = static_cast<int32_t>(cinfo.output_width);
  img->height = static_cast<int32_t>(cinfo.output_height);
  img->pixels.resize(static_cast<size_t>(img->width) * static_cast<size_t>(img->height));
  std::vector<uint8_t>& row = state->row;
  row.resize(static_cast<size_t>(cinfo.output_width) * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[1] = {row.data()};
    const JDIMENSION y = cinfo.output_scanline;
    if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) break;
    uint32_t* out = &img->pixels[static_cast<size_t>(y) * static_cast<size_t>(img->width)];
    for (int32_t x = 0; x < img->width; ++x)
      out[x] = static_cast<uint32_t>(row[x * 3]) << 16 | row[x * 3 + 1] << 8 | row[x * 3 + 2];
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return std::move(state->img);
}

}  // namespace runvex::skins
