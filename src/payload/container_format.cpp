/*
 * Encodes and decodes the container's fixed-size entry headers and session trailers as
 * little-endian words and short strings at fixed offsets. A block decodes only when its magic
 * words match and the stored RollingChecksum of the bytes before the checksum slot equals a fresh
 * one; encoding writes every field first and the checksum last, so it covers them.
 */
#include "payload/container_format.h"

#include <algorithm>
#include <cstring>

#include "payload/safe_path.h"

namespace runvex::payload {
namespace {

uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void Put32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// A short string: length byte, then an area of `area` characters.
std::string GetShort(const uint8_t* p, size_t area) {
  // A length byte larger than the area is clamped, so a corrupt 255 in a 23-character area reads
  // 23 characters and never runs past it.
  const size_t n = std::min<size_t>(p[0], area);
  return std::string(reinterpret_cast<const char*>(p + 1), n);
}

void PutShort(uint8_t* p, size_t area, const std::string& s) {
  const size_t n = std::min(s.size(), area);
  p[0] = static_cast<uint8_t>(n);
  std::memcpy(p + 1, s.data(), n);
}

}  // namespace

// Each byte multiplies the running value by 3 and adds the byte, wrapping modulo 2^32. Example:
// bytes {1, 2} from h = 0 give 0*3+1 = 1, then 1*3+2 = 5.
uint32_t RollingChecksum(std::span<const uint8_t> bytes, uint32_t h) {
  for (uint8_t b : bytes) h = h * 3u + b;
  return h;
}

std::optional<EntryHeader> DecodeHeader(std::span<const uint8_t, kHeaderSize> b) {
  const uint8_t* p = b.data();
  if (Get32(p) != kMagic || Get32(p + 792) != kHeaderMagic2) return std::nullopt;
  if (Get32(p + 788) != RollingChecksum(b.first(788))) return std::nullopt;
  EntryHeader h;
  h.name = GetShort(p + 4, 255);
  h.folder = GetShort(p + 260, 255);
  h.tag = GetShort(p + 516, 255);
  h.uncompressed_size = Get32(p + 772);
  h.stored_size = Get32(p + 776);
  h.file_time = static_cast<uint64_t>(Get32(p + 780)) | static_cast<uint64_t>(Get32(p + 784)) << 32;
  return h;
}

std::optional<SessionTrailer> DecodeTrailer(std::span<const uint8_t, kTrailerSize> b) {
  const uint8_t* p = b.data();
  const uint32_t magic2 = Get32(p + 216);
  if (Get32(p) != kMagic || (magic2 != kTrailerRelative && magic2 != kTrailerAbsolute)) return std::nullopt;
  if (Get32(p + 212) != RollingChecksum(b.first(212))) return std::nullopt;
  SessionTrailer t;
  t.first_entry_offset = static_cast<int32_t>(Get32(p + 4));
  t.entries_length = Get32(p + 8);
  t.entry_count = Get32(p + 12);
  t.total_uncompressed = Get32(p + 20);
  // A session name whose length byte exceeds kMaxSessionName is not read at all, unlike the other
  // strings, which are clamped.
  if (p[88] <= kMaxSessionName) t.session_name = GetShort(p + 88, kMaxSessionName);
  t.offset_kind = magic2 == kTrailerRelative ? OffsetKind::kRelative : OffsetKind::kAbsolute;
  t.creator = GetShort(p + 24, 63);
  t.key = GetShort(p + 152, 23);
  t.user = GetShort(p + 176, 35);
  return t;
}

HeaderBytes EncodeHeader(const EntryHeader& h) {
  HeaderBytes b{};
  uint8_t* p = b.data();
  Put32(p, kMagic);
  PutShort(p + 4, 255, h.name);
  PutShort(p + 260, 255, h.folder);
  PutShort(p + 516, 255, h.tag);
  Put32(p + 772, h.uncompressed_size);
  Put32(p + 776, h.stored_size);
  Put32(p + 780, static_cast<uint32_t>(h.file_time));
  Put32(p + 784, static_cast<uint32_t>(h.file_time >> 32));
  // The checksum covers only the bytes before its slot; the second magic is written after it,
  // outside the summed range, as DecodeHeader checks.
  Put32(p + 788, RollingChecksum(std::span<const uint8_t>(b).first(788)));
  Put32(p + 792, kHeaderMagic2);
  return b;
}

TrailerBytes EncodeTrailer(const SessionTrailer& t) {
  TrailerBytes b{};
  uint8_t* p = b.data();
  Put32(p, kMagic);
  Put32(p + 4, static_cast<uint32_t>(t.first_entry_offset));
  Put32(p + 8, t.entries_length);
  Put32(p + 12, t.entry_count);
  Put32(p + 20, t.total_uncompressed);
  // Packaging information sits in the areas the engine does not read.
  PutShort(p + 24, 63, t.creator);
  // An absent session name is written with length 0, so it decodes back as an empty name, not as
  // absent.
  PutShort(p + 88, kMaxSessionName, t.session_name.value_or(""));
  PutShort(p + 152, 23, t.key);
  PutShort(p + 176, 35, t.user);
  Put32(p + 212, RollingChecksum(std::span<const uint8_t>(b).first(212)));
  Put32(p + 216, t.offset_kind == OffsetKind::kRelative ? kTrailerRelative : kTrailerAbsolute);
  return b;
}

bool IsSafeEntryName(const std::string& name) { return !NamePartProblem(name).has_value(); }

}  // namespace runvex::payload
