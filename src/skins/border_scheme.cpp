/*
 * Reads and writes a border scheme: a magic word, one length-prefixed block per frame picture,
 * then the transparent colour, the tolerance and a one-byte flag, all little-endian. ContentOf
 * sorts each block into an empty picture, a bare bitmap file, or an 8-byte header whose second
 * word marks what follows as JPEG or bitmap. Cursor gives bounds-checked reads. ReadBorderScheme
 * decodes the pictures against one pixel budget shared by all of them and returns an error text,
 * or nothing on success. WriteBorderScheme lays out each block so that ContentOf reads back the
 * same kind.
 */
#include "skins/border_scheme.h"

#include <algorithm>
#include <cstring>

namespace runvex::skins {
namespace {

// p[3] is widened to 32 bits before its shift so that bit 31 is not set through a signed int. The
// bytes 01 02 03 04 give 0x04030201.
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

void Put32(std::vector<uint8_t>& v, uint32_t x) {
  // Lowest byte first, the order Le32 reads.
  for (int shift = 0; shift < 32; shift += 8) v.push_back(static_cast<uint8_t>(x >> shift));
}

// The header's second word equals this for JPEG; any other value means bitmap.
constexpr uint32_t kJpegBlockKind = 2;

// The picture file inside a block and what it is; nothing for a block that
// is neither an empty picture nor a picture file.
struct BlockContent {
  PictureFormat format = PictureFormat::kEmpty;
  std::span<const uint8_t> file;
};

std::optional<BlockContent> ContentOf(std::span<const uint8_t> block) {
  // Any all-zero block of 8 bytes or fewer, the zero-length block included, is an empty picture.
  if (block.size() <= 8 && std::all_of(block.begin(), block.end(), [](uint8_t b) { return b == 0; }))
    return BlockContent{};
  // A nonzero first word means the block has no header and the whole block is the file.
  if (block.size() >= 4 && Le32(block.data()) != 0) return BlockContent{PictureFormat::kBitmap, block};
  // A zero first word needs the full 8-byte header; 00 00 00 00 05 is unreadable.
  if (block.size() < 8) return std::nullopt;
  const std::span<const uint8_t> file = block.subspan(8);
  // A header with nothing after it, such as 0 then 2, is an empty picture.
  if (file.empty()) return BlockContent{};
  return BlockContent{Le32(block.data() + 4) == kJpegBlockKind ? PictureFormat::kJpeg : PictureFormat::kBitmap, file};
}

class Cursor {
 public:
  explicit Cursor(std::span<const uint8_t> b) : b_(b) {}
  std::optional<uint32_t> U32() {
    // pos_ never passes the size, so the subtraction cannot wrap.
    if (b_.size() - pos_ < 4) return std::nullopt;
    const uint32_t v = Le32(b_.data() + pos_);
    pos_ += 4;
    return v;
  }
  std::optional<uint8_t> Byte() {
    if (pos_ == b_.size()) return std::nullopt;
    return b_[pos_++];
  }
  std::optional<std::span<const uint8_t>> Bytes(uint32_t n) {
    // Compares against what remains, so a claimed length such as 0xFFFFFFFF fails without
    // overflowing.
    if (b_.size() - pos_ < n) return std::nullopt;
    const auto s = b_.subspan(pos_, n);
    pos_ += n;
    return s;
  }
  size_t Left() const { return b_.size() - pos_; }

