// What the stand-in control draws and where: scale modes and zoom, exact
// and anti-aliased pixels from the rasterizer, the drawing plan of shapes,
// lines and texts,
// hit testing by object, and the small text formats the control reads.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "standin/player/context_menu.h"
#include "standin/player/flash_version.h"
#include "standin/player/rasterizer.h"
#include "standin/player/render_plan.h"
#include "standin/player/url_variables.h"
#include "standin/player/view_transform.h"
#include "standin_test_host.h"

using namespace runvex::standin;
using namespace runvex::standin::testing;

namespace {

struct Pixels {
  int w, h;
  std::vector<uint8_t> bytes;
  Pixels(int w_, int h_, uint32_t fill = 0) : w(w_), h(h_), bytes(static_cast<size_t>(w_) * h_ * 4) {
    for (size_t i = 0; i < bytes.size(); i += 4)
      for (int k = 0; k < 4; ++k) bytes[i + k] = static_cast<uint8_t>(fill >> (8 * k));
  }
  Canvas TopDown() { return {bytes.data(), w * 4, w, h}; }
  Canvas BottomUp() { return {bytes.data() + static_cast<ptrdiff_t>(h - 1) * w * 4, -w * 4, w, h}; }
  // 0xAARRGGBB of the pixel at (x, y) counted from the top of a top-down buffer.
  uint32_t At(int x, int y) const {
    const uint8_t* p = &bytes[(static_cast<size_t>(y) * w + x) * 4];
    return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  }
  int Count(uint32_t v) const {
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += At(x, y) == v;
    return n;
  }
  // The sum of the alpha bytes, in whole pixels.
  double AlphaArea() const {
    double sum = 0;
    for (size_t i = 3; i < bytes.size(); i += 4) sum += bytes[i];
    return sum / 255;
  }
};

// `v` differs from `a` and `b`, and each of its channels lies between theirs.
bool Between(uint32_t v, uint32_t a, uint32_t b) {
  if (v == a || v == b) return false;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t c = v >> shift & 0xFF, ca = a >> shift & 0xFF, cb = b >> shift & 0xFF;
    if (c < std::min(ca, cb) || c > std::max(ca, cb)) return false;
  }
  return true;
}

std::vector<Segment> Rect(double l, double t, double r, double b) {
  return {{l, t, r, t}, {r, t, r, b}, {r, b, l, b}, {l, b, l, t}};
}

}  // namespace

