// Painting's per-pixel work against plain memory passes over the same
// pixels: the exact-alpha pass over a 1920 x 1080 frame beside a memcpy of
// it, and the opaque rectangles of a 4096 x 2160 buffer (a filled ellipse
// with holes) beside one read pass that sums its alpha bytes. Prints the
// medians and their ratios at the end.
#include <benchmark/benchmark.h>

#include "median_reporter.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "paint/pixels.h"
#include "paint/region_rects.h"

using namespace runvex;
using namespace runvex::paint;

namespace {

constexpr int32_t kFrameWidth = 1920, kFrameHeight = 1080;
constexpr int32_t kMaskWidth = 4096, kMaskHeight = 2160;

// Two renders of one frame: untouched background, opaque shapes drawn the
// same over both, and half-covered edges.
struct Renders {
  std::vector<Pixel> black, white;
};

const Renders& FrameRenders() {
  static const Renders renders = [] {
    Renders r;
    const size_t n = size_t{kFrameWidth} * kFrameHeight;
    r.black.resize(n);
    r.white.resize(n);
    std::mt19937 rng(3);
    for (size_t i = 0; i < n; ++i) {
      switch (rng() % 4) {
        case 0:
          r.black[i] = kOpaqueBlack;
          r.white[i] = kOpaqueWhite;
          break;
        case 1:
          r.black[i] = r.white[i] = 0xFF000000u | (rng() & 0xFFFFFFu);
          break;
        default: {
          const uint32_t c = rng() & 0x7F7F7Fu;
          r.black[i] = 0xFF000000u | c;
          r.white[i] = 0xFF000000u | (c + 0x808080u);
        }
      }
    }
    return r;
  }();
  return renders;
}

// A window shape: a filled ellipse over most of the buffer with round holes
// in it and a slot cut across, stored bottom-up as the engine's buffers are.
const std::vector<Pixel>& EllipseMask() {
  static const std::vector<Pixel> mask = [] {
    std::vector<Pixel> m(size_t{kMaskWidth} * kMaskHeight);
    const double cx = kMaskWidth / 2.0, cy = kMaskHeight / 2.0, rx = kMaskWidth * 0.47, ry = kMaskHeight * 0.46;
    struct Hole {
      double x, y, r;
    };
    std::vector<Hole> holes;
    for (int i = 0; i < 5; ++i) {
      for (int j = 0; j < 3; ++j) holes.push_back({cx + (i - 2) * 520.0, cy + (j - 1) * 500.0, 90.0 + 20 * i});
    }
    for (int32_t y = 0; y < kMaskHeight; ++y) {
      Pixel* row = m.data() + size_t(kMaskHeight - 1 - y) * kMaskWidth;
      for (int32_t x = 0; x < kMaskWidth; ++x) {
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        bool opaque = dx * dx + dy * dy <= 1.0;
        for (const Hole& h : holes) {
          if (opaque && (x - h.x) * (x - h.x) + (y - h.y) * (y - h.y) <= h.r * h.r) opaque = false;
        }
        if (opaque && y > 1700 && y < 1740 && x > 1000 && x < 3100) opaque = false;
        row[x] = opaque ? 0xFF000000u | uint32_t(x * 7 + y) : 0x00000000u;
      }
    }
    return m;
  }();
  return mask;
}

void BM_ExactAlpha1080p(benchmark::State& state) {
  const Renders& r = FrameRenders();
  std::vector<Pixel> black = r.black;
  // The pass has no branches, so running it again over its own result costs
  // the same as over a fresh render.
  for (auto _ : state) {
    RecoverExactAlpha(black.data(), r.white.data(), black.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * black.size() * sizeof(Pixel));
}
BENCHMARK(BM_ExactAlpha1080p)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Memcpy1080p(benchmark::State& state) {
  const Renders& r = FrameRenders();
  std::vector<Pixel> copy(r.black.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), r.black.data(), copy.size() * sizeof(Pixel));
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * copy.size() * sizeof(Pixel));
}
BENCHMARK(BM_Memcpy1080p)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_OpaqueRects4K(benchmark::State& state) {
  const std::vector<Pixel>& mask = EllipseMask();
  size_t rects = 0;
  for (auto _ : state) {
    auto area = OpaqueRects(mask.data(), kMaskWidth, kMaskHeight, true);
    rects = area->rects.size();
    benchmark::DoNotOptimize(area);
  }
  state.counters["rects"] = static_cast<double>(rects);
}
BENCHMARK(BM_OpaqueRects4K)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SumAlpha4K(benchmark::State& state) {
  const std::vector<Pixel>& mask = EllipseMask();
  for (auto _ : state) {
    uint64_t sum = 0;
    for (Pixel p : mask) sum += p >> 24;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_SumAlpha4K)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double alpha = reporter.Nanoseconds("BM_ExactAlpha1080p"), copy = reporter.Nanoseconds("BM_Memcpy1080p");
  if (alpha > 0 && copy > 0) {
    std::printf("exact alpha over 1920x1080: %.2f ms, memcpy of the frame: %.2f ms, ratio %.2f\n", alpha / 1e6,
                copy / 1e6, alpha / copy);
  }
  const double rects = reporter.Nanoseconds("BM_OpaqueRects4K"), read = reporter.Nanoseconds("BM_SumAlpha4K");
  if (rects > 0 && read > 0) {
    const auto area = OpaqueRects(EllipseMask().data(), kMaskWidth, kMaskHeight, true);
    std::printf("opaque rectangles of 4096x2160: %.2f ms (%zu rectangles), alpha-sum read pass: %.2f ms, ratio %.2f\n",
                rects / 1e6, area->rects.size(), read / 1e6, rects / read);
  }
  return 0;
}
