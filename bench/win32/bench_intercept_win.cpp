// Time of one entry-point scan of 3.3 MB under Windows (or Wine): the region
// map from VirtualQuery, one compare per byte offset. Three layouts:
//  - "flash module": 3,300,000 bytes from the loaded Flash control's base,
//    whatever lies there (the module, gaps, other images), with the pass's
//    targets shifted so that nothing matches and the whole range is walked;
//  - "readable block": 3.3 MB of committed, readable memory of random bytes;
//  - "holes": the same with every fourth 64 KiB block without access.
// Prints the best and the median of the runs in milliseconds.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "intercept/import_patcher_win.h"
#include "intercept/real_entries_win.h"

using namespace runvex::intercept;

namespace {

constexpr uint32_t kScanLength = 3'300'000;
constexpr int kRuns = 25;

double Now() {
  static LARGE_INTEGER freq = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  ::QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(freq.QuadPart);
}

// The first pass's targets with their values moved off every real entry
// point (high 16 bits kept, so the quick filter sees realistic values).
ScanTargets MissingTargets() {
  ScanTargets t;
  for (Api api : Passes()[0].functions) {
    const uint32_t real = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Real().Get(api)));
    if (real) t.Add(real ^ 0x5A5A, 0);
  }
  return t;
}

void Report(const char* name, uint64_t start, const ScanTargets& targets) {
  PatchOptions options;
  options.engine_image_base = reinterpret_cast<uintptr_t>(::GetModuleHandleA(nullptr));
  std::vector<double> times;
  uint32_t count = 0;
  for (int i = 0; i < kRuns; ++i) {
    const double t0 = Now();
    count = PatchRange(start, kScanLength, targets, 15, options);
    times.push_back(Now() - t0);
  }
  std::sort(times.begin(), times.end());
  std::printf("%-16s 3.3 MB scan: best %.2f ms, median %.2f ms (%u slots rewritten, %d runs)\n", name, times.front(),
              times[times.size() / 2], count, kRuns);
}

}  // namespace

int main() {
  if (!ResolveRealEntries(1)) {
    std::printf("system libraries incomplete\n");
    return 1;
  }
  const ScanTargets targets = MissingTargets();

  HMODULE flash = ::LoadLibraryA("Flash.ocx");
  if (flash) Report("flash module", reinterpret_cast<uintptr_t>(flash), targets);
  else std::printf("flash module     (Flash.ocx not found beside the program)\n");

  const size_t size = (kScanLength + 0xFFFF) & ~size_t{0xFFFF};
  auto* block = static_cast<uint8_t*>(::VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  std::mt19937 rng(7);
  for (size_t i = 0; i < size; i += 4) {
    const uint32_t v = rng();
    std::memcpy(block + i, &v, 4);
  }
  Report("readable block", reinterpret_cast<uintptr_t>(block), targets);
  for (size_t at = 0; at + 0x10000 <= size; at += 0x40000) {
    DWORD old;
    ::VirtualProtect(block + at, 0x10000, PAGE_NOACCESS, &old);
  }
  Report("holes", reinterpret_cast<uintptr_t>(block), targets);
  ::VirtualFree(block, 0, MEM_RELEASE);
  return 0;
}
