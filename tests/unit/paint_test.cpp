#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "paint/movie_area.h"
#include "paint/pixels.h"
#include "paint/region_rects.h"
#include "paint/sprite_bounds.h"
#include "window/caption_buttons.h"

using namespace runvex;
using namespace runvex::paint;

namespace {

// The exact-alpha rule written out case by case, to hold the pass against.
Pixel ExactAlphaByCases(Pixel b, Pixel w) {
  if (b == w) return b | 0xFF000000u;
  if (b == kOpaqueBlack && w == kOpaqueWhite) return 0;
  uint32_t alpha = 255;
  for (int shift : {0, 8, 16}) {
    const uint8_t estimate = static_cast<uint8_t>(255 - (((w >> shift) & 0xFF) - ((b >> shift) & 0xFF)));
    alpha = std::min<uint32_t>(alpha, estimate);
  }
  return (b & 0x00FFFFFFu) | alpha << 24;
}

}  // namespace

TEST(PixelPasses, ExactAlphaFromRendersOverBlackAndWhite) {
  struct Case {
    Pixel black, white, expected;
  };
  const Case cases[] = {
      {0xFF336699, 0xFF336699, 0xFF336699},  // drawn the same over both: opaque
      {0x12336699, 0x12336699, 0xFF336699},  // the alpha the control left is replaced
      {kOpaqueBlack, kOpaqueWhite, 0},       // untouched: fully transparent
      {0xFF808080, kOpaqueWhite, 0x80808080},  // white at half coverage: alpha 128, colour over black
      {0xFF800000, 0xFFFF7F7F, 0x80800000},  // red at half coverage
      {0xFF102030, 0xFF90A0F0, 0x3F102030},  // blue lets most through: the smallest estimate wins
      {0xFF200000, 0xFF1F0000, 0x00200000},  // darker over white: 255 - (-1) wraps to 0
  };
  // Enough pixels for the vector body and the tail of the pass.
  std::vector<Pixel> black, white, expected;
  for (int copy = 0; copy < 7; ++copy) {
    for (const Case& c : cases) {
      black.push_back(c.black);
      white.push_back(c.white);
      expected.push_back(c.expected);
    }
  }
  RecoverExactAlpha(black.data(), white.data(), black.size());
  for (size_t i = 0; i < black.size(); ++i) EXPECT_EQ(black[i], expected[i]) << std::hex << "pixel " << i;

  // Random renders, with the named cases mixed in, against the case-by-case rule.
  std::mt19937 rng(7);
  std::vector<Pixel> b(1001), w(1001), want(1001);
  for (size_t i = 0; i < b.size(); ++i) {
    b[i] = rng();
    w[i] = i % 5 == 0 ? b[i] : i % 5 == 1 ? kOpaqueWhite : rng();
    if (i % 5 == 1) b[i] = kOpaqueBlack;
    want[i] = ExactAlphaByCases(b[i], w[i]);
  }
  RecoverExactAlpha(b.data(), w.data(), b.size());
  EXPECT_EQ(b, want);
}

TEST(PixelPasses, ChangeKeyedClearsWhatTheMovieDidNotTouch) {
  std::vector<Pixel> screen = {0x00112233, 0xFF445566, 0x80778899, 0x00000000, 0xFFFFFFFF};
  std::vector<Pixel> before(screen.size());
  SetAlphaAndCopy(screen.data(), before.data(), screen.size(), 0xFE);
  EXPECT_EQ(screen, (std::vector<Pixel>{0xFE112233, 0xFE445566, 0xFE778899, 0xFE000000, 0xFEFFFFFF}));
  EXPECT_EQ(before, screen);
  std::vector<Pixel> drawn = screen;
  drawn[1] = 0xFF445566;  // the movie drew the same colour, opaque
  drawn[3] = 0x80402010;
  ClearUnchanged(drawn.data(), before.data(), drawn.size());
  EXPECT_EQ(drawn, (std::vector<Pixel>{0, 0xFF445566, 0, 0x80402010, 0}));

  std::vector<Pixel> filled(9, 1);
  Fill(filled.data(), 8, kOpaqueWhite);
  EXPECT_EQ(filled.back(), 1u);
  EXPECT_EQ(filled.front(), kOpaqueWhite);
}

