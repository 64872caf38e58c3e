#include "frame/frame_picture.h"

#include <algorithm>
#include <cstring>

// The row scan tests 64 pixels at a time with SSE2 where the processor has
// it: always on x86-64; on 32-bit x86 builds, which do not assume it, the
// SSE2 code is compiled for it alone and chosen at run time.
#if defined(__SSE2__)
#include <emmintrin.h>
#define RUNVEX_KEY_SSE2 1
#define RUNVEX_SSE2_CODE
#elif defined(__GNUC__) && defined(__i386__)
#include <emmintrin.h>
#define RUNVEX_KEY_SSE2 1
#define RUNVEX_SSE2_CODE __attribute__((target("sse2")))
#endif

namespace runvex::frame {

using skins::BorderScheme;
using skins::FramePicture;
using skins::Image;

namespace {

bool HasPixels(const Image& p) {
  return p.width > 0 && p.height > 0 &&
         p.pixels.size() == static_cast<size_t>(p.width) * static_cast<size_t>(p.height);
}

// a mod m in [0, m) for any sign of a; m > 0.
int32_t Wrap(int64_t a, int32_t m) {
  const int64_t r = a % m;
  return static_cast<int32_t>(r < 0 ? r + m : r);
}

Image Mirrored(const Image& p) {
  Image m = p;
  for (int32_t y = 0; y < m.height; ++y) {
    uint32_t* row = m.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(m.width);
    std::reverse(row, row + m.width);
  }
  return m;
}

// `len` pixels of the endless repetition of the `period` pixels at `src`,
// starting `phase` pixels into it: the first period is copied from the
// source, then the row doubles by copying what it already holds.
void FillRow(uint32_t* dst, int32_t len, const uint32_t* src, int32_t period, int32_t phase) {
  const int32_t first = std::min(period - phase, len);
  std::memcpy(dst, src + phase, static_cast<size_t>(first) * sizeof(uint32_t));
  if (first == len) return;
  int32_t filled = first;
  int32_t n = std::min(period, len - filled);
  std::memcpy(dst + filled, src, static_cast<size_t>(n) * sizeof(uint32_t));
  filled += n;
  while (filled < len) {
    // dst[first, filled) holds whole periods, so it continues itself.
    n = std::min(filled - first, len - filled);
    std::memcpy(dst + filled, dst + first, static_cast<size_t>(n) * sizeof(uint32_t));
    filled += n;
  }
}

// Fills `area` of `dst`, clipped to the picture, with `tile` repeated in both
// directions so that a copy of it has its top-left pixel at `origin`. A row
// further down than the tile's height repeats the row one tile height above.
void FillTiled(Image& dst, Rect area, const Image& tile, Point origin) {
  if (!HasPixels(tile)) return;
  area.left = std::max(area.left, 0);
  area.top = std::max(area.top, 0);
  area.right = std::min(area.right, dst.width);
  area.bottom = std::min(area.bottom, dst.height);
  if (area.left >= area.right || area.top >= area.bottom) return;
  const int32_t len = area.Width();
  const size_t stride = static_cast<size_t>(dst.width);
  const int32_t phase = Wrap(int64_t{area.left} - origin.x, tile.width);
  for (int32_t y = area.top; y < area.bottom; ++y) {
    uint32_t* row = dst.pixels.data() + static_cast<size_t>(y) * stride + static_cast<size_t>(area.left);
    if (y - area.top >= tile.height) {
      std::memcpy(row, row - static_cast<size_t>(tile.height) * stride, static_cast<size_t>(len) * sizeof(uint32_t));
      continue;
    }
    const int32_t ty = Wrap(int64_t{y} - origin.y, tile.height);
    FillRow(row, len, tile.pixels.data() + static_cast<size_t>(ty) * static_cast<size_t>(tile.width), tile.width,
            phase);
  }
}

void Draw(Image& dst, const Image& picture, int32_t x, int32_t y) {
  FillTiled(dst, Rect{x, y, x + picture.width, y + picture.height}, picture, Point{x, y});
}

// The key range prepared for the row scan: a pixel is keyed when every one
// of its colour bytes lies in [low, high]; the unused top byte always does.
struct KeyTest {
  uint32_t low, high;  // packed like a pixel: 0x00RRGGBB, top byte 0x00 / 0xFF
};

KeyTest Prepare(const KeyRange& r) {
  return {static_cast<uint32_t>(r.low[0]) << 16 | static_cast<uint32_t>(r.low[1]) << 8 | r.low[2],
          0xFF000000u | static_cast<uint32_t>(r.high[0]) << 16 | static_cast<uint32_t>(r.high[1]) << 8 | r.high[2]};
}

// 1 when the pixel lies outside the key range, else 0; without branches, so
// that loops over pixels can be vectorised.
uint32_t Unkeyed(uint32_t p, const KeyTest& k) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t c = (p >> shift) & 0xFF, low = (k.low >> shift) & 0xFF, high = (k.high >> shift) & 0xFF;
    out |= static_cast<uint32_t>(c < low) | static_cast<uint32_t>(c > high);
  }
  return out;
}