TEST(StandinRender, ScaleModesPlaceTheStageInTheRectangle) {
  const ZoomView stage{0, 0, 4000, 2000};  // 200 x 100 pixels
  struct Case {
    ScaleMode mode;
    PixelRect target;
    double sx, sy, tx, ty;
  } cases[] = {
      {ScaleMode::ShowAll, {0, 0, 200, 100}, 0.05, 0.05, 0, 0},
      {ScaleMode::ShowAll, {0, 0, 400, 100}, 0.05, 0.05, 100, 0},  // bars left and right
      {ScaleMode::ShowAll, {10, 20, 410, 420}, 0.1, 0.1, 10, 120},
      {ScaleMode::NoBorder, {0, 0, 400, 100}, 0.1, 0.1, 0, -50},
      {ScaleMode::ExactFit, {0, 0, 400, 50}, 0.1, 0.025, 0, 0},
      {ScaleMode::NoScale, {0, 0, 300, 300}, 0.05, 0.05, 50, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    const ViewTransform v = ComputeView(stage, c.target, c.mode);
    EXPECT_DOUBLE_EQ(v.sx, c.sx);
    EXPECT_DOUBLE_EQ(v.sy, c.sy);
    EXPECT_DOUBLE_EQ(v.tx, c.tx);
    EXPECT_DOUBLE_EQ(v.ty, c.ty);
  }
  const TwipsRect whole{0, 4000, 0, 2000};
  const ZoomView in = ZoomBy(stage, 50, whole);
  EXPECT_DOUBLE_EQ(in.xmin, 1000);
  EXPECT_DOUBLE_EQ(in.xmax, 3000);
  const ViewTransform zoomed = ComputeView(in, {0, 0, 200, 100}, ScaleMode::ShowAll);
  EXPECT_DOUBLE_EQ(zoomed.X(2000), 100);  // the centre stays in the centre
  EXPECT_DOUBLE_EQ(zoomed.sx, 0.1);
  const ZoomView back = ZoomBy(in, 0, whole);
  EXPECT_DOUBLE_EQ(back.xmax, 4000);
}

TEST(StandinRender, WholePixelOutlinesAreExactWithAndWithoutAntialiasing) {
  for (const EdgeMode mode : {EdgeMode::kAntialiased, EdgeMode::kAliased}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Pixels px(10, 8);
    FillPolygon(px.TopDown(), Rect(2, 1, 5, 4), {255, 0, 0, 255}, {0, 0, 10, 8}, 0, 0, mode);
    EXPECT_EQ(px.Count(0xFFFF0000), 9);
    EXPECT_EQ(px.Count(0), 80 - 9);
    EXPECT_EQ(px.At(2, 1), 0xFFFF0000u);
    EXPECT_EQ(px.At(4, 3), 0xFFFF0000u);

    // Bottom-up memory: row 0 of the picture is the last row in memory.
    Pixels up(4, 4);
    FillPolygon(up.BottomUp(), Rect(0, 0, 4, 1), {0, 0, 255, 255}, {0, 0, 4, 4}, 0, 0, mode);
    EXPECT_EQ(up.At(0, 3), 0xFF0000FFu);
    EXPECT_EQ(up.At(0, 0), 0u);

    // Clipping, an offset, a half-transparent colour over what is there.
    Pixels clip(6, 6);
    FillPolygon(clip.TopDown(), Rect(-100, -100, 100, 100), {0, 255, 0, 255}, {1, 1, 3, 3}, 0, 0, mode);
    EXPECT_EQ(clip.Count(0xFF00FF00), 4);
    FillPolygon(clip.TopDown(), Rect(0, 0, 1, 1), {255, 255, 255, 128}, {0, 0, 6, 6}, 1, 1, mode);
    EXPECT_EQ(clip.At(1, 1), 0xFF80FF80u);

    // Non-zero winding: a square inside a square in the same direction stays
    // filled, in the opposite direction it is a hole.
    Pixels same(10, 10), hole(10, 10);
    auto outer = Rect(0, 0, 10, 10), inner = Rect(3, 3, 7, 7);
    auto both = outer;
    both.insert(both.end(), inner.begin(), inner.end());
    FillPolygon(same.TopDown(), both, {255, 0, 0, 255}, {0, 0, 10, 10}, 0, 0, mode);
    EXPECT_EQ(same.Count(0xFFFF0000), 100);
    for (Segment& s : inner) s = {s.x1, s.y1, s.x0, s.y0};
    both = outer;
    both.insert(both.end(), inner.begin(), inner.end());
    FillPolygon(hole.TopDown(), both, {255, 0, 0, 255}, {0, 0, 10, 10}, 0, 0, mode);
    EXPECT_EQ(hole.Count(0xFFFF0000), 84);
    EXPECT_EQ(hole.Count(0), 16);

    // Coordinates no picture has are ignored, not wrapped.
    Pixels wild(4, 4);
    const std::vector<Segment> wild_edges = {{1e300, 0, -1e300, 3}, {0, 0, 0, NAN}, {-1e300, 3, 1e300, 0},
                                             {-1e308, -1e308, 1e308, 1e308}, {1e308, 1e308, 0, 2}};
    FillPolygon(wild.TopDown(), wild_edges, {1, 2, 3, 255}, {0, 0, 4, 4}, 0, 0, mode);
  }
}

TEST(StandinRender, AntialiasedEdgesBlendByCoveredArea) {
  // Red over transparent black: an edge pixel gets the covered share of the
  // colour and of the alpha byte.
  struct Case {
    std::vector<Segment> outline;
    EdgeMode mode;
    int x, y;
    uint32_t expected;
  } cases[] = {
      {Rect(2.5, 1, 5.5, 4), EdgeMode::kAntialiased, 2, 2, 0x80800000},  // half of the left column
      {Rect(2.5, 1, 5.5, 4), EdgeMode::kAntialiased, 3, 2, 0xFFFF0000},
      {Rect(2.5, 1, 5.5, 4), EdgeMode::kAntialiased, 5, 2, 0x80800000},
      {Rect(2.5, 1, 5.5, 4), EdgeMode::kAntialiased, 6, 2, 0},
      {Rect(1, 2.25, 3, 4), EdgeMode::kAntialiased, 1, 2, 0xBFBF0000},  // three quarters of the top row
      {Rect(2.25, 2.25, 3, 4), EdgeMode::kAntialiased, 2, 2, 0x8F8F0000},  // a corner: 0.75 x 0.75
      {Rect(2.4, 1, 5.4, 4), EdgeMode::kAliased, 2, 2, 0xFFFF0000},  // the centre 2.5 is inside
      {Rect(2.4, 1, 5.4, 4), EdgeMode::kAliased, 5, 2, 0},           // the centre 5.5 is not
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " mode " << static_cast<int>(c.mode));
    Pixels px(8, 6);
    FillPolygon(px.TopDown(), c.outline, {255, 0, 0, 255}, {0, 0, 8, 6}, 0, 0, c.mode);
    EXPECT_EQ(px.At(c.x, c.y), c.expected) << std::hex << px.At(c.x, c.y);
  }

  // A slanted edge: the alpha bytes add up to the triangle's area, the
  // pixels wholly inside are the colour and those the edge crosses lie
  // between the colour and what was there.
  const std::vector<Segment> triangle = {{0, 0, 16, 0}, {16, 0, 0, 16}, {0, 16, 0, 0}};
  Pixels tri(20, 20, 0xFE336699), alpha_only(20, 20);
  FillPolygon(tri.TopDown(), triangle, {255, 0, 0, 255}, {0, 0, 20, 20});
  FillPolygon(alpha_only.TopDown(), triangle, {255, 0, 0, 255}, {0, 0, 20, 20});
  EXPECT_NEAR(alpha_only.AlphaArea(), 128, 0.5);
  int edge = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      SCOPED_TRACE(::testing::Message() << x << "," << y);
      if (x + y + 2 <= 16) EXPECT_EQ(tri.At(x, y), 0xFFFF0000u);
      else if (x + y >= 16) EXPECT_EQ(tri.At(x, y), 0xFE336699u);
      else if (Between(tri.At(x, y), 0xFE336699, 0xFFFF0000)) ++edge;
      else ADD_FAILURE() << std::hex << tri.At(x, y);
    }
  EXPECT_EQ(edge, 16);  // one pixel per row along the diagonal
}

