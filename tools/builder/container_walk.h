// A walk over every payload session of a file, from its end towards its
// start, that reports each trailer and entry header as found and every fault
// on the way. `list` prints the walk; `verify` also inflates every entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_stream.h"
#include "payload/container_format.h"
#include "payload/pe_layout.h"

namespace runvex::builder {

struct EntryReport {
  uint64_t offset = 0;  // of the entry header
  bool header_valid = false;
  payload::EntryHeader header;  // meaningful when header_valid
  bool compressed = false;
  bool data_checked = false;    // the data was inflated (or read) and had the right size
};

struct SessionReport {
  uint64_t trailer_offset = 0;
  payload::SessionTrailer trailer;
  int64_t first_entry = 0;  // file offset the trailer points at
  std::vector<EntryReport> entries;
};

struct ContainerReport {
  uint64_t file_size = 0;
  uint64_t container_end = 0;  // where the container ends: the file's end, or its certificate table
  uint64_t foreign_tail = 0;   // bytes between the last trailer and the container's end
  std::optional<payload::FileRange> certificate_table;  // a signed file's Authenticode signature
  uint64_t leading_bytes = 0;  // bytes before the first session (the engine image)
  std::vector<SessionReport> sessions;  // last session first
  std::vector<std::string> faults;      // anything that makes the file unsound
  std::vector<std::string> notes;       // oddities the engine does not mind
  bool Sound() const { return faults.empty() && !sessions.empty(); }
};

// `check_data` inflates every compressed entry (and reads every raw one) and
// checks that it gives exactly the uncompressed size.
ContainerReport WalkContainer(ByteSource& source, bool check_data);

}  // namespace runvex::builder
