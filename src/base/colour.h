// Colour values as the configuration record stores them: 0x00BBGGRR, or a
// system colour when the high bit is set (the index of the system colour in
// the low byte). Header-only so that portable code can resolve them with a
// stand-in for the system's colour table.
#pragma once

#include <cstdint>

namespace runvex {

inline bool IsSystemColour(int32_t value) { return (static_cast<uint32_t>(value) & 0x80000000u) != 0; }

// The 0x00BBGGRR value of `value`; `system_colour(index)` answers system
// colours (GetSysColor in the Win32 shell). Bits above the blue byte of a
// plain colour are not part of it and are dropped.
template <typename SystemColour>
uint32_t ResolveColour(int32_t value, SystemColour&& system_colour) {
  const auto v = static_cast<uint32_t>(value);
  if (IsSystemColour(value)) return static_cast<uint32_t>(system_colour(static_cast<int>(v & 0xFFu))) & 0x00FFFFFFu;
  return v & 0x00FFFFFFu;
}

}  // namespace runvex
