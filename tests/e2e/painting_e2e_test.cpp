// What a person sees of a running projector, read from the screen's pixels
// over a backdrop window of a known colour: the movie in each way of painting
// the window, the window's shape, the stage scaled into a custom window size
// or kept in its aspect, and a programmed move.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <optional>

#include "harness_win.h"
#include "tools/swfmake/movie_builder.h"

using namespace runvex::e2e;

namespace {

constexpr COLORREF kBackdrop = RGB(0xFF, 0x00, 0xFF);
constexpr COLORREF kStage = RGB(0x20, 0x40, 0xA0);
constexpr COLORREF kShape = RGB(0x00, 0xC0, 0x00);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The movie's stage and what it draws there (stage pixels).
constexpr SIZE kStageSize{400, 300};
constexpr RECT kSquare{40, 60, 160, 180};
constexpr POINT kCircleCentre{280, 150};
constexpr int kCircleRadius = 60;
constexpr POINT kInSquare{100, 140};
constexpr POINT kInCircle{280, 150};
// Stage the shapes leave uncovered, clear of the bounding box of both.
constexpr POINT kUncovered[] = {{20, 20}, {200, 250}, {380, 40}, {360, 270}};

std::string FSCommand(const std::string& command, const std::string& args) {
  return "  push \"FSCommand:" + command + "\", \"" + args + "\"\n  GetURL2\n";
}

// A 400 x 300 movie on the stage colour with a square and a circle of the
// shape colour, `frame_one` (actions) in its first frame. An animated movie
// has a second frame that moves a small white mark inside the square: played
// in a loop, the control asks for a paint at every frame.
std::vector<uint8_t> Movie(bool animated, const std::string& frame_one = "") {
  std::string d =
      "swf version=7 width=400 height=300 rate=20\n"
      "background #2040a0\n"
      "shape 1\n  fill #00c000\n  rect 40 60 120 120\nend\n"
      "shape 2\n  fill #00c000\n  circle 280 150 60\nend\n"
      "place 1 depth=1\n"
      "place 2 depth=2\n";
  if (animated) d += "shape 3\n  fill #ffffff\n  rect 0 0 6 6\nend\nplace 3 depth=3 x=48 y=68\n";
  if (!frame_one.empty()) d += "doaction\n" + frame_one + "end\n";
  d += "showframe\n";
  if (animated) d += "move depth=3 x=60 y=68\nshowframe\n";
  return runvex::swf::BuildMovie(d);
}

const std::vector<uint8_t> kZeroRecord = RecordBuilder().Bytes();

// Where a stage point lands on the screen: the stage shown whole, as large as
// the client area allows and centred in it (the control's default scale
// mode within a movie area that fills the client area, or the movie area
// itself when it keeps the movie's aspect).
POINT OnScreen(HWND w, POINT stage) {
  const RECT c = ClientRect(w);
  const double scale = std::min(static_cast<double>(c.right) / kStageSize.cx,
                                static_cast<double>(c.bottom) / kStageSize.cy);
  const double left = (c.right - kStageSize.cx * scale) / 2, top = (c.bottom - kStageSize.cy * scale) / 2;
  POINT p{static_cast<LONG>(std::lround(left + stage.x * scale)), static_cast<LONG>(std::lround(top + stage.y * scale))};
  ::ClientToScreen(w, &p);
  return p;
}

COLORREF ScreenColour(POINT p) { return ScreenPixels({p.x, p.y, p.x + 1, p.y + 1}).At(p); }

bool ShowsAt(HWND w, POINT stage, COLORREF colour) { return NearColour(ScreenColour(OnScreen(w, stage)), colour); }

// Waits until the screen shows both shapes where the stage puts them; the
// message says what it shows there instead.
::testing::AssertionResult ShapesShow(HWND w, std::chrono::milliseconds limit = 20s) {
  if (WaitUntil([&] { return ShowsAt(w, kInSquare, kShape) && ShowsAt(w, kInCircle, kShape); }, limit))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "inside the square " << ColourText(ScreenColour(OnScreen(w, kInSquare)))
                                       << ", inside the circle " << ColourText(ScreenColour(OnScreen(w, kInCircle)));
}

std::string Where(POINT p) {
  char text[32];
  std::snprintf(text, sizeof text, "(%ld, %ld)", p.x, p.y);
  return text;
}

// How much of `a` the colour `c` holds when it is `a` drawn partly over `b`:
// every channel the same share of the way from `b` to `a`. Nothing when `c`
// is no such mix (a darker or a foreign colour, say).
std::optional<double> ShareOf(COLORREF c, COLORREF a, COLORREF b) {
  const int ca[3] = {GetRValue(a), GetGValue(a), GetBValue(a)};
  const int cb[3] = {GetRValue(b), GetGValue(b), GetBValue(b)};
  const int cc[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
  double low = 2, high = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(ca[i] - cb[i]) < 64) {
      if (cc[i] < std::min(ca[i], cb[i]) - 3 || cc[i] > std::max(ca[i], cb[i]) + 3) return std::nullopt;
      continue;
    }
    const double share = static_cast<double>(cc[i] - cb[i]) / (ca[i] - cb[i]);
    low = std::min(low, share);
    high = std::max(high, share);
  }
  if (high < low) return 1.0;  // `a` and `b` alike in every channel
  if (high - low > 0.05 || low < -0.02 || high > 1.02) return std::nullopt;
  return (low + high) / 2;
}

