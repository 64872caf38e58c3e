// The skinned frame's portable rules: the frame picture composed for a
// client size, the window's shape cut from it by the key colour, the hit
// test of the sizing border and caption, and the sizing rules.
#include <gtest/gtest.h>

#include <random>

#include "frame/frame_hit_test.h"
#include "frame/frame_picture.h"
#include "frame/sizing_rules.h"

using namespace runvex;
using namespace runvex::frame;
using skins::BorderScheme;
using skins::FramePicture;
using skins::Image;

namespace {

// Every pixel different: base + 16 * y + x.
Image Pattern(int32_t w, int32_t h, uint32_t base) {
  Image p{w, h, {}};
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) p.pixels.push_back(base + 16 * y + x);
  return p;
}

uint32_t At(const Image& p, int32_t x, int32_t y) { return p.pixels.at(static_cast<size_t>(y * p.width + x)); }

// Corners 3 x 2 (top) and 4 x 3 (bottom), edges 2 x 2 (top), 1 x 3 (bottom)
// and 2 x 3 (side), a 3 x 2 background.
BorderScheme SmallScheme(bool background = true) {
  BorderScheme s;
  if (background) s.Picture(FramePicture::kBackground) = Pattern(3, 2, 0x100000);
  s.Picture(FramePicture::kCornerTop) = Pattern(3, 2, 0x200000);
  s.Picture(FramePicture::kCornerBottom) = Pattern(4, 3, 0x300000);
  s.Picture(FramePicture::kEdgeTop) = Pattern(2, 2, 0x400000);
  s.Picture(FramePicture::kEdgeBottom) = Pattern(1, 3, 0x500000);
  s.Picture(FramePicture::kEdgeSide) = Pattern(2, 3, 0x600000);
  return s;
}

// The frame painted pixel by pixel, each picture drawn where the composing
// rules put it, in their order, repeated over its strip.
Image NaiveFrame(const BorderScheme& s, int32_t w, int32_t h, uint32_t form) {
  Image out{w, h, std::vector<uint32_t>(static_cast<size_t>(w * h), form)};
  const auto draw = [&](const Image& p, int32_t px, int32_t py, int32_t dw, int32_t dh, bool mirror) {
    for (int32_t y = 0; y < dh; ++y) {
      for (int32_t x = 0; x < dw; ++x) {
        const int32_t sx = mirror ? p.width - 1 - x % p.width : x % p.width;
        if (px + x >= 0 && px + x < w && py + y >= 0 && py + y < h)
          out.pixels[static_cast<size_t>((py + y) * w + px + x)] = At(p, sx, y % p.height);
      }
    }
  };
  const Image& bg = s.Picture(FramePicture::kBackground);
  const Image& ct = s.Picture(FramePicture::kCornerTop);
  const Image& cb = s.Picture(FramePicture::kCornerBottom);
  const Image& et = s.Picture(FramePicture::kEdgeTop);
  const Image& eb = s.Picture(FramePicture::kEdgeBottom);
  const Image& es = s.Picture(FramePicture::kEdgeSide);
  if (bg.width > 0) {
    for (int32_t k = 0; k <= h / bg.height; ++k)
      for (int32_t x = es.width; x < w; x += bg.width) draw(bg, x, ct.height + k * bg.height, bg.width, bg.height, false);
  }
  if (w - 2 * ct.width > 0) draw(et, ct.width, 0, w - 2 * ct.width, et.height, false);
  draw(ct, 0, 0, ct.width, ct.height, false);
  draw(ct, w - ct.width, 0, ct.width, ct.height, true);
  const int32_t side = h - et.height - eb.height;
  if (side > 0) {
    draw(es, 0, ct.height, es.width, side, false);
    draw(es, w - es.width, ct.height, es.width, side, true);
  }
  draw(cb, 0, h - cb.height, cb.width, cb.height, false);
  draw(cb, w - cb.width, h - cb.height, cb.width, cb.height, true);
  if (w - 2 * cb.width > 0) draw(eb, cb.width, h - eb.height, w - 2 * cb.width, eb.height, false);
  return out;
}

}  // namespace

