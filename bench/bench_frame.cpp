// The skinned frame's per-pixel work at 1920 x 1080: the window's shape cut
// from the composed frame picture by its key colour (rounded corners keyed
// out, an opaque textured interior) beside one read pass that sums the
// picture's pixels, and composing the picture beside a memcpy of it. Prints
// the medians and their ratios at the end.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/frame_picture.h"
#include "median_reporter.h"

using namespace runvex;
using namespace runvex::frame;
using skins::BorderScheme;
using skins::FramePicture;
using skins::Image;

namespace {

constexpr Size kClient{1920, 1080};
constexpr uint32_t kKeyBgr = 0x00FF00FF;  // magenta
constexpr uint32_t kKeyRgb = 0xFF00FF;
constexpr uint32_t kToleranceBgr = 0x00101010;

// A corner `w` x `h` whose outer quarter circle is the key colour; `top`
// puts the rounding at its top-left, else at its bottom-left.
Image RoundCorner(int32_t w, int32_t h, bool top) {
  Image p{w, h, {}};
  const double r = std::min(w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const double dx = r - x - 0.5, dy = top ? r - y - 0.5 : y - (h - r) + 0.5;
      const bool outside = dx > 0 && dy > 0 && dx * dx + dy * dy > r * r;
      p.pixels.push_back(outside ? kKeyRgb : 0x203040u + static_cast<uint32_t>(x + y));
    }
  }
  return p;
}

Image Texture(int32_t w, int32_t h, uint32_t seed) {
  Image p{w, h, {}};
  for (int32_t i = 0; i < w * h; ++i) p.pixels.push_back((seed * 2654435761u + i * 40503u) & 0x7F7F7Fu);
  return p;
}

BorderScheme Scheme() {
  BorderScheme s;
  s.Picture(FramePicture::kBackground) = Texture(64, 64, 1);
  s.Picture(FramePicture::kCornerTop) = RoundCorner(40, 30, true);
  s.Picture(FramePicture::kCornerBottom) = RoundCorner(40, 20, false);
  s.Picture(FramePicture::kEdgeTop) = Texture(1, 30, 2);
  s.Picture(FramePicture::kEdgeBottom) = Texture(1, 20, 3);
  s.Picture(FramePicture::kEdgeSide) = Texture(6, 1, 4);
  return s;
}

const Image& FramePicture1080p() {
  static const Image picture = ComposeFrame(Scheme(), kClient, 0xC0C0C0);
  return picture;
}

void BM_KeyedRects1080p(benchmark::State& state) {
  const Image& picture = FramePicture1080p();
  const KeyRange key = KeyColourRange(kKeyBgr, kToleranceBgr);
  size_t rects = 0;
  for (auto _ : state) {
    const std::vector<Rect> r = KeyedRects(picture, key);
    rects = r.size();
    benchmark::DoNotOptimize(r.data());
  }
  state.counters["rects"] = static_cast<double>(rects);
}
BENCHMARK(BM_KeyedRects1080p)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SumPixels1080p(benchmark::State& state) {
  const Image& picture = FramePicture1080p();
  for (auto _ : state) {
    uint64_t sum = 0;
    for (uint32_t p : picture.pixels) sum += p;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_SumPixels1080p)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ComposeFrame1080p(benchmark::State& state) {
  const BorderScheme s = Scheme();
  for (auto _ : state) {
    Image picture = ComposeFrame(s, kClient, 0xC0C0C0);
    benchmark::DoNotOptimize(picture.pixels.data());
  }
}
BENCHMARK(BM_ComposeFrame1080p)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CopyFrame1080p(benchmark::State& state) {
  const Image& picture = FramePicture1080p();
  for (auto _ : state) {
    // A fresh buffer each time, as composing makes one.
    std::vector<uint32_t> copy(picture.pixels.size());
    std::memcpy(copy.data(), picture.pixels.data(), copy.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyFrame1080p)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double rects = reporter.Nanoseconds("BM_KeyedRects1080p"), read = reporter.Nanoseconds("BM_SumPixels1080p");
  if (rects > 0 && read > 0) {
    const size_t count = KeyedRects(FramePicture1080p(), KeyColourRange(kKeyBgr, kToleranceBgr)).size();
    std::printf("key-colour rectangles of a 1920x1080 frame: %.3f ms (%zu rectangles), pixel-sum read pass: %.3f ms, "
                "ratio %.2f\n",
                rects / 1e6, count, read / 1e6, rects / read);
  }
  const double compose = reporter.Nanoseconds("BM_ComposeFrame1080p"), copy = reporter.Nanoseconds("BM_CopyFrame1080p");
  if (compose > 0 && copy > 0) {
    std::printf("composing the 1920x1080 frame: %.3f ms, allocating and copying it: %.3f ms, ratio %.2f\n",
                compose / 1e6, copy / 1e6, compose / copy);
  }
  return 0;
}