// The rows of part of a bottom-up buffer: clipped to the buffer, the first
// pixel of each row counted from the start of the memory (the bottom row).
TEST(PixelPasses, ForEachRowVisitsThePartOfABottomUpBuffer) {
  using runvex::Rect;
  const runvex::Size size{5, 4};
  struct Case {
    Rect part;
    std::vector<std::pair<size_t, size_t>> rows;  // (first, count), top row first
  };
  const Case cases[] = {
      {{1, 1, 3, 3}, {{11, 2}, {6, 2}}},                       // rows 1 and 2 of 4: memory rows 2 and 1
      {{0, 0, 5, 4}, {{15, 5}, {10, 5}, {5, 5}, {0, 5}}},      // all of it
      {{-3, 3, 99, 99}, {{0, 5}}},                             // clipped to the bottom row
      {{2, 2, 2, 4}, {}},                                      // empty
      {{6, 0, 9, 4}, {}},                                      // beside the buffer
      {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {{15, 5}, {10, 5}, {5, 5}, {0, 5}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<size_t, size_t>> seen;
    runvex::paint::ForEachRow(size, c.part, [&](size_t first, size_t count) { seen.emplace_back(first, count); });
    EXPECT_EQ(seen, c.rows) << c.part.left << "," << c.part.top << "," << c.part.right << "," << c.part.bottom;
  }
}

// A frame picture copied around the movie into a bottom-up buffer: the
// kept rectangle and everything outside the buffer stay untouched, also for
// a picture placed partly off the buffer.
TEST(PixelPasses, CopyAroundKeepsTheInteriorAndClipsToTheBuffer) {
  using runvex::paint::CopyAround;
  const runvex::Size dst_size{6, 4};
  const runvex::Size src_size{4, 3};
  std::vector<uint32_t> src(12);
  for (size_t i = 0; i < src.size(); ++i) src[i] = 0x100 + static_cast<uint32_t>(i);  // row-major, top row first
  struct Case {
    runvex::Point at;
    runvex::Rect keep;
    std::vector<uint32_t> expected_top_down;  // 0: untouched
  };
  const Case cases[] = {
      // Placed at (1, 1), the middle two pixels of the second row kept.
      {{1, 1}, {1, 1, 3, 2},
       {0, 0, 0, 0, 0, 0,
        0, 0x100, 0x101, 0x102, 0x103, 0,
        0, 0x104, 0, 0, 0x107, 0,
        0, 0x108, 0x109, 0x10A, 0x10B, 0}},
      // Half off the left and the bottom edge, nothing kept.
      {{-2, 2}, {0, 0, 0, 0},
       {0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0,
        0x102, 0x103, 0, 0, 0, 0,
        0x106, 0x107, 0, 0, 0, 0}},
      // Entirely off the buffer.
      {{6, 0}, {0, 0, 0, 0}, std::vector<uint32_t>(24, 0)},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> dst(24, 0);
    CopyAround(dst.data(), dst_size, src.data(), src_size, c.at, c.keep);
    std::vector<uint32_t> top_down;
    for (int y = dst_size.height - 1; y >= 0; --y)
      top_down.insert(top_down.end(), dst.begin() + y * dst_size.width, dst.begin() + (y + 1) * dst_size.width);
    EXPECT_EQ(top_down, c.expected_top_down) << c.at.x << "," << c.at.y;
  }
}

TEST(CaptionButtons, EachStateShowsItsSlot) {
  using runvex::window::ButtonSlot;
  using C = runvex::window::CaptionControl;
  using S = runvex::window::ButtonState;
  struct Case {
    C button;
    bool maximized;
    int normal, pressed, hover;
  };
  const Case cases[] = {{C::kMinimize, false, 0, 1, 8}, {C::kMinimize, true, 0, 1, 8},
                        {C::kMaximize, false, 2, 3, 9}, {C::kMaximize, true, 4, 5, 10},
                        {C::kClose, false, 6, 7, 11},   {C::kClose, true, 6, 7, 11}};
  for (const Case& c : cases) {
    EXPECT_EQ(ButtonSlot(c.button, S::kNormal, c.maximized), c.normal);
    EXPECT_EQ(ButtonSlot(c.button, S::kPressed, c.maximized), c.pressed);
    EXPECT_EQ(ButtonSlot(c.button, S::kHover, c.maximized), c.hover);
  }
  EXPECT_EQ(ButtonSlot(C::kLabel, S::kHover, false), -1);
}

TEST(PixelPasses, PremultiplyRoundsToNearest) {
  struct Case {
    Pixel in, out;
  };
  const Case cases[] = {
      {0xFF123456, 0xFF123456}, {0x00FFFFFF, 0x00000000},
      {0x80FF8001, 0x80804001},  // 128 * 128 / 255 = 64.25; 1 * 128 / 255 = 0.502
      {0x01807F00, 0x01010000},  // 128 / 255 rounds up, 127 / 255 down
  };
  for (const Case& c : cases) EXPECT_EQ(Premultiply(c.in), c.out) << std::hex << c.in;
}

namespace {

constexpr Pixel kOpaque = 0xFF000000u, kFaint = 0x01000000u, kClear = 0x00FFFFFFu;

// A buffer from rows of text, top row first: '#' opaque, '+' the faintest
// alpha, anything else alpha 0 (with a colour, which does not count).
struct Mask {
  int32_t width = 0, height = 0;
  std::vector<Pixel> top_down;
  std::vector<Pixel> BottomUp() const {
    std::vector<Pixel> out;
    for (int32_t y = height - 1; y >= 0; --y) {
      out.insert(out.end(), top_down.begin() + y * width, top_down.begin() + (y + 1) * width);
    }
    return out;
  }
  bool Opaque(int32_t x, int32_t y) const { return top_down[y * width + x] >> 24 != 0; }
};

Mask FromText(const std::vector<std::string>& rows) {
  Mask m{static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()), {}};
  for (const std::string& row : rows) {
    for (char c : row) m.top_down.push_back(c == '#' ? kOpaque : c == '+' ? kFaint : kClear);
  }
  return m;
}

// Every pixel of `area` inside the mask is covered exactly once when opaque
// and not at all otherwise; every rectangle lies in the area; rectangles
// come in bands (one row range each, left to right, not touching); `bounds`
// is their bounding box.
void ExpectCoversOpaque(const OpaqueArea& got, const Mask& m, Rect area) {
  area = {std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, m.width),
          std::min(area.bottom, m.height)};
  std::vector<int> cover(m.top_down.size());
  Rect box{};
  for (size_t i = 0; i < got.rects.size(); ++i) {
    const Rect& r = got.rects[i];
    ASSERT_TRUE(r.left < r.right && r.top < r.bottom) << "rect " << i;
    ASSERT_TRUE(r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom)
        << "rect " << i << " leaves the area";
    for (int32_t y = r.top; y < r.bottom; ++y) {
      for (int32_t x = r.left; x < r.right; ++x) ++cover[y * m.width + x];
    }
    box = i == 0 ? r : Union(box, r);
    if (i > 0) {
      const Rect& p = got.rects[i - 1];
      const bool same_band = p.top == r.top && p.bottom == r.bottom && p.right < r.left;
      EXPECT_TRUE(same_band || p.bottom <= r.top) << "rect " << i << " out of band order";
    }
  }
  EXPECT_EQ(got.bounds, box);
  for (int32_t y = 0; y < m.height; ++y) {
    for (int32_t x = 0; x < m.width; ++x) {
      const bool inside = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
      ASSERT_EQ(cover[y * m.width + x], inside && m.Opaque(x, y) ? 1 : 0) << "pixel " << x << "," << y;
    }
  }
}

}  // namespace

