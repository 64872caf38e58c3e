/*
 * Reads fields from a byte span, with pos_ shared between the byte reads and the bit reads. Each
 * byte-level read first clears bit_pos_, so the unread bits of a partly used byte are dropped.
 * Every read checks the remaining length before touching bytes and throws MalformedMovie through
 * PastEnd.
 */
#include "standin/player/bit_reader.h"

#include <cstring>

namespace runvex::standin {

void BitReader::PastEnd() { throw MalformedMovie("data runs past the end of its record"); }

uint8_t BitReader::U8() {
  bit_pos_ = 0;
  if (pos_ >= bytes_.size()) PastEnd();
  return bytes_[pos_++];
}

uint16_t BitReader::U16() {
  const auto b = Bytes(2);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t BitReader::U32() {
  const auto b = Bytes(4);
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
         (static_cast<uint32_t>(b[3]) << 24);
}

float BitReader::F32() {
  const uint32_t bits = U32();
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

double BitReader::PushDouble() {
  const uint64_t high = U32();
  const uint64_t low = U32();
  // The word read first becomes the upper 32 bits of the double.
  const uint64_t bits = (high << 32) | low;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

std::string BitReader::String() {
  bit_pos_ = 0;
  const uint8_t* start = bytes_.data() + pos_;
  const size_t left = bytes_.size() - pos_;
  // memchr is skipped when nothing is left, and no NUL before the end means the string runs past
  // the record.
  const void* nul = left ? std::memchr(start, 0, left) : nullptr;
  if (!nul) PastEnd();
  const size_t len = static_cast<const uint8_t*>(nul) - start;
  std::string s(reinterpret_cast<const char*>(start), len);
  // The +1 also consumes the NUL.
  pos_ += len + 1;
  return s;
}

std::span<const uint8_t> BitReader::Bytes(size_t count) {
  bit_pos_ = 0;
  // Comparing against the remaining length, and not pos_ + count against the size, keeps a huge
  // count from wrapping around.
  if (count > bytes_.size() - pos_) PastEnd();
  const auto s = bytes_.subspan(pos_, count);
  pos_ += count;
  return s;
}

uint32_t BitReader::UB(int bits) {
  if (bits < 0 || bits > 32) throw MalformedMovie("bit field wider than 32 bits");
  uint32_t v = 0;
  for (int i = 0; i < bits; ++i) {
    // A bit_pos_ of 0 means the next bit starts a new byte: pos_ moves past that byte, and every
    // bit of it is then read from bytes_[pos_ - 1].
    if (bit_pos_ == 0) {
      if (pos_ >= bytes_.size()) PastEnd();
      ++pos_;
    }
    const uint8_t byte = bytes_[pos_ - 1];
    // Most significant bit first: a bit_pos_ of 0 takes bit 7.
    v = (v << 1) | ((byte >> (7 - bit_pos_)) & 1u);
    bit_pos_ = (bit_pos_ + 1) & 7;
  }
  return v;
}

int32_t BitReader::SB(int bits) {
  const uint32_t v = UB(bits);
  if (bits == 0) return 0;
  // Sign extension example: UB(3) gives 0b101, its top bit is set, and OR with ~0b111 yields -3.
  if (bits < 32 && (v & (1u << (bits - 1)))) return static_cast<int32_t>(v | ~((1u << bits) - 1));
  return static_cast<int32_t>(v);
}

}  // namespace runvex::standin
