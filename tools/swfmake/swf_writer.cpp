/*
 * Serialises SWF values into a growing byte vector. It also sizes signed and unsigned bit fields
 * for callers that must write a field width before the values. Byte writes realign first, so a
 * partly filled byte left by bit-field writes is closed off with zero padding. Multi-byte values
 * are built from U8 calls, low byte first, and Rect combines the width helper with the bit-field
 * writes.
 */
#include "swfmake/swf_writer.h"

#include <algorithm>
#include <cstring>

namespace runvex::swf {

// The smallest n with -2^(n-1) <= value <= 2^(n-1) - 1. For example, 5 and -8 both need 4 bits,
// and 0 needs 1.
int SignedBits(int64_t value) {
  int bits = 1;
  while (bits < 64) {
    const int64_t lo = -(int64_t{1} << (bits - 1));
    const int64_t hi = (int64_t{1} << (bits - 1)) - 1;
    if (value >= lo && value <= hi) break;
    ++bits;
  }
  return bits;
}

// The position of the highest set bit: 5 needs 3 bits.
int UnsignedBits(uint64_t value) {
  int bits = 0;
  while (value != 0) {
    ++bits;
    value >>= 1;
  }
  return bits;
}

void SwfWriter::U8(uint32_t value) {
  Align();
  bytes_.push_back(static_cast<uint8_t>(value));
}

void SwfWriter::U16(uint32_t value) {
  U8(value & 0xFF);
  U8((value >> 8) & 0xFF);
}

void SwfWriter::U32(uint32_t value) {
  U16(value & 0xFFFF);
  U16(value >> 16);
}

void SwfWriter::F32(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  U32(bits);
}

void SwfWriter::PushDouble(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  U32(static_cast<uint32_t>(bits >> 32));
  U32(static_cast<uint32_t>(bits));
}

void SwfWriter::String(std::string_view text) {
  Align();
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  bytes_.push_back(0);
}

void SwfWriter::Bytes(std::span<const uint8_t> bytes) {
  Align();
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void SwfWriter::UB(int bits, uint32_t value) {
  for (int i = bits - 1; i >= 0; --i) {
    // A new zero byte is started when aligned, and bits are set from its top bit down.
    if (bit_pos_ == 0) bytes_.push_back(0);
    if ((value >> i) & 1u) bytes_.back() |= static_cast<uint8_t>(0x80u >> bit_pos_);
    bit_pos_ = (bit_pos_ + 1) % 8;
  }
}

void SwfWriter::SB(int bits, int32_t value) {
  // Masking keeps only the low `bits` of the two's complement value, so -2 in 3 bits is written as
  // 110.
  const uint32_t mask = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1u);
  UB(bits, static_cast<uint32_t>(value) & mask);
}

void SwfWriter::Align() { bit_pos_ = 0; }

void SwfWriter::Rect(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax) {
  Align();
  // All four fields share the width of the widest value.
  const int bits = std::max({SignedBits(xmin), SignedBits(xmax), SignedBits(ymin), SignedBits(ymax)});
  UB(5, static_cast<uint32_t>(bits));
  SB(bits, xmin);
  SB(bits, xmax);
  SB(bits, ymin);
  SB(bits, ymax);
  // Realigning at the end pads the last byte, so whatever follows starts on a byte boundary.
  Align();
}

}  // namespace runvex::swf