TEST(OpaqueRects, RowRunsMergeDownIntoBands) {
  // A frame with a hole and a second shape beside it; the faintest alpha
  // counts as opaque, a colour without alpha does not.
  const Mask m = FromText({
      "####...",
      "#..#.++",
      "#..#.++",
      "####...",
      ".......",
      "..#....",
  });
  const std::vector<Rect> want = {{0, 0, 4, 1}, {0, 1, 1, 3}, {3, 1, 4, 3}, {5, 1, 7, 3}, {0, 3, 4, 4},
                                  {2, 5, 3, 6}};
  const auto top_down = OpaqueRects(m.top_down.data(), m.width, m.height, false);
  ASSERT_TRUE(top_down);
  EXPECT_EQ(top_down->rects, want);
  EXPECT_EQ(top_down->bounds, (Rect{0, 0, 7, 6}));
  // The same picture stored bottom row first gives the same rectangles.
  const std::vector<Pixel> bottom_up = m.BottomUp();
  const auto flipped = OpaqueRects(bottom_up.data(), m.width, m.height, true);
  ASSERT_TRUE(flipped);
  EXPECT_EQ(flipped->rects, want);
  // Read the wrong way up, the picture is upside down.
  const auto wrong_way = OpaqueRects(bottom_up.data(), m.width, m.height, false);
  ASSERT_TRUE(wrong_way);
  EXPECT_EQ(wrong_way->rects.front(), (Rect{2, 0, 3, 1}));
}