void Close(Process& p, HWND w) {
  ::PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.Wait(), 0u);
}

// One way of painting the window, as the record and the control's version choose it.
struct Mode {
  const char* name;
  const char* control_version;
  std::vector<uint8_t> record;
  bool layered;
  bool transparent;
};

std::vector<Mode> AllModes(const RecordBuilder& extra) {
  auto with = [&](std::initializer_list<std::pair<Field, int64_t>> fields) {
    RecordBuilder r = extra;
    for (const auto& [field, value] : fields) r.Set(field, value);
    return r.Bytes();
  };
  return {
      {"region", "8,0,0,0", with({}), false, true},
      {"layered exact", "8,0,0,0", with({{Field::LayeredTransparency, 1}, {Field::LayeredAlphaMode, 2}}), true, true},
      {"layered change-keyed", "8,0,0,0", with({{Field::LayeredTransparency, 1}, {Field::LayeredAlphaMode, 0}}), true,
       true},
      {"layered plain", "7,0,0,0", with({{Field::LayeredTransparency, 1}}), true, true},
      {"opaque", "8,0,0,0", with({{Field::OpaqueWindow, 1}}), false, false},
  };
}

}  // namespace

// Every way of painting shows the shapes in their colour; the stage they
// leave uncovered shows what lies behind a transparent window and the stage
// colour in an opaque one; a layered window blends the anti-aliased edge of
// the circle with what lies behind it.
TEST(Painting, EachModeShowsTheMovieOverWhatLiesBehindTheWindow) {
  // The movie plays, so the control asks for paints once the window is
  // shown (AStillMovieShowsInEveryMode looks at a movie that never changes).
  for (const Mode& mode : AllModes(RecordBuilder().Set(Field::AutoPlay, 1).Set(Field::LoopMovie, 1))) {
    SCOPED_TRACE(mode.name);
    Scratch s;
    const ScopedEnv version("RUNVEX_STANDIN_FLASH_VERSION", mode.control_version);
    const Backdrop backdrop(kBackdrop);
    Process p = StartProjector(s, mode.record, Movie(true));
    HWND w = p.WaitForWindow(ids::kMainWindowClass);
    ASSERT_TRUE(w);
    EXPECT_EQ((::GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_LAYERED) != 0, mode.layered);
    ASSERT_TRUE(ShapesShow(w));
    ASSERT_EQ(ClientRect(w).right, kStageSize.cx);  // stage pixels are client pixels
    ASSERT_EQ(ClientRect(w).bottom, kStageSize.cy);

    // What the circle's outline shows: each pixel around it is the shape's
    // colour, the backdrop's, or a mix of the two. The compositor may show a
    // layered window's first updates before it blends them, so the edge is
    // read again until it settles.
    struct Edge {
      int blends = 0;
      std::string odd;
    };
    auto edge_of = [&](const ScreenPixels& shot) {
      Edge e;
      for (int y = kCircleCentre.y - kCircleRadius - 2; y <= kCircleCentre.y + kCircleRadius + 2; ++y)
        for (int x = kCircleCentre.x - kCircleRadius - 2; x <= kCircleCentre.x + kCircleRadius + 2; ++x) {
          const double d = std::hypot(x + 0.5 - kCircleCentre.x, y + 0.5 - kCircleCentre.y);
          if (std::abs(d - kCircleRadius) > 1.5) continue;
          const COLORREF c = shot.At(OnScreen(w, {x, y}));
          const auto share = ShareOf(c, kShape, kBackdrop);
          if (share && *share > 0.1 && *share < 0.9) ++e.blends;
          if (!share && e.odd.size() < 200) e.odd += Where({x, y}) + "=" + ColourText(c) + " ";
        }
      return e;
    };
    std::optional<ScreenPixels> shot;
    if (mode.layered)
      WaitUntil(
          [&] {
            shot.emplace();
            const Edge e = edge_of(*shot);
            return e.odd.empty() && e.blends > 0;
          },
          10s);
    else
      shot.emplace();

    EXPECT_TRUE(NearColour(shot->At(OnScreen(w, kInSquare)), kShape)) << ColourText(shot->At(OnScreen(w, kInSquare)));
    EXPECT_TRUE(NearColour(shot->At(OnScreen(w, kInCircle)), kShape)) << ColourText(shot->At(OnScreen(w, kInCircle)));
    const COLORREF uncovered = mode.transparent ? kBackdrop : kStage;
    for (POINT stage : kUncovered)
      EXPECT_TRUE(NearColour(shot->At(OnScreen(w, stage)), uncovered))
          << "stage " << Where(stage) << ": " << ColourText(shot->At(OnScreen(w, stage)));
    if (mode.layered) {
      // Some of the outline is a mix: the window's alpha reaches the screen.
      const Edge e = edge_of(*shot);
      EXPECT_TRUE(e.odd.empty()) << "neither shape, backdrop nor a mix of them: " << e.odd;
      EXPECT_GT(e.blends, 0);
    }
    Close(p, w);
  }
}