TEST(StandinRender, TransparentDrawingTouchesOnlyWhatTheShapeCovers) {
  // A circle drawn over a picture that is already there, as the control does
  // in Transparent mode: no background, the interior in the shape's colour,
  // the rim blended, the rest as it was.
  RecordingHost host;
  Player p(host);
  p.Load(Build(R"(
    swf version=8 width=40 height=40
    background #ffffff
    shape 1
      fill #ff0000
      circle 20 20 12
    end
    place 1 depth=1
    showframe
  )"));
  const ViewTransform view = ComputeView(ZoomView::Of(p.movie()->frame_rect), {0, 0, 40, 40}, ScaleMode::ShowAll);
  const RenderPlan plan = BuildRenderPlan(p, view);
  const uint32_t under = 0xFE336699, red = 0xFFFF0000;
  Pixels px(40, 40, under);
  for (const DrawOp& op : plan.ops)
    if (const auto* fill = std::get_if<FillOp>(&op)) FillPolygon(px.TopDown(), fill->edges, fill->color, {0, 0, 40, 40});
  EXPECT_EQ(px.At(20, 20), red);
  EXPECT_EQ(px.At(12, 20), red);
  EXPECT_EQ(px.At(0, 0), under);
  EXPECT_EQ(px.At(21, 6), under);
  int inside = 0, rim = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const uint32_t v = px.At(x, y);
      const double d = std::hypot(x + 0.5 - 20, y + 0.5 - 20);
      SCOPED_TRACE(::testing::Message() << x << "," << y << " " << std::hex << v);
      if (d > 13.5) EXPECT_EQ(v, under);
      if (d < 10.5) EXPECT_EQ(v, red);
      if (v == red) {
        ++inside;
      } else if (v != under) {
        EXPECT_TRUE(Between(v, under, red));
        ++rim;
      }
    }
  EXPECT_NEAR(inside + rim, std::numbers::pi * 12 * 12, 80);
  EXPECT_GT(rim, 40);  // the whole rim, not a few stray pixels
}

