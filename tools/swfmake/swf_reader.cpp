/*
 * Reads SWF values from a byte span with one cursor: pos_ is the next unread byte, and bit_pos_
 * counts the bits already taken from the byte before it. Every byte-level read first realigns, so
 * the rest of a partly used byte from bit-field reads is skipped. Multi-byte integers and doubles
 * are built from smaller reads, so each gets the same bounds check. Any overrun throws SwfError
 * with the offset reached.
 */
#include "swfmake/swf_reader.h"

#include <cstring>

#include "swfmake/swf_error.h"

namespace runvex::swf {

void SwfReader::PastEnd() const { throw SwfError("data ends early (at byte " + std::to_string(pos_) + ")"); }

uint8_t SwfReader::U8() {
  Align();
  if (pos_ >= bytes_.size()) PastEnd();
  return bytes_[pos_++];
}

uint16_t SwfReader::U16() {
  // The low byte is read in its own statement. Within a single expression, the order of the two U8
  // calls would be unspecified.
  const uint16_t lo = U8();
  return static_cast<uint16_t>(lo | U8() << 8);
}

uint32_t SwfReader::U32() {
  const uint32_t lo = U16();
  return lo | uint32_t{U16()} << 16;
}

float SwfReader::F32() {
  const uint32_t bits = U32();
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

double SwfReader::PushDouble() {
  // The high 32-bit half comes first, each half little-endian, matching SwfWriter::PushDouble.
  const uint64_t high = U32();
  const uint64_t bits = high << 32 | U32();
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string SwfReader::String() {
  Align();
  std::string out;
  for (;;) {
    if (pos_ >= bytes_.size()) throw SwfError("string has no terminating NUL");
    const uint8_t c = bytes_[pos_++];
    if (c == 0) return out;
    out.push_back(static_cast<char>(c));
  }
}

std::span<const uint8_t> SwfReader::Bytes(size_t count) {
  Align();
  if (count > Remaining()) PastEnd();
  const auto out = bytes_.subspan(pos_, count);
  pos_ += count;
  return out;
}

uint32_t SwfReader::UB(int bits) {
  uint32_t value = 0;
  for (int i = 0; i < bits; ++i) {
    // When aligned, the next byte is taken and pos_ moves past it. Later bits come from
    // bytes_[pos_ - 1].
    if (bit_pos_ == 0) {
      if (pos_ >= bytes_.size()) PastEnd();
      ++pos_;
    }
    value = value << 1 | ((bytes_[pos_ - 1] >> (7 - bit_pos_)) & 1u);
    bit_pos_ = (bit_pos_ + 1) % 8;
  }
  return value;
}

int32_t SwfReader::SB(int bits) {
  const uint32_t raw = UB(bits);
  if (bits == 0 || bits >= 32) return static_cast<int32_t>(raw);
  const uint32_t sign = 1u << (bits - 1);
  // Sign extension: in 3 bits, raw 6 (binary 110) gives (6 ^ 4) - 4 = -2.
  return static_cast<int32_t>((raw ^ sign) - sign);
}

}  // namespace runvex::swf
