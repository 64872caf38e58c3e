// The name index of the virtual file store: from a name (ASCII letters
// compared without case) to the index of the one entry holding it, in about
// one memory access for a table of any size. An open-addressing table with
// linear probing; each 32-byte slot holds the name's 32-bit hash, the entry
// index, the entry's read position and, for names of up to 19 bytes, the
// upper-cased name itself. A lookup of such a name reads one slot and never
// the entries, and rewinding the position on an open writes the same slot.
// Longer names are confirmed on the entry through a callback.
//
// Entry indexes are dense, 0 to size() - 1, as in the store: an entry is
// appended with the next index, and removing one moves every later index
// down by one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace runvex::files {

class NameIndex {
 public:
  static constexpr std::size_t kInlineName = 19;

  // The hash of a name with its ASCII letters upper-cased.
  static std::uint32_t Hash(std::string_view name) noexcept;

  // The index of the entry named `name` (whose hash is `hash`). For names
  // longer than kInlineName, `matches_long(index)` confirms the name on the
  // entry.
  template <typename MatchesLong>
  std::optional<std::uint32_t> Find(std::uint32_t hash, std::string_view name, MatchesLong&& matches_long) const {
    const std::size_t slot = FindSlot(hash, name, matches_long);
    if (slot == kNoSlot) return std::nullopt;
    return slots_[slot].entry;
  }

  // Find, and the entry's read position becomes 0.
  template <typename MatchesLong>
  std::optional<std::uint32_t> FindAndRewind(std::uint32_t hash, std::string_view name, MatchesLong&& matches_long) {
    const std::size_t slot = FindSlot(hash, name, matches_long);
    if (slot == kNoSlot) return std::nullopt;
    slots_[slot].position = 0;
    return slots_[slot].entry;
  }

  // The read position of entry `index` (below size()).
  std::int32_t& Position(std::uint32_t index) { return slots_[slot_of_[index]].position; }

  // Makes room for `count` entries; may throw std::bad_alloc, changing
  // nothing that can be observed.
  void Reserve(std::size_t count);
  // A new entry with index size() and position 0; room must be reserved.
  void Append(std::uint32_t hash, std::string_view name) noexcept;
  // Entry `index` takes a new name (whose hash is `new_hash`); its position
  // stays.
  void Rename(std::uint32_t index, std::uint32_t new_hash, std::string_view new_name) noexcept;
  // Entry `index` leaves; every later index moves down by one. Linear in the
  // table size.
  void Remove(std::uint32_t index) noexcept;

  std::size_t size() const { return slot_of_.size(); }

 private:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
  static constexpr std::size_t kNoSlot = ~std::size_t{0};
  static constexpr std::uint8_t kLongName = 0xFF;
  struct alignas(32) Slot {
    std::uint32_t hash = 0;
    std::uint32_t entry = kEmpty;
    std::int32_t position = 0;
    std::uint8_t length = 0;     // kLongName: the name is not held here
    char key[kInlineName] = {};  // the upper-cased name
  };
  static_assert(sizeof(Slot) == 32);

  static bool SameUpper(const char* key, std::string_view name) noexcept;
  static void SetName(Slot& slot, std::string_view name) noexcept;

  template <typename MatchesLong>
  std::size_t FindSlot(std::uint32_t hash, std::string_view name, MatchesLong& matches_long) const {
    if (slot_of_.empty()) return kNoSlot;
    const bool held_here = name.size() <= kInlineName;
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.entry == kEmpty) return kNoSlot;
      if (slot.hash != hash) continue;
      if (held_here ? slot.length == name.size() && SameUpper(slot.key, name)
                    : slot.length == kLongName && matches_long(slot.entry)) {
        return i;
      }
    }
  }
  // Puts a slot into the first free place of its probe run.
  void Place(const Slot& slot) noexcept;
  // Empties a place, moving later slots of the probe run back into it.
  void Unlink(std::size_t hole) noexcept;

  std::vector<Slot> slots_;             // a power of two long, at most half full
  std::vector<std::uint32_t> slot_of_;  // entry index -> its slot
  std::size_t mask_ = 0;
};

}  // namespace runvex::files
