// Integer arithmetic on values that may take any 32-bit value, such as the
// fields of the configuration record: worked out in 64 bits and brought back
// into 32 bits saturated, so that an extreme value places a window far away
// instead of wrapping round to the other side.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace runvex {

inline constexpr int32_t Saturated(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

inline constexpr int32_t SatAdd(int32_t a, int32_t b) { return Saturated(int64_t{a} + b); }
inline constexpr int32_t SatSub(int32_t a, int32_t b) { return Saturated(int64_t{a} - b); }
inline constexpr int32_t SatMul(int32_t a, int32_t b) { return Saturated(int64_t{a} * b); }

}  // namespace runvex
