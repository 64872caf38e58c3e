// Writes SWF's data types: little-endian integers, NUL-terminated strings,
// and bit fields packed most-significant bit first. A byte-sized write first
// realigns to the next byte, as SWF requires after a run of bit fields.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace runvex::swf {

// Bits needed to hold `value` as a signed (two's complement) bit field;
// at least 1.
int SignedBits(int64_t value);
// Bits needed to hold `value` as an unsigned bit field; 0 for 0.
int UnsignedBits(uint64_t value);

class SwfWriter {
 public:
  void U8(uint32_t value);
  void U16(uint32_t value);
  void S16(int32_t value) { U16(static_cast<uint16_t>(value)); }
  void U32(uint32_t value);
  void F32(float value);
  // AVM1's Push double: the two 32-bit halves, high half first, each little-endian.
  void PushDouble(double value);
  // The string's bytes followed by a NUL.
  void String(std::string_view text);
  void Bytes(std::span<const uint8_t> bytes);

  // Bit fields; `bits` from 0 to 32.
  void UB(int bits, uint32_t value);
  void SB(int bits, int32_t value);
  void Align();

  // A RECT: 5-bit field size, then xmin, xmax, ymin, ymax (twips).
  void Rect(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax);

  size_t Size() const { return bytes_.size(); }
  const std::vector<uint8_t>& Data() const { return bytes_; }
  std::vector<uint8_t> Take() {
    Align();
    return std::move(bytes_);
  }

 private:
  std::vector<uint8_t> bytes_;
  int bit_pos_ = 0;  // bits already used in the last byte; 0 when aligned
};

}  // namespace runvex::swf
