// The start-up password's hash, computed with the engine's linear
// congruential generator so that it matches the hash stored at build time.
#pragma once

#include <cstdint>
#include <string>

namespace runvex::payload {

// s = s * 134775813 + 1 (mod 2^32); Next(n) = high 32 bits of s * n.
class EngineRandom {
 public:
  explicit EngineRandom(uint32_t seed) : seed_(seed) {}
  uint32_t Next(uint32_t n) {
    seed_ = seed_ * 134775813u + 1u;
    return static_cast<uint32_t>((static_cast<uint64_t>(seed_) * n) >> 32);
  }

 private:
  uint32_t seed_;
};

// Text the password dialog returns for Cancel.
inline const std::string kPasswordCancelMarker = "\x01" "CanCel" "\x0E";

// Removes leading and trailing blanks and control characters (bytes <= 32).
std::string TrimControl(const std::string& text);

// The hash of the entered text (trimmed first).
uint32_t PasswordHash(const std::string& text);

}  // namespace runvex::payload
