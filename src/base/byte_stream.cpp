/*
 * Memory-backed ends of the byte interfaces: a span that is read at offsets, and a vector that
 * grows by appending.
 */
#include "base/byte_stream.h"

#include <algorithm>
#include <cstring>

namespace runvex {

size_t MemorySource::ReadAt(uint64_t offset, void* buffer, size_t count) {
  if (offset >= bytes_.size()) return 0;
  // The count is clipped to what is left. With 10 bytes, offset 8 and count 5, 2 bytes are copied.
  const size_t n = static_cast<size_t>(std::min<uint64_t>(count, bytes_.size() - offset));
  std::memcpy(buffer, bytes_.data() + offset, n);
  return n;
}

void MemoryStream::Write(const void* data, size_t count) {
  if (count == 0) return;
  const auto* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + count);
}

void MemoryStream::Reserve(uint64_t bytes) {
  // Reserves only when the space after the current bytes exceeds the capacity and fits the vector;
  // otherwise the hint is ignored.
  const uint64_t want = bytes_.size() + bytes;
  if (want > bytes_.capacity() && want <= bytes_.max_size())
    bytes_.reserve(static_cast<size_t>(want));
}

}  // namespace runvex