TEST(OpaqueRects, OnePixelThatDiffersInAWideRow) {
  // Rows longer than the blocks passed over at once: the single pixel that
  // differs is found wherever it is, even at the faintest alpha and
  // without colour.
  constexpr int32_t kWidth = 40;
  for (int32_t x = 0; x < kWidth; ++x) {
    std::vector<Pixel> row(kWidth, 0);
    row[x] = kFaint;
    auto got = OpaqueRects(row.data(), kWidth, 1, false);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->rects, (std::vector<Rect>{{x, 0, x + 1, 1}})) << "opaque at " << x;

    row.assign(kWidth, kFaint);
    row[x] = kClear;
    got = OpaqueRects(row.data(), kWidth, 1, false);
    ASSERT_TRUE(got);
    std::vector<Rect> want;
    if (x > 0) want.push_back({0, 0, x, 1});
    if (x + 1 < kWidth) want.push_back({x + 1, 0, kWidth, 1});
    EXPECT_EQ(got->rects, want) << "clear at " << x;
  }
}

TEST(OpaqueRects, AreaClipsAndBoundsTheRuns) {
  const Mask m = FromText({
      "..........",
      "..######..",
      "..#....#..",
      "..######..",
      "..........",
  });
  struct Case {
    Rect area;
    std::vector<Rect> rects;
    Rect bounds;
  };
  const Case cases[] = {
      {{3, 1, 8, 4}, {{3, 1, 8, 2}, {7, 2, 8, 3}, {3, 3, 8, 4}}, {3, 1, 8, 4}},
      {{-5, 2, 3, 100}, {{2, 2, 3, 4}}, {2, 2, 3, 4}},   // reaches past the buffer
      {{0, 0, 10, 1}, {}, {}},                           // nothing opaque inside
      {{6, 3, 2, 4}, {}, {}},                            // inverted
      {{20, 0, 30, 5}, {}, {}},                          // beside the buffer
  };
  for (const Case& c : cases) {
    const auto got = OpaqueRects(m.top_down.data(), m.width, m.height, false, &c.area);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->rects, c.rects) << c.area.left << "," << c.area.top;
    EXPECT_EQ(got->bounds, c.bounds) << c.area.left << "," << c.area.top;
    ExpectCoversOpaque(*got, m, c.area);
  }
}