TEST(FramePicture, ComposesMirroredCornersAndTiledStrips) {
  const BorderScheme s = SmallScheme();
  ASSERT_TRUE(IsFrameSet(s));
  EXPECT_EQ(Interior(s, {12, 10}), (Rect{2, 2, 10, 7}));
  const Image f = ComposeFrame(s, {12, 10}, 0xABCDEF);
  ASSERT_EQ(f.width, 12);
  ASSERT_EQ(f.height, 10);
  const Image& ct = s.Picture(FramePicture::kCornerTop);
  const Image& cb = s.Picture(FramePicture::kCornerBottom);
  const Image& et = s.Picture(FramePicture::kEdgeTop);
  const Image& eb = s.Picture(FramePicture::kEdgeBottom);
  const Image& es = s.Picture(FramePicture::kEdgeSide);
  const Image& bg = s.Picture(FramePicture::kBackground);
  struct Case {
    int32_t x, y;
    uint32_t want;
    const char* what;
  };
  const Case cases[] = {
      {0, 0, At(ct, 0, 0), "top corner"},
      {11, 0, At(ct, 0, 0), "its mirror, flipped left to right"},
      {9, 1, At(ct, 2, 1), "the mirror's left column is the corner's right one"},
      {3, 0, At(et, 0, 0), "top strip from the corner's width"},
      {4, 1, At(et, 1, 1), ""},
      {5, 0, At(et, 0, 0), "top edge repeated"},
      {0, 2, At(es, 0, 0), "side strip under the top corner"},
      {1, 4, At(es, 1, 2), ""},
      {0, 5, At(es, 0, 0), "side edge repeated downward"},
      {11, 2, At(es, 0, 0), "right strip mirrored"},
      {10, 5, At(es, 1, 0), ""},
      {2, 2, At(bg, 0, 0), "background from the side edge's width, under the corner"},
      {4, 3, At(bg, 2, 1), ""},
      {5, 2, At(bg, 0, 0), "background repeated across"},
      {2, 4, At(bg, 0, 0), "background repeated down"},
      {0, 7, At(cb, 0, 0), "bottom corner"},
      {11, 9, At(cb, 0, 2), "its mirror"},
      {4, 7, At(eb, 0, 0), "bottom strip from the bottom corner's width"},
      {7, 9, At(eb, 0, 2), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(At(f, c.x, c.y), c.want) << c.x << "," << c.y << " " << c.what;

  // Without a background the interior keeps the form colour.
  const Image plain = ComposeFrame(SmallScheme(false), {12, 10}, 0xFFABCDEF);
  EXPECT_EQ(At(plain, 5, 4), 0xABCDEFu);
  EXPECT_EQ(At(plain, 0, 0), At(ct, 0, 0));
}

TEST(FramePicture, EverySizeMatchesThePixelByPixelFrameAndStaysInside) {
  // Sizes below the corners clip every part (ASan watches the writes),
  // sizes above repeat the strips from their phase.
  const Size sizes[] = {{1, 1}, {2, 3}, {3, 2}, {5, 4}, {7, 9}, {12, 10}, {13, 11}, {40, 33}, {100, 7}, {1000, 700}};
  for (const bool background : {true, false}) {
    const BorderScheme s = SmallScheme(background);
    for (const Size& size : sizes) {
      const Image got = ComposeFrame(s, size, 0x123456);
      const Image want = NaiveFrame(s, size.width, size.height, 0x123456);
      ASSERT_EQ(got.width, size.width);
      ASSERT_EQ(got.height, size.height);
      EXPECT_EQ(got.pixels, want.pixels) << size.width << "x" << size.height << " background " << background;
    }
  }
}

TEST(FramePicture, NothingForAnEmptyClientOrAnIncompleteSet) {
  const BorderScheme s = SmallScheme();
  for (const Size& size : {Size{0, 10}, Size{10, 0}, Size{-5, 10}, Size{100000, 100000}})
    EXPECT_TRUE(ComposeFrame(s, size, 0).pixels.empty()) << size.width << "x" << size.height;

  const auto broken = [&](auto change) {
    BorderScheme b = SmallScheme();
    change(b);
    return b;
  };
  const BorderScheme incomplete[] = {
      broken([](BorderScheme& b) { b.Picture(FramePicture::kEdgeTop) = Pattern(2, 3, 0); }),  // not the corner's height
      broken([](BorderScheme& b) { b.Picture(FramePicture::kCornerBottom) = Pattern(4, 2, 0); }),
      broken([](BorderScheme& b) { b.Picture(FramePicture::kEdgeSide) = Image{}; }),
      broken([](BorderScheme& b) { b.Picture(FramePicture::kEdgeTop) = Image{}; b.Picture(FramePicture::kCornerTop) = Image{}; }),
      broken([](BorderScheme& b) { b.Picture(FramePicture::kEdgeSide).pixels.pop_back(); }),  // fewer pixels than it claims
  };
  for (const BorderScheme& b : incomplete) {
    EXPECT_FALSE(IsFrameSet(b));
    EXPECT_TRUE(ComposeFrame(b, {50, 50}, 0).pixels.empty());
  }
}

TEST(KeyColour, RangePerChannelClampedToTheByte) {
  struct Case {
    uint32_t colour, tolerance;  // 0x00BBGGRR
    KeyRange want;               // red, green, blue
  };
  const Case cases[] = {
      // Tolerance 1 reaches one up, 2 one either way, 0 only the colour.
      {0x00204080, 0x00000201, {{0x80, 0x3F, 0x20}, {0x81, 0x41, 0x20}}},
      // Clamped at 0 and 255; t = 255 spans 127 down and 128 up.
      {0x0005FF00, 0x00FF1010, {{0x00, 0xF7, 0x00}, {0x08, 0xFF, 0x85}}},
      {0x00000000, 0x00000000, {{0, 0, 0}, {0, 0, 0}}},
      // The top byte of either value plays no part.
      {0xFF000080, 0x80000002, {{0x7F, 0, 0}, {0x81, 0, 0}}},
  };
  for (const Case& c : cases) {
    const KeyRange r = KeyColourRange(c.colour, c.tolerance);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(r.low[i], c.want.low[i]) << std::hex << c.colour << " channel " << i;
      EXPECT_EQ(r.high[i], c.want.high[i]) << std::hex << c.colour << " channel " << i;
    }
  }
  // Black with no tolerance keys pure black alone; the key colour has red in
  // its low byte, the pixel in its third.
  const KeyRange black = KeyColourRange(0, 0);
  EXPECT_TRUE(IsKeyed(0x000000, black));
  EXPECT_TRUE(IsKeyed(0xFF000000, black));
  EXPECT_FALSE(IsKeyed(0x000001, black));
  EXPECT_FALSE(IsKeyed(0x010000, black));
  const KeyRange red = KeyColourRange(0x0000FF, 0);
  EXPECT_TRUE(IsKeyed(0xFF0000, red));
  EXPECT_FALSE(IsKeyed(0x0000FF, red));
}

TEST(KeyedRects, RunsOfUnkeyedPixelsRowByRow) {
  constexpr uint32_t K = 0xFF00FF, A = 0x336699;
  const Image p{6, 4, {K, K, A, A, K, K,  //
                       A, A, A, A, A, A,  //
                       K, K, K, K, K, K,  //
                       A, K, A, A, K, A}};
  const KeyRange key = KeyColourRange(0xFF00FF, 0);
  EXPECT_EQ(KeyedRects(p, key), (std::vector<Rect>{{2, 0, 4, 1}, {0, 1, 6, 2}, {0, 3, 1, 4}, {2, 3, 4, 4}, {5, 3, 6, 4}}));

  // A row of 5000 alternating pixels: 2500 one-pixel runs; more than the
  // limit gives no shape at all.
  Image row{5000, 1, {}};
  for (int32_t x = 0; x < 5000; ++x) row.pixels.push_back(x % 2 == 0 ? K : A);
  const std::vector<Rect> rects = KeyedRects(row, key);
  ASSERT_EQ(rects.size(), 2500u);
  EXPECT_EQ(rects.front(), (Rect{1, 0, 2, 1}));
  EXPECT_EQ(rects.back(), (Rect{4999, 0, 5000, 1}));
  EXPECT_EQ(KeyedRects(row, key, 2500).size(), 2500u);
  EXPECT_TRUE(KeyedRects(row, key, 2499).empty());
  EXPECT_TRUE(KeyedRects(Image{}, key).empty());
}

TEST(KeyedRects, AgreeWithThePixelTestAtEveryWidthAndRangeEdge) {
  // Channels at and just beyond the range's ends, at widths around the
  // 64-pixel words the scan works in.
  const KeyRange key = KeyColourRange(0x00406080, 0x00040404);  // red 7E..82, green 5E..62, blue 3E..42
  const uint8_t reds[] = {0x7D, 0x7E, 0x82, 0x83, 0x80}, greens[] = {0x5D, 0x5E, 0x62, 0x63, 0x60},
                blues[] = {0x3D, 0x3E, 0x42, 0x43, 0x40};
  std::mt19937 rng(7);
  for (const int32_t width : {1, 3, 63, 64, 65, 128, 130, 200}) {
    Image p{width, 5, {}};
    for (int32_t i = 0; i < width * 5; ++i) {
      // Mostly keyed pixels in clusters, so runs of both kinds occur.
      const bool near = rng() % 4 != 0;
      const uint32_t r = near ? reds[rng() % 5] : 0x80, g = near ? greens[rng() % 5] : 0x60,
                     b = near ? blues[rng() % 5] : 0x40;
      p.pixels.push_back((rng() & 0xFF000000u) | r << 16 | g << 8 | b);
    }
    std::vector<Rect> want;
    for (int32_t y = 0; y < p.height; ++y) {
      for (int32_t x = 0; x < width;) {
        if (IsKeyed(At(p, x, y), key)) {
          ++x;
          continue;
        }
        const int32_t start = x;
        while (x < width && !IsKeyed(At(p, x, y), key)) ++x;
        want.push_back({start, y, x, y + 1});
      }
    }
    EXPECT_EQ(KeyedRects(p, key), want) << "width " << width;
  }
}

TEST(FrameHitTest, CornerZoneIsTwiceTheBorderButAtLeast40) {
  for (auto [width, zone] : {std::pair{0, 40}, {10, 40}, {20, 40}, {21, 42}, {25, 50}, {-3, 40}})
    EXPECT_EQ(CornerZone(width), zone) << width;
  EXPECT_EQ(CornerZone(INT32_MAX), INT32_MAX);
}

TEST(FrameHitTest, FirstMatchingZoneDecides) {
  // 200 x 150, border 10, corner zone 40, caption strip 30 high.
  const Size win{200, 150};
  const HitZones zones{10, 30, false};
  struct Case {
    int32_t x, y;
    HitCode want;
  };
  const Case cases[] = {
      {-1, 5, kHitNowhere},       {5, -1, kHitNowhere},        {200, 5, kHitNowhere},     {5, 150, kHitNowhere},
      {199, 149, kHitBottomRight}, {190, 110, kHitBottomRight}, {160, 140, kHitBottomRight},
      {159, 145, kHitBottom},     {195, 109, kHitRight},
      {0, 0, kHitTopLeft},        {9, 39, kHitTopLeft},        {9, 40, kHitLeft},         {39, 9, kHitTopLeft},
      {40, 9, kHitTop},
      {199, 0, kHitTopRight},     {160, 9, kHitTopRight},      {159, 9, kHitTop},         {190, 39, kHitTopRight},
      {190, 40, kHitRight},
      {0, 149, kHitBottomLeft},   {9, 110, kHitBottomLeft},    {9, 109, kHitLeft},        {39, 140, kHitBottomLeft},
      {40, 140, kHitBottom},
      {100, 9, kHitTop},          {100, 140, kHitBottom},      {9, 75, kHitLeft},         {190, 75, kHitRight},
      {100, 10, kHitCaption},     {100, 29, kHitCaption},      {100, 30, kHitClient},     {100, 75, kHitClient},
  };
  for (const Case& c : cases) EXPECT_EQ(SizingHitTest(c.x, c.y, win, zones, false), c.want) << c.x << "," << c.y;

  // A control keeps the caption from dragging, not the border from sizing.
  EXPECT_EQ(SizingHitTest(100, 20, win, zones, true), kHitClient);
  EXPECT_EQ(SizingHitTest(100, 5, win, zones, true), kHitTop);

  // Maximized, every sizing answer is the client; the caption stays.
  const HitZones maximized{10, 30, true};
  for (const Case& c : cases) {
    const HitCode want = c.want >= kHitLeft && c.want <= kHitBottomRight ? kHitClient : c.want;
    EXPECT_EQ(SizingHitTest(c.x, c.y, win, maximized, false), want) << c.x << "," << c.y;
  }

  // No sizing border: nowhere, caption or client only.
  const HitZones unsized{0, 30, false};
  EXPECT_EQ(SizingHitTest(0, 0, win, unsized, false), kHitCaption);
  EXPECT_EQ(SizingHitTest(199, 149, win, unsized, false), kHitClient);
  EXPECT_EQ(SizingHitTest(0, 100, win, unsized, false), kHitClient);

  // In a window smaller than two corner zones the bottom-right corner wins
  // where zones overlap; a border of 25 has a zone of 50.
  const HitZones wide{25, 0, false};
  EXPECT_EQ(SizingHitTest(40, 20, {60, 60}, wide, false), kHitBottomRight);  // in the top-left and top-right zones too
  EXPECT_EQ(SizingHitTest(5, 5, {60, 60}, wide, false), kHitTopLeft);
  EXPECT_EQ(SizingHitTest(49, 100, {300, 300}, wide, false), kHitClient);
  EXPECT_EQ(SizingHitTest(24, 49, {300, 300}, wide, false), kHitTopLeft);
  EXPECT_EQ(SizingHitTest(24, 50, {300, 300}, wide, false), kHitLeft);
}

TEST(SizingRules, MovedEdgesStayBetweenTheMinimumAndTheMonitors) {
  SizingRules r;
  r.maximum = {1920, 1080};
  r.window = {100, 100, 500, 400};
  struct Case {
    SizingEdge edge;
    Rect proposed, want;
    Size maximum;
  };
  const Case cases[] = {
      {SizingEdge::kRight, {100, 100, 130, 400}, {100, 100, 170, 400}, {1920, 1080}},   // pushed out to 70 wide
      {SizingEdge::kLeft, {480, 100, 500, 400}, {430, 100, 500, 400}, {1920, 1080}},
      {SizingEdge::kRight, {100, 100, 3100, 400}, {100, 100, 2020, 400}, {1920, 1080}}, // pulled in to the monitors
      {SizingEdge::kTop, {100, 390, 500, 400}, {100, 360, 500, 400}, {1920, 1080}},     // 40 high at least
      {SizingEdge::kBottomRight, {100, 100, 120, 110}, {100, 100, 170, 140}, {1920, 1080}},
      {SizingEdge::kTopLeft, {-3000, -2000, 500, 400}, {-1420, -680, 500, 400}, {1920, 1080}},
      // Only moved edges: a side edge leaves a too-low height alone.
      {SizingEdge::kLeft, {480, 100, 500, 110}, {430, 100, 500, 110}, {1920, 1080}},
      // No maximum known: only the minimum applies.
      {SizingEdge::kBottom, {100, 100, 500, 5000}, {100, 100, 500, 5000}, {0, 0}},
      // A maximum below the minimum: the minimum wins.
      {SizingEdge::kRight, {100, 100, 160, 400}, {100, 100, 170, 400}, {50, 30}},
  };
  for (const Case& c : cases) {
    r.maximum = c.maximum;
    EXPECT_EQ(ApplySizingRules(c.edge, c.proposed, r), c.want) << static_cast<int>(c.edge);
  }

  // Docked, the window keeps the docked size whatever is dragged.
  r.docked = true;
  r.docked_size = {300, 200};
  EXPECT_EQ(ApplySizingRules(SizingEdge::kLeft, {50, 100, 500, 400}, r), (Rect{200, 100, 500, 400}));
  EXPECT_EQ(ApplySizingRules(SizingEdge::kTop, {100, 0, 500, 400}, r), (Rect{100, 200, 500, 400}));
  EXPECT_EQ(ApplySizingRules(SizingEdge::kBottomRight, {100, 100, 900, 900}, r), (Rect{100, 100, 400, 300}));
  EXPECT_EQ(ApplySizingRules(SizingEdge::kTopLeft, {0, 0, 500, 400}, r), (Rect{200, 200, 500, 400}));
}

TEST(SizingRules, KeptAspectDerivesOneAxisFromTheOther) {
  // A 400 x 300 movie in a frame 10 wide and 40 high around it:
  // height = 300 (width - 10) / 400 + 40, width = 400 (height - 40) / 300 + 10.
  SizingRules r;
  r.keep_aspect = true;
  r.movie = {400, 300};
  r.extra = {10, 40};
  r.maximum = {1920, 1080};
  r.window = {0, 0, 410, 340};
  struct Case {
    SizingEdge edge;
    Rect proposed;
    Point cursor;
    Rect want;
    const char* what;
  };
  const Case cases[] = {
      {SizingEdge::kRight, {0, 0, 810, 340}, {810, 200}, {0, 0, 810, 640}, "a side edge moves the bottom"},
      {SizingEdge::kLeft, {-400, 0, 410, 340}, {-400, 200}, {-400, 0, 410, 640}, ""},
      {SizingEdge::kRight, {0, 0, 75, 340}, {75, 200}, {0, 0, 75, 89}, "48.75 rounds to 49"},
      {SizingEdge::kRight, {0, 0, 76, 340}, {76, 200}, {0, 0, 76, 90}, "49.5 rounds away from zero"},
      {SizingEdge::kBottom, {0, 0, 410, 640}, {200, 640}, {0, 0, 810, 640}, "the bottom edge moves the right"},
      {SizingEdge::kTop, {0, -300, 410, 340}, {200, -300}, {0, -300, 810, 340}, ""},
      {SizingEdge::kRight, {0, 0, 30, 340}, {30, 200}, {0, 0, 70, 85}, "clamped to 70 wide, height again from it"},
      // 1920 wide would be 1473 high, beyond the monitors: the height is
      // pulled in and the width follows it instead.
      {SizingEdge::kRight, {0, 0, 2500, 340}, {2500, 200}, {0, 0, 1397, 1080}, "clamped to the monitors"},
      {SizingEdge::kBottomRight, {0, 0, 600, 350}, {600, 350}, {0, 0, 600, 483}, "mostly sideways: height from width"},
      {SizingEdge::kBottomRight, {0, 0, 420, 600}, {420, 600}, {0, 0, 757, 600}, "mostly down: width from height"},
      {SizingEdge::kTopRight, {0, -20, 700, 340}, {700, -20}, {0, -218, 700, 340}, "the top follows the width"},
      {SizingEdge::kBottomLeft, {-5, 0, 410, 700}, {-5, 700}, {-480, 0, 410, 700}, "the left follows the height"},
  };
  for (const Case& c : cases) {
    r.cursor = c.cursor;
    EXPECT_EQ(ApplySizingRules(c.edge, c.proposed, r), c.want) << c.what;
  }

  // The top-left corner measures from the window's own top-left corner.
  r.window = {100, 100, 510, 440};
  r.cursor = {-100, 95};  // 200 across, 5 up
  EXPECT_EQ(ApplySizingRules(SizingEdge::kTopLeft, {-100, 95, 510, 440}, r), (Rect{-100, -50, 510, 440}));
  r.cursor = {95, -200};  // 5 across, 300 up
  EXPECT_EQ(ApplySizingRules(SizingEdge::kTopLeft, {95, -200, 510, 440}, r), (Rect{-300, -200, 510, 440}));

  // A wide movie: at the minimum width the height would fall below its own
  // minimum, so it is pushed out and the width follows it.
  r.movie = {1000, 100};
  r.extra = {0, 0};
  r.window = {0, 0, 400, 40};
  r.cursor = {30, 20};
  EXPECT_EQ(ApplySizingRules(SizingEdge::kRight, {0, 0, 30, 40}, r), (Rect{0, 0, 400, 40}));

  // A movie without a size keeps no aspect: only the limits apply.
  r.movie = {0, 0};
  EXPECT_EQ(ApplySizingRules(SizingEdge::kRight, {100, 100, 130, 440}, r), (Rect{100, 100, 170, 440}));
  r.movie = {400, 0};
  EXPECT_EQ(ApplySizingRules(SizingEdge::kBottomRight, {100, 100, 130, 120}, r), (Rect{100, 100, 170, 140}));
}