// Bit i set: pixel i of the `n` (at most 64) pixels at `p` lies outside the
// key range. Most groups are all of one kind, which one pass finds out
// before any bit is gathered.
uint64_t UnkeyedBitsPlain(const uint32_t* p, int32_t n, const KeyTest& k) {
  uint32_t any = 0, all = 1;
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t out = Unkeyed(p[i], k);
    any |= out;
    all &= out;
  }
  if (any == 0) return 0;
  if (all != 0) return n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
  uint64_t bits = 0;
  for (int32_t i = 0; i < n; ++i) bits |= static_cast<uint64_t>(Unkeyed(p[i], k)) << i;
  return bits;
}

#if defined(RUNVEX_KEY_SSE2)
// The same for 64 pixels: per byte, (low - c) and (c - high) saturate to 0
// exactly when c is in range, so a pixel whose four bytes all give 0 is keyed.
RUNVEX_SSE2_CODE uint64_t UnkeyedBits64Sse2(const uint32_t* p, const KeyTest& k) {
  const __m128i low = _mm_set1_epi32(static_cast<int>(k.low));
  const __m128i high = _mm_set1_epi32(static_cast<int>(k.high));
  const __m128i zero = _mm_setzero_si128();
  uint64_t bits = 0;
  for (int i = 0; i < 64; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i out = _mm_or_si128(_mm_subs_epu8(low, v), _mm_subs_epu8(v, high));
    const int keyed = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(out, zero)));
    bits |= static_cast<uint64_t>(~keyed & 0xF) << i;
  }
  return bits;
}

bool HaveSse2() {
#if defined(__SSE2__)
  return true;
#else
  static const bool have = __builtin_cpu_supports("sse2");
  return have;
#endif
}
#endif

uint64_t UnkeyedBits(const uint32_t* p, int32_t n, const KeyTest& k, bool sse2) {
#if defined(RUNVEX_KEY_SSE2)
  if (sse2 && n == 64) return UnkeyedBits64Sse2(p, k);
#endif
  return UnkeyedBitsPlain(p, n, k);
}

int CountTrailingZeros(uint64_t v) {
#if defined(__GNUC__)
  return __builtin_ctzll(v);
#else
  int n = 0;
  while (!(v & 1)) v >>= 1, ++n;
  return n;
#endif
}

}  // namespace

bool IsFrameSet(const BorderScheme& s) {
  const Image& edge_top = s.Picture(FramePicture::kEdgeTop);
  const Image& edge_bottom = s.Picture(FramePicture::kEdgeBottom);
  return HasPixels(edge_top) && edge_top.height == s.Picture(FramePicture::kCornerTop).height &&
         HasPixels(edge_bottom) && edge_bottom.height == s.Picture(FramePicture::kCornerBottom).height &&
         HasPixels(s.Picture(FramePicture::kEdgeSide));
}

Rect Interior(const BorderScheme& s, Size client) {
  const int32_t side = s.Picture(FramePicture::kEdgeSide).width;
  return Rect{side, s.Picture(FramePicture::kEdgeTop).height, client.width - side,
              client.height - s.Picture(FramePicture::kEdgeBottom).height};
}

