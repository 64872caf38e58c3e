// Reads SWF's data types from a block of bytes: little-endian integers,
// NUL-terminated strings and bit fields packed most-significant bit first.
// Every read is bounds-checked; running past the end throws SwfError.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace runvex::swf {

class SwfReader {
 public:
  explicit SwfReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  uint8_t U8();
  uint16_t U16();
  int16_t S16() { return static_cast<int16_t>(U16()); }
  uint32_t U32();
  float F32();
  double PushDouble();
  std::string String();
  std::span<const uint8_t> Bytes(size_t count);

  uint32_t UB(int bits);
  int32_t SB(int bits);
  void Align() { bit_pos_ = 0; }

  size_t Position() const { return pos_; }
  size_t Remaining() const { return bytes_.size() - pos_; }
  bool AtEnd() const { return pos_ >= bytes_.size(); }

 private:
  [[noreturn]] void PastEnd() const;

  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
  int bit_pos_ = 0;  // bits already taken from bytes_[pos_ - 1]; 0 when aligned
};

}  // namespace runvex::swf
