// The virtual file store at its full size of 2,000,000 entries: open lookups,
// replacing and appending, deleting the first entry (every later one moves
// down), and 1 MiB reads against memcpy of the same size in the same run.
// After the benchmarks it prints the median of single timed opens and the
// read/memcpy ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "files/virtual_file_store.h"

using runvex::files::HandleValue;
using runvex::files::kMaxVirtualFiles;
using runvex::files::VirtualFileStore;

namespace {

std::string NameOf(size_t i) {
  char name[32];
  std::snprintf(name, sizeof name, "file%07zu.txt", i);
  return name;
}

VirtualFileStore& FullStore() {
  static VirtualFileStore* store = [] {
    auto* s = new VirtualFileStore;
    const std::vector<uint8_t> content(8, 'x');
    for (size_t i = 0; i < kMaxVirtualFiles; ++i) s->AddOrReplace(NameOf(i), content);
    return s;
  }();
  return *store;
}

// Paths as the control asks for them: a folder and another letter case.
std::vector<std::string> RandomPaths(size_t count, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::string> paths;
  for (size_t i = 0; i < count; ++i) {
    std::string name = NameOf(rng() % kMaxVirtualFiles);
    for (char& c : name) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    paths.push_back("C:\\Program Files\\Game\\data\\" + name);
  }
  return paths;
}

void BM_OpenLookup(benchmark::State& state) {
  VirtualFileStore& store = FullStore();
  const std::vector<std::string> paths = RandomPaths(1 << 16, 1);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.OpenLookup(paths[i++ & 0xFFFF]));
  }
}
BENCHMARK(BM_OpenLookup)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_OpenLookupMiss(benchmark::State& state) {
  VirtualFileStore& store = FullStore();
  const std::string path = "C:\\Program Files\\Game\\data\\not-stored.swf";
  for (auto _ : state) benchmark::DoNotOptimize(store.OpenLookup(path));
}
BENCHMARK(BM_OpenLookupMiss)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReplaceExisting(benchmark::State& state) {
  VirtualFileStore& store = FullStore();
  std::mt19937 rng(2);
  std::vector<std::string> names;
  for (int i = 0; i < 4096; ++i) names.push_back(NameOf(rng() % kMaxVirtualFiles));
  const std::vector<uint8_t> content(8, 'y');
  size_t i = 0;
  for (auto _ : state) store.AddOrReplace(names[i++ & 4095], content);
}
BENCHMARK(BM_ReplaceExisting)->Repetitions(5)->ReportAggregatesOnly(true);

// Appending a new name to 1,999,999 entries, then deleting it again.
void BM_AppendAndDeleteLast(benchmark::State& state) {
  VirtualFileStore& store = FullStore();
  const std::string last = NameOf(kMaxVirtualFiles - 1);
  store.RenameOrDelete(last, "");
  const std::vector<uint8_t> content(8, 'z');
  for (auto _ : state) {
    store.AddOrReplace(last, content);
    store.RenameOrDelete(last, "");
  }
  store.AddOrReplace(last, content);
}
BENCHMARK(BM_AppendAndDeleteLast)->Repetitions(5)->ReportAggregatesOnly(true);

// The worst deletion: every one of the other 1,999,999 entries moves down.
// The entry is appended again afterwards (outside the timing).
void BM_DeleteFirst(benchmark::State& state) {
  VirtualFileStore& store = FullStore();
  const std::vector<uint8_t> content(8, 'x');
  for (auto _ : state) {
    std::string first = *store.Name(-2);
    store.RenameOrDelete(first, "");
    state.PauseTiming();
    store.AddOrReplace(first, content);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteFirst)->Iterations(20)->Unit(benchmark::kMillisecond);

constexpr uint32_t kMiB = 1 << 20;

void BM_Read1MiB(benchmark::State& state) {
  VirtualFileStore store;
  store.AddOrReplace("movie.swf", std::vector<uint8_t>(kMiB, 0x5A));
  const HandleValue h = *store.OpenLookup("movie.swf");
  std::vector<uint8_t> dst(kMiB);
  for (auto _ : state) {
    store.Seek(h, 0, runvex::files::kSeekBegin);
    benchmark::DoNotOptimize(store.Read(h, dst.data(), kMiB));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kMiB);
}
BENCHMARK(BM_Read1MiB)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Memcpy1MiB(benchmark::State& state) {
  std::vector<uint8_t> src(kMiB, 0x5A), dst(kMiB);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), kMiB);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kMiB);
}
BENCHMARK(BM_Memcpy1MiB)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps the median of every benchmark for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      medians_[run.run_name.function_name] = run.GetAdjustedRealTime();  // in the run's time unit
      cpu_medians_[run.run_name.function_name] = run.GetAdjustedCPUTime();
      units_[run.run_name.function_name] = run.time_unit;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // The median wall-clock time, or with `cpu` the CPU time, in nanoseconds.
  double Nanoseconds(const std::string& name, bool cpu = false) const {
    const auto& from = cpu ? cpu_medians_ : medians_;
    auto it = from.find(name);
    if (it == from.end()) return 0;
    return it->second * 1e9 / benchmark::GetTimeUnitMultiplier(units_.at(name));
  }

 private:
  std::map<std::string, double> medians_;
  std::map<std::string, double> cpu_medians_;
  std::map<std::string, benchmark::TimeUnit> units_;
};

// Single opens timed one by one, for the median and the 99th percentile.
void PrintSingleOpenFigures() {
  VirtualFileStore& store = FullStore();
  const std::vector<std::string> paths = RandomPaths(200000, 3);
  std::vector<double> ns;
  ns.reserve(paths.size());
  for (const std::string& path : paths) {
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(store.OpenLookup(path));
    ns.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ns.begin(), ns.end());
  std::printf("single opens at %zu entries: median %.0f ns, 99th percentile %.0f ns (clock reading included)\n",
              store.Count(), ns[ns.size() / 2], ns[ns.size() * 99 / 100]);
}

// One random memory access on this machine, for scale: an open at the full
// size cannot be faster than one read of a slot that is not in any cache.
void PrintMemoryLatency() {
  constexpr size_t kLines = (128u << 20) / 64;  // the size of the full name index
  struct alignas(64) Line {
    uint32_t next;
  };
  std::vector<Line> lines(kLines);
  std::vector<uint32_t> order(kLines);
  for (uint32_t i = 0; i < kLines; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(4));
  for (size_t i = 0; i < kLines; ++i) lines[order[i]].next = order[(i + 1) % kLines];
  uint32_t p = 0;
  constexpr int kSteps = 200000;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kSteps; ++i) p = lines[p].next;
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  benchmark::DoNotOptimize(p);
  std::printf("one random memory access in 128 MiB (dependent chain): %.0f ns\n", ns / kSteps);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double read = reporter.Nanoseconds("BM_Read1MiB");
  const double copy = reporter.Nanoseconds("BM_Memcpy1MiB");
  if (read > 0 && copy > 0) {
    std::printf("1 MiB read: %.1f us, memcpy: %.1f us, read/memcpy ratio %.2f\n", read / 1e3, copy / 1e3, read / copy);
  }
  const double open = reporter.Nanoseconds("BM_OpenLookup");
  if (open > 0) {
    std::printf("open lookup at 2,000,000 entries (median of repetitions): %.0f ns wall clock, %.0f ns CPU\n", open,
                reporter.Nanoseconds("BM_OpenLookup", true));
  }
  PrintSingleOpenFigures();
  PrintMemoryLatency();
  return 0;
}
