// Layout of the appended payload container: file entry headers of 796 bytes,
// session trailers of 220 bytes, the rolling checksum that protects both, and
// the rule that picks raw or zlib storage for an entry's data.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace runvex::payload {

inline constexpr uint32_t kMagic = 0x6A4A61A3;
inline constexpr uint32_t kHeaderMagic2 = 0x8CF9BF0D;
inline constexpr uint32_t kTrailerRelative = 0x8CF9BF0C;  // first-entry offset relative to the trailer
inline constexpr uint32_t kTrailerAbsolute = 0x8CF9BF0D;  // first-entry offset is a file offset
inline constexpr size_t kHeaderSize = 796;
inline constexpr size_t kTrailerSize = 220;
inline constexpr uint32_t kRawLimit = 108;  // items up to this size are stored raw
inline constexpr size_t kBlockSize = 65536;
inline constexpr size_t kMaxSessionName = 63;
inline constexpr size_t kMaxShortString = 255;

// h = h * 3 + b over every byte, modulo 2^32.
uint32_t RollingChecksum(std::span<const uint8_t> bytes, uint32_t h = 0);

inline bool StoredCompressed(uint32_t uncompressed_size) { return uncompressed_size > kRawLimit; }

struct EntryHeader {
  std::string name;
  std::string folder;
  std::string tag;
  uint32_t uncompressed_size = 0;
  uint32_t stored_size = 0;
  uint64_t file_time = 0;  // FILETIME, 0 for items built in memory
};

enum class OffsetKind { kRelative, kAbsolute };

struct SessionTrailer {
  int32_t first_entry_offset = 0;
  uint32_t entries_length = 0;
  uint32_t entry_count = 0;
  uint32_t total_uncompressed = 0;
  // Absent when the stored length byte exceeds the 63 characters the area holds.
  std::optional<std::string> session_name;
  OffsetKind offset_kind = OffsetKind::kRelative;
  // Informational areas written by the packaging side, never read by the engine.
  std::string creator, key, user;
};

using HeaderBytes = std::array<uint8_t, kHeaderSize>;
using TrailerBytes = std::array<uint8_t, kTrailerSize>;

// Decoding checks magics and checksum; nullopt means "not a valid header/trailer".
std::optional<EntryHeader> DecodeHeader(std::span<const uint8_t, kHeaderSize> bytes);
std::optional<SessionTrailer> DecodeTrailer(std::span<const uint8_t, kTrailerSize> bytes);

// Encoding expects texts that fit their areas (the writer checks them first).
HeaderBytes EncodeHeader(const EntryHeader& header);
TrailerBytes EncodeTrailer(const SessionTrailer& trailer);

// A stored file name the reader may create on disk: one plain name part (no
// folder, drive, "..", device name, trailing dot or space, reserved
// character). Anything else could write outside the extraction folder.
bool IsSafeEntryName(const std::string& name);

}  // namespace runvex::payload