TEST(OpaqueRects, RefusedAndEmptyBuffers) {
  const std::vector<Pixel> clear(4097 * 2, kClear);
  const std::vector<Pixel> opaque(4097 * 2, kOpaque);
  EXPECT_FALSE(OpaqueRects(opaque.data(), 4097, 2, true));
  EXPECT_FALSE(OpaqueRects(opaque.data(), -1, 2, true));
  EXPECT_FALSE(OpaqueRects(opaque.data(), 2, -1, true));
  EXPECT_FALSE(OpaqueRects(nullptr, 2, 2, true));
  const auto widest = OpaqueRects(opaque.data(), 4096, 2, true);
  ASSERT_TRUE(widest);
  EXPECT_EQ(widest->rects, (std::vector<Rect>{{0, 0, 4096, 2}}));
  for (const auto& [pixels, w, h] : {std::tuple{clear.data(), 4096, 2}, std::tuple{opaque.data(), 0, 2},
                                     std::tuple{opaque.data(), 5, 0}, std::tuple{(const Pixel*)nullptr, 0, 0}}) {
    const auto got = OpaqueRects(pixels, w, h, false);
    ASSERT_TRUE(got) << w << "x" << h;
    EXPECT_TRUE(got->rects.empty());
    EXPECT_EQ(got->bounds, Rect{});
  }
}

TEST(OpaqueRects, RandomMasksAreCoveredExactly) {
  // Runs that start and end at every column, rows that repeat (and merge)
  // and rows that differ by one pixel, at widths around the block size.
  std::mt19937 rng(11);
  for (int round = 0; round < 60; ++round) {
    Mask m;
    m.width = 1 + static_cast<int32_t>(rng() % 70);
    m.height = 1 + static_cast<int32_t>(rng() % 12);
    const unsigned density = rng() % 4;
    std::vector<Pixel> row(m.width);
    for (int32_t y = 0; y < m.height; ++y) {
      switch (rng() % 3) {
        case 0:  // a new row: noise, or long runs
          for (int32_t x = 0; x < m.width; ++x) {
            row[x] = density == 0 ? (rng() % 2 ? kOpaque : kClear)
                                  : (x == 0 || rng() % (8 * density) == 0) ? (rng() % 2 ? kOpaque : kClear)
                                                                           : row[x - 1];
          }
          break;
        case 1: {  // one pixel flips
          Pixel& p = row[rng() % m.width];
          p = p == kClear ? kOpaque : kClear;
          break;
        }
        default:  // the row repeats
          break;
      }
      // Any alpha from the faintest up is opaque; any colour without alpha is not.
      for (Pixel p : row) {
        const Pixel colour = rng() % 2 ? rng() & 0x00FFFFFFu : 0;
        const Pixel alpha = rng() % 2 ? 1 : 1 + rng() % 255;
        m.top_down.push_back(p == kClear ? colour : alpha << 24 | colour);
      }
    }
    const Rect whole{0, 0, m.width, m.height};
    const auto got = OpaqueRects(m.top_down.data(), m.width, m.height, false);
    ASSERT_TRUE(got);
    ExpectCoversOpaque(*got, m, whole);
    // Merging gives no more rectangles than one per run per row.
    size_t runs = 0;
    for (int32_t y = 0; y < m.height; ++y) {
      for (int32_t x = 0; x < m.width; ++x) runs += m.Opaque(x, y) && (x == 0 || !m.Opaque(x - 1, y));
    }
    EXPECT_LE(got->rects.size(), runs);
    const Rect area{static_cast<int32_t>(rng() % 20) - 5, static_cast<int32_t>(rng() % 6) - 2,
                    static_cast<int32_t>(rng() % 80), static_cast<int32_t>(rng() % 14)};
    const auto clipped = OpaqueRects(m.top_down.data(), m.width, m.height, false, &area);
    ASSERT_TRUE(clipped);
    ExpectCoversOpaque(*clipped, m, area);
    const std::vector<Pixel> bottom_up = m.BottomUp();
    const auto flipped = OpaqueRects(bottom_up.data(), m.width, m.height, true, &area);
    ASSERT_TRUE(flipped);
    EXPECT_EQ(flipped->rects, clipped->rects);
  }
}

