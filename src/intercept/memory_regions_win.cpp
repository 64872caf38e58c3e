/*
 * Answers questions about process memory from VirtualQuery's regions. Query turns one answer into
 * a span and its base protection. RangeHas walks a range span by span, so a range costs one query
 * per region it touches.
 */
#include "intercept/memory_regions_win.h"

#include <windows.h>

namespace runvex::intercept {
namespace {

constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                            PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
constexpr DWORD kWritable = PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
constexpr uint64_t kPage = 4096;
// One past the highest address a pointer can hold.
constexpr uint64_t kAddressLimit = sizeof(void*) >= 8 ? ~uint64_t{0} : uint64_t{1} << 32;

struct RegionInfo {
  uint64_t start = 0;
  uint64_t end = 0;
  DWORD protect = 0;  // 0 when not committed or not accessible at all
};

// An address below the limit that VirtualQuery cannot answer is reported unreadable up to the
// address limit, so a caller's walk ends in one step; at or above the limit, the span is one page.
RegionInfo Query(uint64_t address) {
  MEMORY_BASIC_INFORMATION info{};
  if (address >= kAddressLimit ||
      ::VirtualQuery(reinterpret_cast<const void*>(static_cast<uintptr_t>(address)), &info, sizeof info) == 0) {
    // Beyond what the process can address: nothing more is readable.
    const uint64_t page = address & ~(kPage - 1);
    return {page, kAddressLimit > address ? kAddressLimit : page + kPage, 0};
  }
  RegionInfo r;
  r.start = reinterpret_cast<uintptr_t>(info.BaseAddress);
  r.end = r.start + info.RegionSize;
  // Forces the span past the address, so a walk built on Query always advances.
  if (r.end <= address) r.end = (address & ~(kPage - 1)) + kPage;
  // Masking with 0xFF keeps the base protection and drops modifier bits such as PAGE_NOCACHE;
  // guarded and no-access pages have already been rejected.
  if (info.State == MEM_COMMIT && !(info.Protect & (PAGE_GUARD | PAGE_NOACCESS))) r.protect = info.Protect & 0xFF;
  return r;
}

bool RangeHas(const void* address, size_t size, DWORD wanted) {
  if (!address) return false;
  uint64_t at = reinterpret_cast<uintptr_t>(address);
  const uint64_t end = at + size;
  // Each span ends past `at`, so the loop terminates; one span lacking the wanted access fails the
  // whole range.
  while (at < end) {
    const RegionInfo r = Query(at);
    if (!(r.protect & wanted)) return false;
    at = r.end;
  }
  return true;
}

}  // namespace

MemoryRegion QueryRegion(uint64_t address) {
  const RegionInfo r = Query(address);
  return {r.start, r.end, (r.protect & kReadable) != 0};
}

bool RangeReadable(const void* address, size_t size) { return RangeHas(address, size, kReadable); }
bool RangeWritable(const void* address, size_t size) { return RangeHas(address, size, kWritable); }

}  // namespace runvex::intercept
