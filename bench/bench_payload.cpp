// Extraction throughput against zlib's own inflate of the same stream, and
// the cost of the backward trailer search over foreign data.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>

#include "base/engine_ids.h"
#include "bench_data.h"
#include "payload/container_format.h"
#include "payload/exe_appender.h"

using namespace runvex;
using namespace runvex::payload;

namespace {

// 64 << 20 = 67,108,864 bytes.
constexpr size_t kItemSize = 64u << 20;

const std::vector<uint8_t>& Item() {
  static const std::vector<uint8_t> item = bench::CompressibleBytes(kItemSize);
  return item;
}

// Built on first use and kept, so the 64 MiB compression happens outside every timing.
const std::vector<uint8_t>& Container() {
  static const std::vector<uint8_t> file = bench::ContainerWith(Item());
  return file;
}

// The zlib stream of the item inside the container.
std::span<const uint8_t> StoredStream() {
  // The session starts right after the 64 KiB engine image that ContainerWith writes; this offset
  // must match that size.
  const auto& f = Container();
  const size_t start = 64 * 1024;
  uint32_t stored;
  // Takes the 4 bytes at 776 into the header, in host byte order, as the stream's length.
  std::memcpy(&stored, &f[start + 776], 4);
  return std::span<const uint8_t>(f).subspan(start + kHeaderSize, stored);
}

void BM_ZlibUncompress64MiB(benchmark::State& state) {
  auto stream = StoredStream();
  std::vector<uint8_t> out(kItemSize);
  for (auto _ : state) {
    // Reset in every iteration because uncompress overwrites it with the count it wrote. Anything
    // but exactly kItemSize counts as a failure.
    uLongf n = out.size();
    if (uncompress(out.data(), &n, stream.data(), stream.size()) != Z_OK || n != kItemSize)
      state.SkipWithError("uncompress failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kItemSize));
}

// A fresh sink and appender in each iteration, so the size check sees exactly one extraction.
void BM_ExtractToMemory64MiB(benchmark::State& state) {
  MemorySource src(Container(), "bench.exe");
  for (auto _ : state) {
    MemoryStream sink;
    TLoxExeAppender r;
    r.SetSource(&src);
    // Sends every extracted file into the sink instead of a file.
    r.OnExtractFile = [&](TLoxExeAppender& a, std::string&, std::string&, bool&) { a.TargetStream = &sink; };
    r.ExtractSession(ids::kSessionName);
    if (sink.Bytes().size() != kItemSize) state.SkipWithError("short extraction");
    benchmark::DoNotOptimize(sink.Bytes().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kItemSize));
}

void BM_ExtractToFile64MiB(benchmark::State& state) {
  MemorySource src(Container(), "bench.exe");
  // The process id in the folder name keeps concurrent runs apart.
  const std::string dir = (std::filesystem::temp_directory_path() / ("runvex-bench-" + std::to_string(::getpid())))
                              .string();
  std::filesystem::create_directories(dir);
  for (auto _ : state) {
    TLoxExeAppender r;
    r.SetSource(&src);
    r.ExtractPath = dir;
    r.ExtractSession(ids::kSessionName);
    // Freeing the previous copy's pages is the file system's cost, not ours.
    state.PauseTiming();
    std::filesystem::remove(dir + "/big.bin");
    state.ResumeTiming();
  }
  std::filesystem::remove_all(dir);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kItemSize));
}

// The trailer sits behind MaxSearchBytes - 1 bytes of foreign data: the
// longest search that still succeeds.
void BM_TrailerSearchAcrossMaxSearchBytes(benchmark::State& state) {
  std::vector<uint8_t> file = bench::ContainerWith(std::vector<uint8_t>(10, 1));
  file.insert(file.end(), 16384 - 1, 0x5A);
  MemorySource src(file, "bench.exe");
  for (auto _ : state) {
    TLoxExeAppender r;
    r.SetSource(&src);
    // Sets the ignore flag for every file offered and gives no target.
    r.OnExtractFile = [](TLoxExeAppender&, std::string&, std::string&, bool& ignore) { ignore = true; };
    r.ExtractSession(ids::kSessionName);
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

// Two seconds at least, as one iteration handles 64 MiB.
BENCHMARK(BM_ZlibUncompress64MiB)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ExtractToMemory64MiB)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// Wall-clock time, so the time spent waiting on file writes counts.
BENCHMARK(BM_ExtractToFile64MiB)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_TrailerSearchAcrossMaxSearchBytes)->Unit(benchmark::kMicrosecond);
