#include "files/name_index.h"

#include <algorithm>

#include "base/ascii_case.h"

namespace runvex::files {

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

bool NameIndex::SameUpper(const char* key, std::string_view name) noexcept {
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (key[i] != base::AsciiUpper(name[i])) return false;
  }
  return true;
}

void NameIndex::SetName(Slot& slot, std::string_view name) noexcept {
  std::fill(std::begin(slot.key), std::end(slot.key), '\0');
  if (name.size() > kInlineName) {
    slot.length = kLongName;
    return;
  }
  slot.length = static_cast<std::uint8_t>(name.size());
  for (std::size_t k = 0; k < name.size(); ++k) slot.key[k] = base::AsciiUpper(name[k]);
}

void NameIndex::Reserve(std::size_t count) {
  if (count > slot_of_.capacity()) slot_of_.reserve(std::max(count, slot_of_.capacity() * 2));
  std::size_t wanted = slots_.empty() ? 16 : slots_.size();
  while (wanted < count * 2) wanted *= 2;
  if (wanted == slots_.size()) return;
  std::vector<Slot> grown(wanted);  // the last allocation; nothing changed yet
  slots_.swap(grown);
  mask_ = wanted - 1;
  for (const Slot& slot : grown) {
    if (slot.entry != kEmpty) Place(slot);
  }
}

void NameIndex::Place(const Slot& slot) noexcept {
  std::size_t i = slot.hash & mask_;
  while (slots_[i].entry != kEmpty) i = (i + 1) & mask_;
  slots_[i] = slot;
  slot_of_[slot.entry] = static_cast<std::uint32_t>(i);
}

void NameIndex::Unlink(std::size_t hole) noexcept {
  // Backward-shift deletion: a later slot of the probe run moves into the
  // hole unless its home position lies cyclically after the hole.
  for (std::size_t next = (hole + 1) & mask_; slots_[next].entry != kEmpty; next = (next + 1) & mask_) {
    const std::size_t home = slots_[next].hash & mask_;
    const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
    if (stays) continue;
    slots_[hole] = slots_[next];
    slot_of_[slots_[hole].entry] = static_cast<std::uint32_t>(hole);
    hole = next;
  }
  slots_[hole] = Slot{};
}

void NameIndex::Append(std::uint32_t hash, std::string_view name) noexcept {
  Slot slot;
  slot.hash = hash;
  slot.entry = static_cast<std::uint32_t>(slot_of_.size());
  SetName(slot, name);
  slot_of_.push_back(0);  // room reserved: cannot fail
  Place(slot);
}

void NameIndex::Rename(std::uint32_t index, std::uint32_t new_hash, std::string_view new_name) noexcept {
  const std::size_t at = slot_of_[index];
  Slot slot = slots_[at];
  Unlink(at);
  slot.hash = new_hash;
  SetName(slot, new_name);
  Place(slot);
}

void NameIndex::Remove(std::uint32_t index) noexcept {
  Unlink(slot_of_[index]);
  slot_of_.erase(slot_of_.begin() + index);
  if (index == slot_of_.size()) return;  // the last entry: nothing moves
  for (Slot& slot : slots_) {
    // kEmpty is the largest value and must stay as it is.
    slot.entry -= static_cast<std::uint32_t>(slot.entry > index && slot.entry != kEmpty);
  }
}

}  // namespace runvex::files
