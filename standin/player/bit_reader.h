// Bounded reader over the bytes of a movie: little-endian integers,
// NUL-terminated strings and bit fields packed most-significant bit first.
// Every read checks the remaining length; running past the end throws
// MalformedMovie, which the callers turn into a skipped tag or action.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace runvex::standin {

struct MalformedMovie : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class BitReader {
 public:
  explicit BitReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  uint8_t U8();
  uint16_t U16();
  int16_t S16() { return static_cast<int16_t>(U16()); }
  uint32_t U32();
  float F32();
  // The 8-byte double of the Push action: the high 32-bit word comes first.
  double PushDouble();
  // Up to the next NUL, which is consumed; a string without NUL is malformed.
  std::string String();
  std::span<const uint8_t> Bytes(size_t count);
  void Skip(size_t count) { Bytes(count); }

  uint32_t UB(int bits);
  int32_t SB(int bits);
  // Signed 16.16 fixed point.
  double FB(int bits) { return SB(bits) / 65536.0; }
  void Align() { bit_pos_ = 0; }

  size_t Position() const { return pos_; }
  size_t Remaining() const { return bytes_.size() - pos_; }
  bool AtEnd() const { return pos_ >= bytes_.size(); }

 private:
  [[noreturn]] static void PastEnd();

  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
  int bit_pos_ = 0;  // bits already taken from bytes_[pos_ - 1]; 0 when aligned
};

}  // namespace runvex::standin
