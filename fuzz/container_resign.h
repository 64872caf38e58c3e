// For the container fuzz targets: mutated bytes get their header and trailer
// checksums made right again, so that the reader goes past its first checks
// and into the entries.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "base/little_endian.h"
#include "payload/container_format.h"

namespace runvex::fuzz {

inline void Resign(std::vector<uint8_t>& v) {
  using namespace runvex::payload;
  for (size_t i = 0; i + kHeaderSize <= v.size(); ++i) {
    if (base::Get32(&v[i]) == kMagic && base::Get32(&v[i + 792]) == kHeaderMagic2) {
      const uint32_t sum = RollingChecksum(std::span<const uint8_t>(v).subspan(i, 788));
      std::memcpy(&v[i + 788], &sum, 4);
    }
  }
  if (v.size() >= kTrailerSize) {
    const size_t t = v.size() - kTrailerSize;
    const uint32_t sum = RollingChecksum(std::span<const uint8_t>(v).subspan(t, 212));
    std::memcpy(&v[t + 212], &sum, 4);
  }
}

}  // namespace runvex::fuzz