 private:
  std::span<const uint8_t> b_;
  size_t pos_ = 0;
};

std::string Named(int index) { return std::string("picture ") + kFramePictureNames[index]; }

}  // namespace

std::optional<std::string> ReadBorderScheme(std::span<const uint8_t> bytes, BorderScheme& into,
                                            std::array<PictureFormat, kFramePictureCount>* formats) {
  Cursor in(bytes);
  const auto magic = in.U32();
  if (!magic || *magic != kBorderSchemeMagic) return std::string(kBadBorderSchemeFormat);

  // The pixels the pictures read so far hold; each picture's claim is
  // checked on its header against what is left before it is decoded.
  uint64_t used = 0;
  for (int i = 0; i < kFramePictureCount; ++i) {
    const auto length = in.U32();
    if (!length) return "Border scheme is cut off before " + Named(i);
    // Captured before Bytes advances, for the error text.
    const size_t left = in.Left();
    const auto block = in.Bytes(*length);
    if (!block) {
      return "Border scheme is cut off inside " + Named(i) + ": it claims " + std::to_string(*length) +
             " bytes, " + std::to_string(left) + " remain";
    }
    const auto content = ContentOf(*block);
    const std::string not_readable = "Border scheme " + Named(i) + " is not a readable picture";
    if (!content) return not_readable;
    Image picture;
    if (content->format != PictureFormat::kEmpty) {
      const bool jpeg = content->format == PictureFormat::kJpeg;
      // Only the header is read here, so an oversized picture is refused before any decoding.
      const auto claim = jpeg ? JpegHeaderSize(content->file) : BmpHeaderSize(content->file);
      if (!claim || claim->width <= 0 || claim->height <= 0) return not_readable + (jpeg ? " (JPEG)" : " (bitmap)");
      // Both sides are positive by now and below 2^31, so their product fits in 64 bits.
      const uint64_t pixels = uint64_t(uint32_t(claim->width)) * uint32_t(claim->height);
      // Written as claim against budget left instead of used + claim. With 100 pixels used, a 10 x
      // 20 claim needs at least 200 left.
      if (pixels > kMaxSchemePixels - used) {
        return "Border scheme " + Named(i) + " claims " + std::to_string(claim->width) + " x " +
               std::to_string(claim->height) + " pixels, more than the " + std::to_string(kMaxSchemePixels) +
               " a scheme's pictures may hold together";
      }
      // The decoder gets the remaining budget too, since the decoded picture need not match its
      // header.
      auto decoded = jpeg ? DecodeJpeg(content->file, kMaxSchemePixels - used)
                          : DecodeBmp(content->file, kMaxSchemePixels - used);
      if (!decoded) return not_readable + (jpeg ? " (JPEG)" : " (bitmap)");
      picture = std::move(*decoded);
      // The budget is charged by the decoded picture's pixels, not by the header's claim.
      used += static_cast<uint64_t>(picture.pixels.size());
    }
    // Empty slots get a default Image, so every slot is replaced. On an error, the pictures before
    // the failing one are already replaced.
    into.pictures[i] = std::move(picture);
    if (formats) (*formats)[i] = content->format;
  }

  const auto colour = in.U32();
  if (!colour) return std::string("Border scheme is cut off before TransparentColor");
  // Read as signed: 0xFFFFFFFF becomes -1.
  into.transparent_colour = static_cast<int32_t>(*colour);
  const auto tolerance = in.U32();
  if (!tolerance) return std::string("Border scheme is cut off before TransparentColorTolerance");
  into.tolerance = static_cast<int32_t>(*tolerance);
  const auto transparent = in.Byte();
  if (!transparent) return std::string("Border scheme is cut off before Transparent");
  // Any nonzero byte means true; bytes after the flag are ignored.
  into.transparent = *transparent != 0;
  return std::nullopt;
}

std::vector<uint8_t> WriteBorderScheme(const BorderSchemeFiles& files) {
  std::vector<uint8_t> out;
  Put32(out, kBorderSchemeMagic);
  for (const SchemePictureFile& p : files.pictures) {
    if (p.bytes.empty()) {
      // Length 8 with two zero words, which ContentOf reads as an empty picture.
      Put32(out, 8);
      Put32(out, 0);
      Put32(out, 0);
    } else if (p.jpeg) {
      // A zero first word then the JPEG kind, so the file after the header reads as JPEG.
      Put32(out, static_cast<uint32_t>(8 + p.bytes.size()));
      Put32(out, 0);
      Put32(out, kJpegBlockKind);
      out.insert(out.end(), p.bytes.begin(), p.bytes.end());
    } else if (p.bytes.size() >= 4 && Le32(p.bytes.data()) != 0) {
      // A file with a nonzero first word goes bare, since ContentOf takes such a block whole.
      Put32(out, static_cast<uint32_t>(p.bytes.size()));
      out.insert(out.end(), p.bytes.begin(), p.bytes.end());
    } else {
      // Bytes that could pass for a block header keep one, so that they
      // read back as the same (unreadable) bitmap rather than as something else.
      Put32(out, static_cast<uint32_t>(8 + p.bytes.size()));
      Put32(out, 0);
      // Kind 1 is not the JPEG kind, so 00 00 00 00 AA reads back as a bitmap file of those five
      // bytes.
      Put32(out, 1);
      out.insert(out.end(), p.bytes.begin(), p.bytes.end());
    }
  }
  // Cast to unsigned and back on reading, so negative values return unchanged.
  Put32(out, static_cast<uint32_t>(files.transparent_colour));
  Put32(out, static_cast<uint32_t>(files.tolerance));
  out.push_back(files.transparent ? 1 : 0);
  return out;
}

}  // namespace runvex::skins
