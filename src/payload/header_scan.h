// Finding the first valid entry header behind a given offset, for a session
// whose trailer points at bytes that are not a header (data prepended by a
// packer, a shifted container). One pass over the bytes: a sliding window
// carries the header checksum along byte by byte, so every offset costs a
// few operations instead of a fresh 796-byte read and checksum.
#pragma once

#include <cstdint>
#include <optional>

#include "base/byte_stream.h"

namespace runvex::payload {

// The smallest offset q > `after` at which a valid entry header starts (both
// magics, checksum, all 796 bytes inside the source); nothing when there is none.
std::optional<uint64_t> FindHeaderAfter(ByteSource& src, uint64_t after);

}  // namespace runvex::payload
