// The search for a session's first entry header behind bytes that are not
// one, over hostile data (a false magic every 4 bytes, no header at all),
// against one plain read pass of the same bytes through the same source.
// The ratio stays flat from 1 to 16 MiB: the search is linear. The search
// that reread 796 bytes at every magic is shown at 1 MiB for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "base/byte_stream.h"
#include "first_header_reference.h"
#include "median_reporter.h"
#include "payload/container_format.h"
#include "payload/header_scan.h"

using namespace runvex;
using namespace runvex::payload;

namespace {

using test::kMagicBytes;
using test::ResyncByRereading;

const std::vector<uint8_t>& Hostile(size_t mib) {
  static std::map<size_t, std::vector<uint8_t>> cache;
  std::vector<uint8_t>& v = cache[mib];
  if (v.empty()) {
    v.resize(mib << 20);
    for (size_t i = 0; i < v.size(); ++i) v[i] = kMagicBytes[i % 4];
  }
  return v;
}

void BM_FindHeaderAfter(benchmark::State& state) {
  MemorySource src(Hostile(static_cast<size_t>(state.range(0))));
  for (auto _ : state) {
    auto found = FindHeaderAfter(src, 0);
    if (found) state.SkipWithError("found a header in hostile data");
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * src.Size()));
}

// The baseline: the same bytes read once in 64 KiB blocks and summed.
void BM_ReadPass(benchmark::State& state) {
  MemorySource src(Hostile(static_cast<size_t>(state.range(0))));
  std::vector<uint8_t> block(1 << 16);
  for (auto _ : state) {
    uint32_t sum = 0;
    for (uint64_t at = 0; at < src.Size(); at += block.size()) {
      const size_t n = src.ReadAt(at, block.data(), block.size());
      for (size_t i = 0; i < n; ++i) sum += block[i];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * src.Size()));
}

void BM_RereadingSearch(benchmark::State& state) {
  MemorySource src(Hostile(static_cast<size_t>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(ResyncByRereading(src, 0));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * src.Size()));
}

}  // namespace

BENCHMARK(BM_FindHeaderAfter)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPass)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RereadingSearch)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (int mib : {1, 4, 16}) {
    const std::string arg = "/" + std::to_string(mib);
    const double scan = reporter.Nanoseconds("BM_FindHeaderAfter" + arg), read = reporter.Nanoseconds("BM_ReadPass" + arg);
    if (scan > 0 && read > 0)
      std::printf("first-header search over %2d MiB of false magics: %.3f ms, read pass %.3f ms, ratio %.2f\n", mib,
                  scan / 1e6, read / 1e6, scan / read);
  }
  const double old = reporter.Nanoseconds("BM_RereadingSearch/1"), scan = reporter.Nanoseconds("BM_FindHeaderAfter/1");
  if (old > 0 && scan > 0) std::printf("rereading search over 1 MiB: %.3f ms, %.0f times the one-pass search\n", old / 1e6, old / scan);
  return 0;
}
