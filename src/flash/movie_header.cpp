/*
 * Parses a Flash movie's header. The signature, version and little-endian length come from the
 * plain bytes. For a 'C' movie the rest is inflated, up to 64 bytes, before the frame rectangle,
 * rate, count and first tag are read. Each read returns as soon as the bytes run out, keeping the
 * fields already filled.
 */
#include "flash/movie_header.h"

#include <zlib.h>

#include <optional>
#include <vector>

namespace runvex::flash {
namespace {

// Most-significant-bit-first reader over a byte span.
class BitReader {
 public:
  explicit BitReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  std::optional<uint32_t> Bits(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      if (bit_ / 8 >= bytes_.size()) return std::nullopt;
      // Bits are taken from the high end of each byte, so multi-byte fields come out big-endian
      // and the caller swaps the little-endian ones.
      v = (v << 1) | ((bytes_[bit_ / 8] >> (7 - bit_ % 8)) & 1u);
      ++bit_;
    }
    return v;
  }
  std::optional<int32_t> SignedBits(int n) {
    auto v = Bits(n);
    if (!v || n == 0) return v ? std::optional<int32_t>(0) : std::nullopt;
    const uint32_t sign = 1u << (n - 1);
    // Sign extension: for n = 4 and bits 1110 (14), sign is 8, 14 ^ 8 = 6 and 6 - 8 = -2.
    return static_cast<int32_t>((*v ^ sign) - sign);
  }
  // Rounds up to the next whole byte, for example 5 + 4 * 15 = 65 bits becomes 72.
  void Align() { bit_ = (bit_ + 7) / 8 * 8; }
  size_t BytePos() const { return bit_ / 8; }

 private:
  std::span<const uint8_t> bytes_;
  size_t bit_ = 0;
};

uint32_t Swap32(uint32_t v) { return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24); }
uint16_t Swap16(uint32_t v) { return static_cast<uint16_t>(((v >> 8) & 0xFF) | ((v & 0xFF) << 8)); }

// Inflates at most `limit` bytes: the header fields need only the start.
std::vector<uint8_t> InflatePrefix(std::span<const uint8_t> in, size_t limit) {
  std::vector<uint8_t> out(limit);
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return {};
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  inflate(&zs, Z_SYNC_FLUSH);
  // The buffer keeps only what inflate produced, so a short or damaged stream gives fewer bytes
  // and the reads below stop early.
  out.resize(out.size() - zs.avail_out);
  inflateEnd(&zs);
  return out;
}

}  // namespace

MovieHeader ReadMovieHeader(std::span<const uint8_t> movie) {
  MovieHeader h;
  BitReader head(movie);
  const auto sig = head.Bits(8), w = head.Bits(8), s = head.Bits(8);
  if (!sig || !w || !s || (*sig != 'F' && *sig != 'C') || *w != 'W' || *s != 'S') return h;
  h.signature = static_cast<char>(*sig);
  const auto version = head.Bits(8);
  if (!version) return h;
  h.version = static_cast<uint8_t>(*version);
  const auto length = head.Bits(32);
  if (!length) return h;
  h.file_length = Swap32(*length);

  // The rest: plain, or through the inflater for a compressed movie. The
  // fields after the length fit well inside the first 64 bytes.
  std::vector<uint8_t> inflated;
  // Reading the 32-bit length succeeded, so at least 8 bytes exist and subspan(8) is in range.
  std::span<const uint8_t> rest = movie.subspan(8);
  if (h.signature == 'C') {
    inflated = InflatePrefix(rest, 64);
    rest = inflated;
  }
  BitReader r(rest);
  const auto nbits = r.Bits(5);
  if (!nbits) return h;
  const int n = static_cast<int>(*nbits);
  int32_t* fields[] = {&h.xmin, &h.xmax, &h.ymin, &h.ymax};
  for (int32_t* f : fields) {
    const auto v = r.SignedBits(n);
    if (!v) return h;
    *f = *v;
  }
  r.Align();
  const auto rate = r.Bits(16);
  if (!rate) return h;
  // The 8.8 rate is stored little-endian: bytes 00 0C read as 0x000C and swap to 0x0C00, which
  // FrameRate turns into 12.
  h.frame_rate_8_8 = Swap16(*rate);
  const auto count = r.Bits(16);
  if (!count) return h;
  h.frame_count = Swap16(*count);
  // The tag header is compared as read, unswapped, so 0x4302 is the file bytes 43 02.
  const auto tag = r.Bits(16);
  if (!tag || *tag != 0x4302) return h;  // SetBackgroundColor, length 3
  const auto rgb = r.Bits(24);
  // The three colour bytes read big-endian give the 0xRRGGBB value directly.
  if (rgb) h.background_rgb = *rgb;
  return h;
}

}  // namespace runvex::flash