TEST(SpriteBounds, ScaleModesRoundHalvesToEven) {
  const Rect screen{100, 50, 900, 650};  // 800 x 600
  struct Case {
    const char* what;
    Rect screen_area;
    Size control, stage_twips;
    int32_t mode;
    double x_min, x_max, y_min, y_max;
    Rect want;
  };
  const Case cases[] = {
      // 550 x 400 movie in 800 x 600: scale 800 / 550, centred down by 9.09.
      {"show all, taller", screen, {800, 600}, {11000, 8000}, 0, 0, 110, 0, 55, {98, 57, 262, 141}},
      // In 800 x 400: scale 1, centred across by 125.
      {"show all, wider", screen, {800, 400}, {11000, 8000}, 0, 10, 20, 30, 40, {233, 78, 247, 92}},
      // The centring offset lands on halves: 0.5 -> 0, 1.5 -> 2.
      {"show all, offset half", {0, 0, 5, 4}, {5, 4}, {80, 80}, 0, 0, 0, 0, 0, {-2, -2, 2, 2}},
      {"show all, offset 1.5", {0, 0, 15, 12}, {15, 12}, {240, 240}, 0, 0, 0, 0, 0, {0, -2, 4, 2}},
      // x scales by 2, y by 1: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -2.5 -> -2.
      {"exact fit", {0, 0, 200, 100}, {200, 100}, {2000, 2000}, 2, 0.25, 0.75, 2.5, -2.5, {-2, 0, 4, 0}},
      {"exact fit, 3.5", {10, 10, 210, 110}, {200, 100}, {2000, 2000}, 2, 1.75, 3.5, 3.5, 4.5, {12, 12, 19, 16}},
      // Centred by (800 - 550) div 2 and (600 - 400) div 2, unscaled.
      {"no scale", screen, {1, 1}, {11000, 8000}, 3, 10.5, 11.5, 0, 1, {233, 148, 239, 153}},
      // A stage wider than the area: (500 - 551) div 2 is -25.
      {"no scale, wide stage", {0, 0, 500, 400}, {1, 1}, {11020, 8000}, 3, 0, 0, 0, 0, {-27, -2, -23, 2}},
      {"right edge at the 32-bit limit", {INT32_MAX - 10, 0, INT32_MAX, 10}, {10, 10}, {200, 200}, 2, 0, 8, 0, 0,
       {INT32_MAX - 12, -2, INT32_MAX, 2}},
  };
  for (const Case& c : cases) {
    SpriteBoundsInput in{c.screen_area, c.control, c.stage_twips, c.mode, c.x_min, c.x_max, c.y_min, c.y_max};
    const auto got = SpriteBoundsOnScreen(in);
    ASSERT_TRUE(got) << c.what;
    EXPECT_EQ(*got, c.want) << c.what << ": " << got->left << "," << got->top << "," << got->right << ","
                            << got->bottom;
  }
}

TEST(SpriteBounds, UnknownWithoutAUsableModeSizeOrValue) {
  const SpriteBoundsInput good{{0, 0, 800, 600}, {800, 600}, {11000, 8000}, 0, 0, 10, 0, 10};
  ASSERT_TRUE(SpriteBoundsOnScreen(good));
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  std::vector<SpriteBoundsInput> bad;
  const auto vary = [&](auto change) {
    SpriteBoundsInput in = good;
    change(in);
    bad.push_back(in);
  };
  for (int32_t mode : {1, 4, -1}) vary([&](SpriteBoundsInput& in) { in.scale_mode = mode; });
  vary([](SpriteBoundsInput& in) { in.control = {0, 600}; });
  vary([](SpriteBoundsInput& in) { in.control = {800, -1}; });
  vary([](SpriteBoundsInput& in) { in.stage_twips = {11000, 0}; });
  vary([&](SpriteBoundsInput& in) { in.x_min = nan; });
  vary([&](SpriteBoundsInput& in) { in.y_max = inf; });
  vary([&](SpriteBoundsInput& in) { in.y_min = -inf; });
  vary([](SpriteBoundsInput& in) { in.x_max = 3e9; });
  vary([](SpriteBoundsInput& in) { in.x_min = -1e300; });
  // One past the limit once grown by 2.
  bad.push_back({{INT32_MAX - 10, 0, INT32_MAX, 10}, {10, 10}, {200, 200}, 2, 0, 9, 0, 0});
  for (size_t i = 0; i < bad.size(); ++i) EXPECT_FALSE(SpriteBoundsOnScreen(bad[i])) << "case " << i;
}