// A movie that never changes once the window is shown still shows: the
// first picture of the window may not wait for the control to ask for a
// paint. With the all-zero record this is the region mode.
TEST(Painting, AStillMovieShowsInEveryMode) {
  for (const Mode& mode : AllModes(RecordBuilder())) {
    SCOPED_TRACE(mode.name);
    Scratch s;
    const ScopedEnv version("RUNVEX_STANDIN_FLASH_VERSION", mode.control_version);
    const Backdrop backdrop(kBackdrop);
    Process p = StartProjector(s, mode.record, Movie(false));
    HWND w = p.WaitForWindow(ids::kMainWindowClass);
    ASSERT_TRUE(w);
    EXPECT_TRUE(ShapesShow(w, 10s));
    Close(p, w);
  }
}

// A window without layered painting is cut to the pixels the movie draws:
// its region's box is the box of what the screen shows of the window, the
// shapes' box, and stage between the shapes lies outside it.
TEST(Painting, RegionModeCutsTheWindowToWhatTheMovieDraws) {
  Scratch s;
  const Backdrop backdrop(kBackdrop);
  Process p = StartProjector(s, kZeroRecord, Movie(false));
  HWND w = p.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(w);
  ASSERT_TRUE(ShapesShow(w));

  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  const int kind = ::GetWindowRgn(w, region);
  EXPECT_TRUE(kind == SIMPLEREGION || kind == COMPLEXREGION) << kind;
  RECT box{};
  ::GetRgnBox(region, &box);

  // What the screen shows of the window, in window coordinates.
  const RECT bounds = WindowRect(w);
  const ScreenPixels shot(bounds);
  RECT seen{LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
  for (int y = bounds.top; y < bounds.bottom; ++y)
    for (int x = bounds.left; x < bounds.right; ++x)
      if (shot.At(x, y) != kBackdrop) {
        seen.left = std::min<LONG>(seen.left, x - bounds.left);
        seen.top = std::min<LONG>(seen.top, y - bounds.top);
        seen.right = std::max<LONG>(seen.right, x - bounds.left + 1);
        seen.bottom = std::max<LONG>(seen.bottom, y - bounds.top + 1);
      }
  EXPECT_EQ(box.left, seen.left);
  EXPECT_EQ(box.top, seen.top);
  EXPECT_EQ(box.right, seen.right);
  EXPECT_EQ(box.bottom, seen.bottom);

  // The shapes' box: the square's left and top, the circle's right and
  // bottom, give or take a pixel the edges' smoothing touches.
  POINT client{0, 0};
  ::ClientToScreen(w, &client);
  const POINT origin{client.x - bounds.left, client.y - bounds.top};
  EXPECT_NEAR(box.left, origin.x + kSquare.left, 1);
  EXPECT_NEAR(box.top, origin.y + kSquare.top, 1);
  EXPECT_NEAR(box.right, origin.x + kCircleCentre.x + kCircleRadius, 1);
  EXPECT_NEAR(box.bottom, origin.y + kCircleCentre.y + kCircleRadius, 1);

  EXPECT_TRUE(::PtInRegion(region, origin.x + kInSquare.x, origin.y + kInSquare.y));
  EXPECT_TRUE(::PtInRegion(region, origin.x + kInCircle.x, origin.y + kInCircle.y));
  EXPECT_FALSE(::PtInRegion(region, origin.x + 190, origin.y + 120));  // between the shapes
  EXPECT_FALSE(::PtInRegion(region, origin.x + kUncovered[1].x, origin.y + kUncovered[1].y));
  EXPECT_FALSE(::PtInRegion(region, origin.x + 20, origin.y / 2));  // the caption bar
  ::DeleteObject(region);
  Close(p, w);
}

// An 800 x 600 window for a 400 x 300 movie: the window keeps the movie's
// aspect within that size, and the stage fills its client area, scaled.
TEST(Painting, ACustomWindowSizeScalesTheStageIntoTheClientArea) {
  struct Case {
    const char* name;
    bool opaque;
    COLORREF uncovered;
  };
  for (const Case& c : {Case{"opaque", true, kStage}, Case{"region", false, kBackdrop}}) {
    SCOPED_TRACE(c.name);
    Scratch s;
    const Backdrop backdrop(kBackdrop);
    RecordBuilder record;
    record.Set(Field::CustomWindowSize, 1).Set(Field::WindowWidth, 800).Set(Field::WindowHeight, 600);
    if (c.opaque) record.Set(Field::OpaqueWindow, 1);
    Process p = StartProjector(s, record.Bytes(), Movie(false));
    HWND w = p.WaitForWindow(ids::kMainWindowClass);
    ASSERT_TRUE(w);
    ASSERT_TRUE(ShapesShow(w));

    const RECT bounds = WindowRect(w), client = ClientRect(w);
    EXPECT_LE(bounds.right - bounds.left, 800);
    EXPECT_LE(bounds.bottom - bounds.top, 600);
    EXPECT_TRUE(bounds.right - bounds.left == 800 || bounds.bottom - bounds.top == 600)
        << bounds.right - bounds.left << " x " << bounds.bottom - bounds.top;
    EXPECT_GT(client.right, 2 * kStageSize.cx - 60);
    EXPECT_GT(client.bottom, 2 * kStageSize.cy - 60);

    const ScreenPixels shot;
    // Shape points whose scaled place lies outside the shapes as drawn at
    // the movie's own size.
    for (POINT stage : {kInSquare, kInCircle, POINT{150, 170}, POINT{330, 150}})
      EXPECT_TRUE(NearColour(shot.At(OnScreen(w, stage)), kShape))
          << "stage " << Where(stage) << ": " << ColourText(shot.At(OnScreen(w, stage)));
    for (POINT stage : kUncovered)
      EXPECT_TRUE(NearColour(shot.At(OnScreen(w, stage)), c.uncovered))
          << "stage " << Where(stage) << ": " << ColourText(shot.At(OnScreen(w, stage)));
    // The client area's corners: stage, no bars.
    for (POINT corner : {POINT{2, 2}, POINT{client.right - 3, 2}, POINT{2, client.bottom - 3},
                         POINT{client.right - 3, client.bottom - 3}}) {
      POINT at = corner;
      ::ClientToScreen(w, &at);
      EXPECT_TRUE(NearColour(shot.At(at), c.uncovered)) << "client " << Where(corner) << ": " << ColourText(shot.At(at));
    }
    Close(p, w);
  }
}

// A client area wider than the movie: with KeepAspectRatio the movie area
// keeps the movie's shape, centred, with black bars beside it in an opaque
// window and the backdrop beside it in a transparent one; without it the
// control fills the client area and paints its stage colour there.
TEST(Painting, KeepAspectRatioCentresTheStageInAWiderClientArea) {
  struct Case {
    const char* name;
    bool opaque;
    bool keep;
    COLORREF beside;
  };
  const Case cases[] = {
      {"opaque, kept", true, true, kBlack},
      {"opaque, not kept", true, false, kStage},
      {"region, kept", false, true, kBackdrop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch s;
    const Backdrop backdrop(kBackdrop);
    RecordBuilder record;
    if (c.keep) record.Set(Field::KeepAspectRatio, 1);
    if (c.opaque) record.Set(Field::OpaqueWindow, 1);
    Process p = StartProjector(s, record.Bytes(), Movie(false));
    HWND w = p.WaitForWindow(ids::kMainWindowClass);
    ASSERT_TRUE(w);
    ASSERT_TRUE(ShapesShow(w));
    // As a person widening the window would: 360 pixels more client width.
    const RECT bounds = WindowRect(w);
    ::SetWindowPos(w, nullptr, 0, 0, bounds.right - bounds.left + 360, bounds.bottom - bounds.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitUntil([&] { return ClientRect(w).right == kStageSize.cx + 360; }));
    ASSERT_EQ(ClientRect(w).bottom, kStageSize.cy);
    // The stage keeps its size and moves to the middle, 180 pixels from the
    // left: the circle's middle lies beyond the window's former right edge.
    ASSERT_TRUE(ShapesShow(w));

    const ScreenPixels shot;
    for (POINT stage : {POINT{kSquare.left + 4, kInSquare.y}, kInCircle})
      EXPECT_TRUE(NearColour(shot.At(OnScreen(w, stage)), kShape))
          << "stage " << Where(stage) << ": " << ColourText(shot.At(OnScreen(w, stage)));
    for (POINT stage : kUncovered)
      EXPECT_TRUE(NearColour(shot.At(OnScreen(w, stage)), c.opaque ? kStage : kBackdrop))
          << "stage " << Where(stage) << ": " << ColourText(shot.At(OnScreen(w, stage)));
    for (POINT side : {POINT{20, 20}, POINT{170, 150}, POINT{kStageSize.cx + 190, 150}, POINT{kStageSize.cx + 340, 280}}) {
      POINT at = side;
      ::ClientToScreen(w, &at);
      EXPECT_TRUE(NearColour(shot.At(at), c.beside)) << "client " << Where(side) << ": " << ColourText(shot.At(at));
    }
    Close(p, w);
  }
}

// "moveplayerto" moves the window to the given place, and the movie with it:
// the screen shows the shapes there and the backdrop where they were.
TEST(Painting, MovePlayerToMovesTheWindowAndWhatItShows) {
  const std::string move = FSCommand("exec", "kcommand:moveplayerto:500,300");
  struct Case {
    const char* name;
    const char* control_version;
    std::vector<uint8_t> record;
    bool animated;
  };
  const Case cases[] = {
      {"all-zero record", "8,0,0,0", kZeroRecord, false},
      {"opaque", "8,0,0,0", RecordBuilder().Set(Field::OpaqueWindow, 1).Bytes(), false},
      // Played, so that the layered window is painted after it is shown.
      {"layered exact", "8,0,0,0",
       RecordBuilder()
           .Set(Field::LayeredTransparency, 1)
           .Set(Field::LayeredAlphaMode, 2)
           .Set(Field::AutoPlay, 1)
           .Set(Field::LoopMovie, 1)
           .Bytes(),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch s;
    const ScopedEnv version("RUNVEX_STANDIN_FLASH_VERSION", c.control_version);
    const Backdrop backdrop(kBackdrop);
    Process p = StartProjector(s, c.record, Movie(c.animated, move));
    HWND w = p.WaitForWindow(ids::kMainWindowClass);
    ASSERT_TRUE(w);
    EXPECT_TRUE(WaitUntil([&] { return WindowRect(w).left == 500 && WindowRect(w).top == 300; }))
        << WindowRect(w).left << ", " << WindowRect(w).top;
    EXPECT_TRUE(ShapesShow(w));
    // Where the square was with the window at its configured place, (0, 0).
    const POINT now = OnScreen(w, kInSquare);
    const POINT before{now.x - WindowRect(w).left, now.y - WindowRect(w).top};
    EXPECT_TRUE(WaitUntil([&] { return ScreenColour(before) == kBackdrop; }, 5s)) << ColourText(ScreenColour(before));
    Close(p, w);
  }
}

namespace {

// The movie of the square and the circle with a small white mark in the
// square that jumps to the right and back, once a second each way.
constexpr POINT kMarkFirst{51, 71};
constexpr POINT kMarkThen{63, 71};

std::vector<uint8_t> JumpingMarkMovie() {
  std::string d =
      "swf version=7 width=400 height=300 rate=20\n"
      "background #2040a0\n"
      "shape 1\n  fill #00c000\n  rect 40 60 120 120\nend\n"
      "shape 2\n  fill #00c000\n  circle 280 150 60\nend\n"
      "shape 3\n  fill #ffffff\n  rect 0 0 6 6\nend\n"
      "place 1 depth=1\nplace 2 depth=2\nplace 3 depth=3 x=48 y=68\n";
  for (int i = 0; i < 20; ++i) d += "showframe\n";
  d += "move depth=3 x=60 y=68\n";
  for (int i = 0; i < 20; ++i) d += "showframe\n";
  return runvex::swf::BuildMovie(d);
}

// The part of the control's last drawing that was drawn, from its event log.
std::optional<RECT> LastDrawnArea(const std::string& log) {
  const size_t line = log.rfind("\"event\":\"draw\"");
  if (line == std::string::npos) return std::nullopt;
  const size_t at = log.find("\"area\":[", line);
  RECT r{};
  if (at == std::string::npos ||
      std::sscanf(log.c_str() + at, "\"area\":[%ld,%ld,%ld,%ld]", &r.left, &r.top, &r.right, &r.bottom) != 4)
    return std::nullopt;
  return r;
}

}  // namespace

// When the movie changes a small part of its picture, the window shows the
// part in its new place and nothing of it in its old one, and only around
// that part is the movie drawn again: in the layered and opaque windows
// (the region window draws whole pictures, since it is cut to them).
TEST(Painting, AMovingPartIsDrawnAgainAloneAndLeavesNothingBehind) {
  for (const Mode& mode : AllModes(RecordBuilder().Set(Field::AutoPlay, 1).Set(Field::LoopMovie, 1))) {
    SCOPED_TRACE(mode.name);
    Scratch s;
    const ControlLog log(s);
    const ScopedEnv version("RUNVEX_STANDIN_FLASH_VERSION", mode.control_version);
    const Backdrop backdrop(kBackdrop);
    Process p = StartProjector(s, mode.record, JumpingMarkMovie());
    HWND w = p.WaitForWindow(ids::kMainWindowClass);
    ASSERT_TRUE(w);
    ASSERT_TRUE(ShapesShow(w));
    const COLORREF white = RGB(0xFF, 0xFF, 0xFF);
    auto mark_at = [&](POINT here, POINT gone) {
      return WaitUntil([&] { return ShowsAt(w, here, white) && ShowsAt(w, gone, kShape); }, 10s);
    };
    // Where it starts, then the jumps there and back and there again: the
    // window's first second after it shows is painted whole, the later
    // jumps are not.
    for (int jump = 0; jump < 4; ++jump) {
      const POINT here = jump % 2 ? kMarkThen : kMarkFirst, gone = jump % 2 ? kMarkFirst : kMarkThen;
      EXPECT_TRUE(mark_at(here, gone)) << "jump " << jump << ": " << ColourText(ScreenColour(OnScreen(w, here)))
                                       << " " << ColourText(ScreenColour(OnScreen(w, gone)));
    }
    // The rest of the picture is still there.
    EXPECT_TRUE(ShowsAt(w, kInCircle, kShape));
    for (POINT stage : kUncovered)
      EXPECT_TRUE(ShowsAt(w, stage, mode.transparent ? kBackdrop : kStage)) << Where(stage);
    if (std::string(mode.name) != "region") {
      // Both places of the 6 x 6 mark and a pixel around: nothing like the
      // 400 x 300 stage.
      const std::optional<RECT> area = LastDrawnArea(log.Text());
      ASSERT_TRUE(area);
      EXPECT_LE(area->right - area->left, 24) << Where({area->left, area->top}) << Where({area->right, area->bottom});
      EXPECT_LE(area->bottom - area->top, 12) << Where({area->left, area->top}) << Where({area->right, area->bottom});
      EXPECT_GT(area->right - area->left, 0);
    }
    Close(p, w);
  }
}
