// Helpers the interception tests share: pages of fresh memory with a
// protection chosen page by page, and the import slots of a loaded module.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "intercept/import_patcher_win.h"
#include "intercept/real_entries_win.h"

namespace runvex::intercept {

// Page size the helpers assume: Pages allocates, offsets and protects in whole multiples of it.
inline constexpr size_t kPage = 4096;

// Cuts a pointer to 32 bits so it compares directly with the 32-bit values held in import slots;
// the result is exact only where addresses fit in 32 bits, as in a 32-bit process.
inline uint32_t Addr(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
inline uint32_t RealOf(Api api) { return Addr(Real().Get(api)); }
// Indexes the replacement table by the Api enumerator's numeric value, so the table's entries must
// be in the enumeration's order.
inline uint32_t ReplacementOf(Api api) { return ReplacementAddresses()[static_cast<size_t>(api)]; }

// Pages of fresh memory whose protection a test chooses page by page.
class Pages {
 public:
  // Commits count pages read-write in one reservation and fills every byte with a fixed non-zero
  // value, so bytes a test never wrote do not read as zero.
  explicit Pages(size_t count) : count_(count) {
    base_ = static_cast<uint8_t*>(::VirtualAlloc(nullptr, count * kPage, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    std::memset(base_, 0x5A, count * kPage);
  }
  // MEM_RELEASE requires a size of 0 and frees the whole reservation made in the constructor.
  ~Pages() { ::VirtualFree(base_, 0, MEM_RELEASE); }
  uint8_t* base() const { return base_; }
  HMODULE module() const { return reinterpret_cast<HMODULE>(base_); }
  uint32_t size() const { return static_cast<uint32_t>(count_ * kPage); }
  // Put and At go through memcpy, so an offset needs no 4-byte alignment.
  void Put(size_t offset, uint32_t v) { std::memcpy(base_ + offset, &v, 4); }
  uint32_t At(size_t offset) const {
    uint32_t v;
    std::memcpy(&v, base_ + offset, 4);
    return v;
  }
  // ASSERT_TRUE needs a void function; on failure it returns from this helper only and records a
  // fatal failure for the calling test.
  void Protect(size_t page, DWORD protect) {
    DWORD old;
    ASSERT_TRUE(::VirtualProtect(base_ + page * kPage, kPage, protect, &old));
  }
  // info starts zeroed, so if the query fails the protection reported is 0.
  DWORD ProtectionOf(size_t page) const {
    MEMORY_BASIC_INFORMATION info{};
    ::VirtualQuery(base_ + page * kPage, &info, sizeof info);
    return info.Protect;
  }

 private:
  uint8_t* base_;
  size_t count_;
};

// Every import slot of `module` imported by name, with that name.
inline std::vector<std::pair<std::string, const uint32_t*>> ImportSlots(HMODULE module) {
  std::vector<std::pair<std::string, const uint32_t*>> slots;
  const auto* base = reinterpret_cast<const uint8_t*>(module);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  // Descriptors are read until one with a zero Name, which ends the import table.
  for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
    // OriginalFirstThunk lists the names and FirstThunk the slots the loader fills, one entry each
    // at the same index, so the two are walked in step.
    const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA32*>(base + d->OriginalFirstThunk);
    const auto* slot = reinterpret_cast<const uint32_t*>(base + d->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slot) {
      // Ordinal imports have no name and are skipped, but the loop's increment still moves both
      // pointers; with an ordinal at index 2, the name at index 3 stays paired with slot 3.
      if (names->u1.Ordinal & IMAGE_ORDINAL_FLAG32) continue;
      const auto* by_name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      slots.emplace_back(reinterpret_cast<const char*>(by_name->Name), slot);
    }
  }
  return slots;
}

}  // namespace runvex::intercept