TEST(StandinRender, PlanHoldsFillsLinesAndTextsInDepthOrder) {
  RecordingHost host;
  Player p(host);
  p.Load(Build(R"(
    swf version=8 width=200 height=100
    shape 1
      fill #ff0000
      line 1 #000000
      rect 20 10 40 30
    end
    shape 2
      line 6 #0000ff
      moveto 0 0 fill=0
      lineto 50 0
    end
    edittext 3 0 0 80 20 var="label" text="a\rb" multiline border height=10 color=#112233
    edittext 4 0 0 80 20 text="<p>x &amp; y</p>" html password
    place 3 depth=1 x=100 y=50
    place 1 depth=2 name="btnOk"
    place 2 depth=3 y=80
    place 4 depth=4
    showframe
  )"));
  const ViewTransform view = ComputeView(ZoomView::Of(p.movie()->frame_rect), {0, 0, 200, 100}, ScaleMode::ShowAll);
  const RenderPlan plan = BuildRenderPlan(p, view);
  ASSERT_EQ(plan.ops.size(), 5u);
  const auto& text = std::get<TextOp>(plan.ops[0]);
  EXPECT_EQ(text.lines, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(text.box.left, 100);
  EXPECT_EQ(text.box.right, 180);
  EXPECT_EQ(text.height_px, 10);
  EXPECT_TRUE(text.border);
  EXPECT_EQ(text.color, (Rgba{0x11, 0x22, 0x33, 255}));
  const auto& fill = std::get<FillOp>(plan.ops[1]);
  EXPECT_EQ(fill.color, (Rgba{255, 0, 0, 255}));
  Pixels px(200, 100);
  FillPolygon(px.TopDown(), fill.edges, fill.color, {0, 0, 200, 100});
  EXPECT_EQ(px.Count(0xFFFF0000), 40 * 30);  // rect X Y W H
  EXPECT_EQ(px.At(20, 10), 0xFFFF0000u);
  EXPECT_EQ(px.At(59, 39), 0xFFFF0000u);
  // The one-pixel outline is stroked as an outline of its own, centred on
  // the rectangle's edge: half of the columns either side of x = 20.
  const auto& outline = std::get<FillOp>(plan.ops[2]);
  EXPECT_EQ(outline.color, (Rgba{0, 0, 0, 255}));
  FillPolygon(px.TopDown(), outline.edges, outline.color, {0, 0, 200, 100});
  EXPECT_EQ(px.At(18, 20), 0u);
  EXPECT_TRUE(Between(px.At(19, 20), 0, 0xFF000000)) << std::hex << px.At(19, 20);
  EXPECT_TRUE(Between(px.At(20, 20), 0xFFFF0000, 0xFF000000)) << std::hex << px.At(20, 20);
  EXPECT_EQ(px.At(21, 20), 0xFFFF0000u);
  const auto& thick = std::get<FillOp>(plan.ops[3]);  // six pixels wide: drawn as a filled outline
  EXPECT_EQ(thick.color, (Rgba{0, 0, 255, 255}));
  const auto& secret = std::get<TextOp>(plan.ops[4]);
  EXPECT_EQ(secret.lines, std::vector<std::string>{"*****"});  // "x & y" as asterisks

  p.SetVariable("label", "changed");
  EXPECT_EQ(std::get<TextOp>(BuildRenderPlan(p, view).ops[0]).lines, std::vector<std::string>{"changed"});

  const DisplayObject* hit = ObjectAt(p, view, 50, 35);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->name, "btnOk");
  EXPECT_EQ(ObjectAt(p, view, 199, 99), nullptr);
}

// What a windowless player asks its host to draw again between two frames:
// the moved shape in its old and new place, a text whose words changed, and
// nothing for a frame that looks the same.
TEST(StandinRender, ChangedAreaCoversWhatDiffersInBothPlaces) {
  RecordingHost host;
  Player p(host);
  p.Load(Build(R"(
    swf version=8 width=200 height=100
    shape 1
      fill #ff0000
      rect 0 0 10 10
    end
    shape 2
      fill #00ff00
      rect 100 50 50 40
    end
    edittext 3 0 0 40 20 var="label" text="a"
    place 1 depth=1 x=20 y=10
    place 2 depth=2
    place 3 depth=3 x=150 y=5
    showframe
    move depth=1 x=60 y=10
    showframe
    showframe
  )"));
  const ViewTransform view = ComputeView(ZoomView::Of(p.movie()->frame_rect), {0, 0, 200, 100}, ScaleMode::ShowAll);
  const auto first = Footprints(BuildRenderPlan(p, view));
  ASSERT_EQ(first.size(), 3u);
  EXPECT_TRUE(ChangedArea(first, first).Empty());

  p.GotoFrame(2);
  const auto moved = Footprints(BuildRenderPlan(p, view));
  // The 10 x 10 square from x = 20 to x = 60, a pixel wider each side.
  EXPECT_EQ(ChangedArea(first, moved), (PixelRect{19, 9, 71, 21}));
  p.GotoFrame(3);
  EXPECT_TRUE(ChangedArea(moved, Footprints(BuildRenderPlan(p, view))).Empty());

  p.SetVariable("label", "changed");
  const PixelRect text = ChangedArea(moved, Footprints(BuildRenderPlan(p, view)));
  EXPECT_LE(text.left, 150);
  EXPECT_GE(text.right, 190);
  EXPECT_GE(text.top, 0);
  EXPECT_LE(text.bottom, 30);

  // An operation only one list has counts in full; so does everything after
  // an operation that moved in the list.
  const PixelRect all = ChangedArea({}, first);
  for (const OpFootprint& f : first)
    EXPECT_TRUE(all.left <= f.box.left && all.top <= f.box.top && all.right >= f.box.right && all.bottom >= f.box.bottom);
  EXPECT_EQ(all.left, 19);
  EXPECT_EQ(all.bottom, 91);  // the green rectangle's bottom, 50 + 40, a pixel lower
  std::vector<OpFootprint> dropped(first.begin(), first.end() - 1);
  EXPECT_EQ(ChangedArea(first, dropped), first.back().box);
}

TEST(StandinRender, SmallTextFormats) {
  EXPECT_EQ(UrlDecode("a+b%20c%zz%4"), "a b c%zz%4");
  EXPECT_EQ(StripHtml("<P ALIGN=\"LEFT\">a&lt;b</P><p>c<br>d</p>"), "a<b\nc\nd");
  const auto pairs = ParseUrlVariables("a=1&&b=x%26y&c");
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[1], (std::pair<std::string, std::string>{"b", "x&y"}));

  struct Case {
    const char* text;
    bool ok;
    uint32_t number;
  } versions[] = {
      {"8,0,0,0", true, 0x80000}, {"9.0.115.0", true, 0x90000}, {"7", true, 0x70000},
      {" 6,1 ", true, 0x60001},   {"", false, 0},               {"x", false, 0},
      {"0,1", false, 0},          {"5,,1", false, 0},           {"1,2,3,4,5", false, 0},
  };
  for (const Case& c : versions) {
    SCOPED_TRACE(c.text);
    const auto v = ParseFlashVersion(c.text);
    ASSERT_EQ(v.has_value(), c.ok);
    if (v) EXPECT_EQ(v->Number(), c.number);
  }
  EXPECT_EQ(ParseFlashVersion("9,0,115,0")->Text(), "9,0,115,0");
}

TEST(StandinRender, ContextMenuCarriesThePlayersIds) {
  MenuState s;
  s.playing = true;
  s.loop = false;
  s.quality = "Medium";
  const auto menu = BuildContextMenu(s);
  std::vector<uint32_t> ids;
  for (const MenuItem& m : menu) ids.push_back(m.id);
  EXPECT_EQ(ids, (std::vector<uint32_t>{20042, 20030, 20046, 0, 0, 0, 20039, 20043, 0, 20025, 20040, 20041, 0,
                                        menu_id::kSettings, menu_id::kAbout}));
  EXPECT_TRUE(menu[1].grayed);   // Zoom Out before any zoom
  EXPECT_TRUE(menu[6].checked);  // Play while playing
  EXPECT_FALSE(menu[7].checked);
  ASSERT_EQ(menu[4].submenu.size(), 3u);
  EXPECT_TRUE(menu[4].submenu[1].checked);
  s.full = false;
  EXPECT_EQ(BuildContextMenu(s).size(), 2u);  // Settings and About only
}
