// The name index of the virtual file store: from a name (ASCII letters
// compared without case) to the index of the one entry holding it, in about
// one memory access for a table of any size. An open-addressing table with
// linear probing; each 32-byte slot holds the name's 32-bit hash, the entry
// index and, for names of up to 23 bytes, the upper-cased name itself, so a
// lookup of such a name reads one slot and never the entries. Longer names
// are confirmed on the entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace runvex::intercept {

class NameIndex {
 public:
  static constexpr std::size_t kInlineName = 23;

  // The hash of a name with its ASCII letters upper-cased.
  static std::uint32_t Hash(std::string_view name) noexcept;

  // The index of the entry named `name` (whose hash is `hash`). For names
  // longer than kInlineName, `matches_long(index)` confirms the name on the
  // entry.
  template <typename MatchesLong>
  std::optional<std::uint32_t> Find(std::uint32_t hash, std::string_view name, MatchesLong&& matches_long) const {
    if (slots_.empty()) return std::nullopt;
    const bool held_inline = name.size() <= kInlineName;
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.entry == kEmpty) return std::nullopt;
      if (slot.hash != hash) continue;
      if (held_inline ? slot.length == name.size() && SameUpper(slot.key, name)
                      : slot.length == kLongName && matches_long(slot.entry)) {
        return slot.entry;
      }
    }
  }

  // Makes room for `count` names; may throw std::bad_alloc, changing nothing.
  void Reserve(std::size_t count);
  // Adds a name; room must have been reserved. Cannot fail.
  void Insert(std::uint32_t hash, std::uint32_t index, std::string_view name) noexcept;
  // Removes the slot of `index`, whose name has `hash`.
  void Erase(std::uint32_t hash, std::uint32_t index) noexcept;
  // After the entry at `removed` left the store: every index above it moves
  // down by one. One pass over the table.
  void ShiftDownAbove(std::uint32_t removed) noexcept;

  std::size_t size() const { return count_; }

 private:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
  static constexpr std::uint8_t kLongName = 0xFF;
  struct alignas(32) Slot {
    std::uint32_t hash = 0;
    std::uint32_t entry = kEmpty;
    std::uint8_t length = 0;  // kLongName: not held here
    char key[kInlineName] = {};  // the upper-cased name
  };
  static_assert(sizeof(Slot) == 32);

  static bool SameUpper(const char* key, std::string_view name) noexcept;

  std::vector<Slot> slots_;  // a power of two long, at most half full
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

}  // namespace runvex::intercept