TEST(MovieArea, KeepsTheMovieAspectInsideTheClient) {
  struct Case {
    Size requested, movie;
    bool keep;
    Size want;
  };
  const Case cases[] = {
      {{600, 300}, {550, 400}, true, {412, 300}},   // wider than the movie: width cut
      {{400, 600}, {550, 400}, true, {400, 290}},   // taller: height cut
      {{1100, 800}, {550, 400}, true, {1100, 800}},  // same ratio
      {{1101, 800}, {550, 400}, true, {1100, 800}},  // 0.00125 apart: cut
      {{600, 300}, {550, 400}, false, {600, 300}},
      {{600, 300}, {0, 400}, true, {600, 300}},     // a movie without size
      {{600, 0}, {550, 400}, true, {600, 0}},       // no ratio to compare
      {{-5, 300}, {550, 400}, true, {0, 0}},
      {{-5, -7}, {550, 400}, false, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MovieAreaSize(c.requested, c.movie, c.keep), c.want)
        << c.requested.width << "x" << c.requested.height << " keep " << c.keep;
  }
  // 100000 x 72727 is 1.375 to within 0.00001: left as it is.
  EXPECT_EQ(MovieAreaSize({100000, 72727}, {550, 400}, true), (Size{100000, 72727}));

  EXPECT_EQ(CentreMovieArea({412, 300}, {600, 300}), (Rect{94, 0, 506, 300}));
  EXPECT_EQ(CentreMovieArea({412, 300}, {601, 310}, {10, 20}), (Rect{104, 25, 516, 325}));
  EXPECT_EQ(CentreMovieArea({700, 300}, {600, 200}, {10, 20}), (Rect{10, 20, 710, 320}));  // never before the insets
  EXPECT_EQ(ToTwips(550), 11000);
  EXPECT_EQ(ToTwips(INT32_MAX), int64_t{INT32_MAX} * 20);
}

TEST(MovieArea, BufferSizeStaysWithinOneScreen) {
  const Size screen{1920, 1080};
  EXPECT_EQ(BufferSize({800, 600}, screen), (Size{800, 600}));
  EXPECT_EQ(BufferSize({0, -3}, screen), (Size{1, 1}));
  EXPECT_EQ(BufferSize({5000, INT32_MAX}, screen), (Size{1920, 1080}));
  EXPECT_EQ(BufferSize({800, 600}, {0, -1}), (Size{1, 1}));
}

TEST(MovieArea, AlphaMethodAndPaintRate) {
  struct Case {
    int version;
    int32_t mode;
    int rate;
    AlphaMethod want;
  };
  const Case cases[] = {
      {8, 2, 100, AlphaMethod::kExact},      {8, 1, 4, AlphaMethod::kExact},
      {8, 1, 5, AlphaMethod::kChangeKeyed},  {8, 0, 0, AlphaMethod::kChangeKeyed},
      {8, 3, 0, AlphaMethod::kChangeKeyed},  {9, 2, 0, AlphaMethod::kPlain},
      {7, 1, 0, AlphaMethod::kPlain},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseAlphaMethod(c.version, c.mode, c.rate), c.want) << c.version << "/" << c.mode << "/" << c.rate;
  }

  // Paints per second 10, 2, 3, 4, 0, 0: averages of the last four, rounded down.
  PaintRate rate;
  EXPECT_EQ(rate.Rate(), 0);
  const int counts[] = {10, 2, 3, 4, 0, 0};
  const int want[] = {2, 3, 3, 4, 2, 1};
  for (int s = 0; s < 6; ++s) {
    for (int i = 0; i < counts[s]; ++i) rate.CountPaint();
    EXPECT_EQ(rate.Rate(), s == 0 ? 0 : want[s - 1]) << "before second " << s << " ends";
    rate.EndSecond();
    EXPECT_EQ(rate.Rate(), want[s]) << "second " << s;
  }
}
