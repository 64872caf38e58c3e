// The first-entry search as the payload reader once made it: a fresh
// 796-byte read at every magic found, and 3 bytes back when none is in the
// buffer. Quadratic on hostile bytes; kept as the reference the one-pass
// search is compared with (unit test) and measured against (benchmark).
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>

#include "base/byte_stream.h"
#include "payload/container_format.h"

namespace runvex::test {

inline constexpr uint8_t kMagicBytes[4] = {0xA3, 0x61, 0x4A, 0x6A};

inline std::optional<uint64_t> ResyncByRereading(ByteSource& src, uint64_t pos) {
  const uint64_t size = src.Size();
  payload::HeaderBytes buf;
  size_t n = src.ReadAt(pos, buf.data(), buf.size());
  for (;;) {
    const uint8_t* from = buf.data() + std::min<size_t>(n, 1);
    const uint8_t* stop = buf.data() + n;
    const uint8_t* hit = std::search(from, stop, std::begin(kMagicBytes), std::end(kMagicBytes));
    const uint64_t next = hit != stop ? pos + static_cast<size_t>(hit - buf.data()) : n > 3 ? pos + n - 3 : pos + n;
    if (next <= pos || size == 0 || next >= size - 1) return std::nullopt;
    pos = next;
    n = src.ReadAt(pos, buf.data(), buf.size());
    if (n == buf.size() && payload::DecodeHeader(buf)) return pos;
  }
}

}  // namespace runvex::test
