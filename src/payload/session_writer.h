// Writes one payload session: entry headers with their data (raw up to 108
// bytes, zlib above) and the session trailer with a relative or absolute
// offset of the first entry.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "base/byte_stream.h"
#include "payload/container_format.h"

namespace runvex::payload {

struct SessionInfo {
  std::string name;  // at most 63 characters
  OffsetKind offset_kind = OffsetKind::kRelative;
  std::string creator, key, user;
};

class SessionWriter {
 public:
  // `out` receives the session; its first byte lands at file offset `base_offset`.
  SessionWriter(ByteSink& out, uint64_t base_offset) : out_(out), base_(base_offset), pos_(base_offset) {}

  // Adds one entry; `meta` gives name, folder, tag and file time (sizes are
  // computed). Throws PayloadError for texts or sizes the format cannot hold.
  // `progress`, when given, hears how many of the data's bytes are packed,
  // every mebibyte and at the end.
  void Add(const EntryHeader& meta, std::span<const uint8_t> data,
           const std::function<void(uint64_t packed)>& progress = {});

  // Writes the trailer; returns the file offset just past it.
  uint64_t Finish(const SessionInfo& info);

  uint32_t EntryCount() const { return count_; }
  // The sum of the entries' uncompressed sizes so far.
  uint64_t TotalUncompressed() const { return total_; }

 private:
  ByteSink& out_;
  uint64_t base_;
  uint64_t pos_;
  uint32_t count_ = 0;
  uint64_t total_ = 0;
};

// Throws PayloadError when a text does not fit its short-string area.
void CheckShortText(const std::string& what, const std::string& text, size_t limit);

}  // namespace runvex::payload
