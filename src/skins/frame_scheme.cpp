/*
 * Reads and writes the ".bsk" container: a signature, a version, the frame section as one
 * length-prefixed block, then up to twelve button slots, each a name block and a data block.
 * Reader walks one span with a cursor and hands out 32-bit values and blocks; each of its calls
 * returns nothing rather than reading past the end. Reading takes host byte order through memcpy,
 * while writing emits least significant bytes first through shifts.
 */
#include "skins/frame_scheme.h"

#include <cstring>

namespace runvex::skins {
namespace {

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> b) : b_(b) {}
  // pos_ never exceeds the span's size, so this subtraction cannot wrap; a failed read leaves the
  // cursor where it was.
  std::optional<uint32_t> U32() {
    if (b_.size() - pos_ < 4) return std::nullopt;
    uint32_t v;
    std::memcpy(&v, b_.data() + pos_, 4);
    pos_ += 4;
    return v;
  }
  std::optional<std::span<const uint8_t>> Bytes(uint32_t n) {
    if (b_.size() - pos_ < n) return std::nullopt;
    auto s = b_.subspan(pos_, n);
    pos_ += n;
    return s;
  }
  // A block is a 32-bit length and that many bytes; a length beyond what remains fails, with the
  // cursor already past the length word.
  std::optional<std::span<const uint8_t>> Block() {
    auto n = U32();
    if (!n) return std::nullopt;
    return Bytes(*n);
  }
  std::span<const uint8_t> Rest() { return b_.subspan(pos_); }

 private:
  std::span<const uint8_t> b_;
  size_t pos_ = 0;
};

}  // namespace

BskScheme ParseBsk(std::span<const uint8_t> bytes) {
  Reader r(bytes);
  const auto sig = r.U32();
  if (!sig || *sig != kBskSignature) throw FrameSchemeError("Invalid signature");
  const auto version = r.U32();
  if (!version || *version < 2) throw FrameSchemeError("Invalid file version");
  const auto frame = r.Block();
  if (!frame) throw FrameSchemeError("Frame scheme is cut off inside its frame section");
  BskScheme s;
  s.frame_section.assign(frame->begin(), frame->end());
  for (auto& slot : s.slots) {
    const auto name = r.Block();
    if (!name) break;  // the remaining slots keep no picture
    // A zero-length name is followed by no data block, which is how WriteBsk writes an empty slot,
    // as a single 0.
    if (name->empty()) continue;
    const auto data = r.Block();
    if (!data) break;
    slot = SlotImage{std::string(name->begin(), name->end()), std::vector<uint8_t>(data->begin(), data->end())};
  }
  return s;
}

std::vector<uint8_t> WriteBsk(std::span<const uint8_t> frame_section,
                              const std::array<std::optional<SlotImage>, 12>& slots) {
  std::vector<uint8_t> out;
  // Writes the low 32 bits of x, least significant byte first.
  const auto put32 = [&out](size_t x) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(x >> shift));
  };
  const auto put_block = [&](std::span<const uint8_t> b) {
    put32(b.size());
    out.insert(out.end(), b.begin(), b.end());
  };
  put32(kBskSignature);
  put32(2);
  put_block(frame_section);
  for (const auto& slot : slots) {
    // A slot without a class name is read back as empty, data or not.
    if (!slot || slot->class_name.empty()) {
      put32(0);
      continue;
    }
    put_block(std::span(reinterpret_cast<const uint8_t*>(slot->class_name.data()), slot->class_name.size()));
    put_block(slot->data);
  }
  return out;
}

std::optional<SlotImage> ParseButtonStream(std::span<const uint8_t> bytes) {
  Reader r(bytes);
  const auto name = r.Block();
  if (!name) return std::nullopt;
  // Everything after the name is the image data, without a length of its own; empty data is
  // allowed.
  const auto rest = r.Rest();
  return SlotImage{std::string(name->begin(), name->end()), std::vector<uint8_t>(rest.begin(), rest.end())};
}

}  // namespace runvex::skins
