// The version the control reports. Testers choose it as text such as
// "7", "7,0,19,0" or "7.0.19.0"; FlashVersion answers major << 16 | minor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace runvex::standin {

struct FlashVersion {
  int major = 8, minor = 0, release = 0, build = 0;
  uint32_t Number() const { return (static_cast<uint32_t>(major) << 16) | static_cast<uint32_t>(minor & 0xFFFF); }
  // "8,0,0,0"
  std::string Text() const;
};

// Nothing for text that is not one to four numbers separated by "," or ".",
// or whose major number is outside 1 to 99.
std::optional<FlashVersion> ParseFlashVersion(std::string_view text);

}  // namespace runvex::standin
