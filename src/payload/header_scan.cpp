#include "payload/header_scan.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/little_endian.h"
#include "payload/container_format.h"

namespace runvex::payload {
namespace {

using base::Get32;

constexpr size_t kChecked = kHeaderSize - 8;  // bytes the header checksum covers
constexpr size_t kChunk = 1 << 16;


// 3^(kChecked - 1) modulo 2^32: the weight of a window's first byte.
constexpr uint32_t FirstByteWeight() {
  uint32_t w = 1;
  for (size_t i = 1; i < kChecked; ++i) w *= 3u;
  return w;
}

}  // namespace

std::optional<uint64_t> FindHeaderAfter(ByteSource& src, uint64_t after) {
  const uint64_t size = src.Size();
  if (after >= size || size - after - 1 < kHeaderSize) return std::nullopt;
  constexpr uint32_t kWeight = FirstByteWeight();
  std::vector<uint8_t> buf(kChunk + kHeaderSize);
  uint64_t base = after + 1;  // file offset of buf[0]
  size_t have = src.ReadAt(base, buf.data(), static_cast<size_t>(std::min<uint64_t>(buf.size(), size - base)));
  if (have < kHeaderSize) return std::nullopt;
  // The checksum of the window of kChecked bytes starting at buf[i].
  uint32_t h = RollingChecksum(std::span<const uint8_t>(buf.data(), kChecked));
  size_t i = 0;
  for (;;) {
    for (; i + kHeaderSize <= have; ++i) {
      const uint8_t* p = buf.data() + i;
      if (Get32(p) == kMagic && Get32(p + kHeaderSize - 4) == kHeaderMagic2 && Get32(p + kChecked) == h)
        return base + i;
      h = (h - p[0] * kWeight) * 3u + p[kChecked];
    }
    // Fewer than a header's bytes are left in the buffer: keep them and read on.
    const uint64_t next = base + have;
    if (next >= size) return std::nullopt;
    const size_t keep = have - i;
    std::memmove(buf.data(), buf.data() + i, keep);
    base += i;
    i = 0;
    const size_t want = static_cast<size_t>(std::min<uint64_t>(buf.size() - keep, size - next));
    const size_t got = src.ReadAt(next, buf.data() + keep, want);
    if (got == 0) return std::nullopt;
    have = keep + got;
  }
}

}  // namespace runvex::payload
