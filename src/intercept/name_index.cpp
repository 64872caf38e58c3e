#include "intercept/name_index.h"

#include "base/ascii_case.h"

namespace runvex::intercept {

std::uint32_t NameIndex::Hash(std::string_view name) noexcept {
  // FNV-1a over the upper-cased bytes, then a finaliser so that the low bits,
  // which pick the slot, depend on every byte.
  std::uint64_t h = 14695981039346656037ull;
  for (char c : name) {
    h ^= static_cast<unsigned char>(base::AsciiUpper(c));
    h *= 1099511628211ull;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return static_cast<std::uint32_t>(h);
}

void NameIndex::Reserve(std::size_t count) {
  std::size_t wanted = slots_.empty() ? 16 : slots_.size();
  while (wanted < count * 2) wanted *= 2;
  if (wanted == slots_.size()) return;
  std::vector<Slot> grown(wanted);  // the only allocation
  const std::size_t mask = wanted - 1;
  for (const Slot& slot : slots_) {
    if (slot.entry == kEmpty) continue;
    std::size_t i = slot.hash & mask;
    while (grown[i].entry != kEmpty) i = (i + 1) & mask;
    grown[i] = slot;
  }
  slots_.swap(grown);
  mask_ = mask;
}

bool NameIndex::SameUpper(const char* key, std::string_view name) noexcept {
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (key[i] != base::AsciiUpper(name[i])) return false;
  }
  return true;
}

void NameIndex::Insert(std::uint32_t hash, std::uint32_t index, std::string_view name) noexcept {
  std::size_t i = hash & mask_;
  while (slots_[i].entry != kEmpty) i = (i + 1) & mask_;
  Slot& slot = slots_[i];
  slot = Slot{};
  slot.hash = hash;
  slot.entry = index;
  if (name.size() <= kInlineName) {
    slot.length = static_cast<std::uint8_t>(name.size());
    for (std::size_t k = 0; k < name.size(); ++k) slot.key[k] = base::AsciiUpper(name[k]);
  } else {
    slot.length = kLongName;
  }
  ++count_;
}

void NameIndex::Erase(std::uint32_t hash, std::uint32_t index) noexcept {
  if (slots_.empty()) return;
  std::size_t hole = hash & mask_;
  while (slots_[hole].entry != index) {
    if (slots_[hole].entry == kEmpty) return;  // not present
    hole = (hole + 1) & mask_;
  }
  // Backward-shift deletion: later slots of the probe run move into the hole
  // when their home position does not lie cyclically after it.
  for (std::size_t next = (hole + 1) & mask_; slots_[next].entry != kEmpty; next = (next + 1) & mask_) {
    const std::size_t home = slots_[next].hash & mask_;
    const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
    if (stays) continue;
    slots_[hole] = slots_[next];
    hole = next;
  }
  slots_[hole] = Slot{};
  --count_;
}

void NameIndex::ShiftDownAbove(std::uint32_t removed) noexcept {
  if (count_ == 0) return;
  for (Slot& slot : slots_) {
    // kEmpty is the largest value and must stay as it is.
    slot.entry -= static_cast<std::uint32_t>(slot.entry > removed && slot.entry != kEmpty);
  }
}

}  // namespace runvex::intercept