Image ComposeFrame(const BorderScheme& s, Size client, uint32_t form_colour_rgb) {
  const int32_t w = client.width, h = client.height;
  if (w <= 0 || h <= 0 || static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > kMaxFramePixels || !IsFrameSet(s))
    return {};
  const Image& background = s.Picture(FramePicture::kBackground);
  const Image& corner_top = s.Picture(FramePicture::kCornerTop);
  const Image& corner_bottom = s.Picture(FramePicture::kCornerBottom);
  const Image& edge_top = s.Picture(FramePicture::kEdgeTop);
  const Image& edge_bottom = s.Picture(FramePicture::kEdgeBottom);
  const Image& edge_side = s.Picture(FramePicture::kEdgeSide);

  Image out;
  out.width = w;
  out.height = h;
  out.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), form_colour_rgb & 0xFFFFFF);

  // The background's rows of tiles start under the top corner, the first
  // tile of each at the side edge's width, and reach the picture's bottom.
  FillTiled(out, Rect{edge_side.width, corner_top.height, w, h}, background,
            Point{edge_side.width, corner_top.height});

  if (w - 2 * corner_top.width > 0)
    FillTiled(out, Rect{corner_top.width, 0, w - corner_top.width, edge_top.height}, edge_top,
              Point{corner_top.width, 0});
  if (HasPixels(corner_top)) {
    Draw(out, corner_top, 0, 0);
    Draw(out, Mirrored(corner_top), w - corner_top.width, 0);
  }
  const int32_t side_height = h - edge_top.height - edge_bottom.height;
  if (side_height > 0) {
    FillTiled(out, Rect{0, corner_top.height, edge_side.width, corner_top.height + side_height}, edge_side,
              Point{0, corner_top.height});
    const int32_t right = w - edge_side.width;
    FillTiled(out, Rect{right, corner_top.height, w, corner_top.height + side_height}, Mirrored(edge_side),
              Point{right, corner_top.height});
  }
  if (HasPixels(corner_bottom)) {
    Draw(out, corner_bottom, 0, h - corner_bottom.height);
    Draw(out, Mirrored(corner_bottom), w - corner_bottom.width, h - corner_bottom.height);
  }
  if (w - 2 * corner_bottom.width > 0)
    FillTiled(out, Rect{corner_bottom.width, h - edge_bottom.height, w - corner_bottom.width, h}, edge_bottom,
              Point{corner_bottom.width, h - edge_bottom.height});
  return out;
}

KeyRange KeyColourRange(uint32_t colour_bgr, uint32_t tolerance_bgr) {
  KeyRange r{};
  for (int i = 0; i < 3; ++i) {
    const int c = static_cast<int>((colour_bgr >> (8 * i)) & 0xFF);
    const int t = static_cast<int>((tolerance_bgr >> (8 * i)) & 0xFF);
    r.low[i] = static_cast<uint8_t>(std::max(0, c - t / 2));
    r.high[i] = static_cast<uint8_t>(std::min(255, c + (t + 1) / 2));
  }
  return r;
}

bool IsKeyed(uint32_t pixel_rgb, const KeyRange& range) { return Unkeyed(pixel_rgb, Prepare(range)) == 0; }

// Each row is looked at 64 pixels at a time: one word with a bit per pixel
// outside the key range, whose changes from the bit before are where runs
// start and end. Rows of one kind throughout cost the word alone.
std::vector<Rect> KeyedRects(const Image& picture, const KeyRange& range, size_t max_rects) {
  std::vector<Rect> rects;
  if (!HasPixels(picture)) return rects;
  const KeyTest key = Prepare(range);
#if defined(RUNVEX_KEY_SSE2)
  const bool sse2 = HaveSse2();
#else
  const bool sse2 = false;
#endif
  const int32_t w = picture.width;
  for (int32_t y = 0; y < picture.height; ++y) {
    const uint32_t* row = picture.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
    bool in_run = false;
    int32_t start = 0;
    for (int32_t x = 0; x < w; x += 64) {
      const int32_t n = std::min(64, w - x);
      const uint64_t bits = UnkeyedBits(row + x, n, key, sse2);
      const uint64_t valid = n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
      uint64_t changes = (bits ^ (bits << 1 | (in_run ? 1 : 0))) & valid;
      while (changes != 0) {
        const int32_t at = x + CountTrailingZeros(changes);
        changes &= changes - 1;
        if (!in_run) {
          start = at;
        } else {
          if (rects.size() == max_rects) return {};
          rects.push_back(Rect{start, y, at, y + 1});
        }
        in_run = !in_run;
      }
    }
    if (in_run) {
      if (rects.size() == max_rects) return {};
      rects.push_back(Rect{start, y, w, y + 1});
    }
  }
  return rects;
}

}  // namespace runvex::frame
