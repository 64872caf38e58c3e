// A skinned frame as a person meets it: a scheme made with the authors' skin
// tool gives the window its frame pictures and its cut-out corners, the
// caption buttons answer the mouse, the frame drags the window and its
// border sizes it; a scheme that does not read is reported and the window
// starts plain.
#include <gtest/gtest.h>

#include <fstream>

#include "harness_win.h"
#include "skins/image_decode.h"
#include "tools/swfmake/movie_builder.h"

using namespace runvex::e2e;

namespace {

constexpr COLORREF kBackdrop = RGB(0x00, 0x00, 0xFF);
constexpr COLORREF kStage = RGB(0x20, 0x80, 0x20);
constexpr COLORREF kKey = RGB(0xFF, 0x00, 0xFF);
constexpr COLORREF kCornerTop = RGB(0xC0, 0x40, 0x00);
constexpr COLORREF kEdgeTop = RGB(0x80, 0x60, 0x00);
constexpr COLORREF kSide = RGB(0x00, 0x80, 0x80);
constexpr COLORREF kCornerBottom = RGB(0x40, 0x40, 0x80);
constexpr COLORREF kEdgeBottom = RGB(0x60, 0x60, 0x60);

// The caption buttons' pictures by slot: minimise normal, pressed; maximise
// normal, pressed; maximised normal, pressed; close normal, pressed; then the
// hover pictures of minimise, maximise, maximised and close.
constexpr COLORREF kButtonColours[12] = {
    RGB(0x10, 0x10, 0x10), RGB(0x20, 0x20, 0x20), RGB(0x00, 0xE0, 0x00), RGB(0x00, 0x70, 0x00),
    RGB(0x00, 0xE0, 0xE0), RGB(0x00, 0x70, 0x70), RGB(0xE0, 0x00, 0x00), RGB(0x70, 0x00, 0x00),
    RGB(0x30, 0x30, 0x30), RGB(0x80, 0xFF, 0x80), RGB(0x80, 0xFF, 0xFF), RGB(0xFF, 0xE0, 0x00)};
constexpr const char* kButtonKeys[12] = {"min",   "min_pressed",   "max",       "max_pressed",
                                         "restore", "restore_pressed", "close",   "close_pressed",
                                         "min_hover", "max_hover",   "restore_hover", "close_hover"};

// The frame's measures: a 200 x 100 movie inside a frame 6 wide at the sides,
// 24 high at the top and 10 at the bottom, so a client of 212 x 134.
constexpr int kSideWidth = 6, kTopHeight = 24, kBottomHeight = 10, kCornerWidth = 20;
constexpr SIZE kMovie{200, 100};
constexpr SIZE kClient{kMovie.cx + 2 * kSideWidth, kMovie.cy + kTopHeight + kBottomHeight};
// Where the caption buttons sit (client pixels), laid out for that client.
constexpr POINT kMinAt{150, 6}, kMaxAt{168, 6}, kCloseAt{186, 6};
constexpr SIZE kButton{14, 12};

runvex::skins::Image Solid(int w, int h, COLORREF c) {
  runvex::skins::Image image{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h,
                                                          GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c))};
  return image;
}

// A 4 x 4 corner of key colour at the outer corner (left, top or bottom).
runvex::skins::Image WithKeyedCorner(runvex::skins::Image image, bool top) {
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      image.pixels[static_cast<size_t>(top ? y : image.height - 1 - y) * image.width + x] = 0xFF00FF;
  return image;
}

void WriteBmp(const fs::path& path, const runvex::skins::Image& image) {
  const std::vector<uint8_t> bytes = runvex::skins::EncodeBmp(image);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The test's skin, made by the skin tool from the pictures and a SKIN.toml,
// as an author makes one.
std::vector<uint8_t> MakeSkin(const Scratch& s) {
  WriteBmp(s / "corner_top.bmp", WithKeyedCorner(Solid(kCornerWidth, kTopHeight, kCornerTop), true));
  WriteBmp(s / "edge_top.bmp", Solid(8, kTopHeight, kEdgeTop));
  WriteBmp(s / "edge_side.bmp", Solid(kSideWidth, 8, kSide));
  WriteBmp(s / "corner_bottom.bmp", WithKeyedCorner(Solid(kCornerWidth, kBottomHeight, kCornerBottom), false));
  WriteBmp(s / "edge_bottom.bmp", Solid(8, kBottomHeight, kEdgeBottom));
  std::string toml =
      "transparent = true\n"
      "transparent_color = \"#FF00FF\"\n"
      "tolerance = 0\n"
      "corner_top = \"corner_top.bmp\"\n"
      "edge_top = \"edge_top.bmp\"\n"
      "edge_side = \"edge_side.bmp\"\n"
      "corner_bottom = \"corner_bottom.bmp\"\n"
      "edge_bottom = \"edge_bottom.bmp\"\n"
      "[buttons]\n";
  for (int slot = 0; slot < 12; ++slot) {
    const std::string name = std::string(kButtonKeys[slot]) + ".bmp";
    WriteBmp(s / name, Solid(kButton.cx, kButton.cy, kButtonColours[slot]));
    toml += std::string(kButtonKeys[slot]) + " = \"" + name + "\"\n";
  }
  std::ofstream(s / "skin.toml") << toml;
  Process tool = Process::Start(EngineExe().parent_path() / "runvex-build.exe", "skin skin.toml -o frame.bsk", s.dir());
  EXPECT_EQ(tool.Wait(), 0u);
  return ReadBytes(s / "frame.bsk");
}

std::vector<uint8_t> Movie() {
  return runvex::swf::BuildMovie(
      "swf version=8 width=200 height=100 rate=12\n"
      "background #208020\n"
      "shape 1\n  fill #ffffff\n  rect 10 10 20 20\nend\n"
      "place 1 depth=1\n"
      "showframe\n");
}

RecordBuilder SkinRecord() {
  RecordBuilder r;
  r.Set(Field::UseFrameScheme, 1)
      .Set(Field::NoSystemFrame, 1)
      .Set(Field::NoCaptionBar, 1)
      .Set(Field::DesignClientWidth, kClient.cx)
      .Set(Field::DesignClientHeight, kClient.cy);
  struct Button {
    Field show, left, top, anchors;
    POINT at;
  };
  const Button buttons[] = {
      {Field::ShowMinimizeButton, Field::MinimizeButtonLeft, Field::MinimizeButtonTop, Field::MinimizeButtonAnchors,
       kMinAt},
      {Field::ShowMaximizeButton, Field::MaximizeButtonLeft, Field::MaximizeButtonTop, Field::MaximizeButtonAnchors,
       kMaxAt},
      {Field::ShowCloseButton, Field::CloseButtonLeft, Field::CloseButtonTop, Field::CloseButtonAnchors, kCloseAt},
  };
  for (const Button& b : buttons)
    r.Set(b.show, 1).Set(b.left, b.at.x).Set(b.top, b.at.y).Set(b.anchors, 4 | 2);  // right and top
  return r;
}

POINT ScreenOf(HWND w, POINT client) {
  ::ClientToScreen(w, &client);
  return client;
}

COLORREF ScreenColour(POINT p) { return ScreenPixels({p.x, p.y, p.x + 1, p.y + 1}).At(p); }

bool SameRect(const RECT& a, const RECT& b) { return ::EqualRect(&a, &b) != FALSE; }

bool Shows(HWND w, POINT client, COLORREF colour) { return NearColour(ScreenColour(ScreenOf(w, client)), colour); }

::testing::AssertionResult ShowsSoon(HWND w, POINT client, COLORREF colour) {
  if (WaitUntil([&] { return Shows(w, client, colour); }, 10s)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "client (" << client.x << ", " << client.y << ") shows "
                                       << ColourText(ScreenColour(ScreenOf(w, client))) << ", not "
                                       << ColourText(colour);
}

// The mouse as a person moves it: absolute moves and the left button.
void MouseTo(POINT screen) {
  const int w = ::GetSystemMetrics(SM_CXSCREEN) - 1, h = ::GetSystemMetrics(SM_CYSCREEN) - 1;
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = static_cast<LONG>((screen.x * 65535 + w / 2) / w);
  in.mi.dy = static_cast<LONG>((screen.y * 65535 + h / 2) / h);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  ::SendInput(1, &in, sizeof in);
}

void MouseButton(bool down) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  ::SendInput(1, &in, sizeof in);
}

// Moves in small steps, as a hand does, so that the window follows.
void DragTo(POINT from, POINT to) {
  for (int i = 1; i <= 10; ++i) {
    MouseTo({from.x + (to.x - from.x) * i / 10, from.y + (to.y - from.y) * i / 10});
    std::this_thread::sleep_for(30ms);
  }
}

struct Started {
  Process process;
  HWND window;
};

Started StartSkinned(const Scratch& s, const RecordBuilder& record) {
  Process p = StartProjector(s, record.Bytes(), Movie(), {{"frame.bsk", payload::kPrefixFrameScheme, MakeSkin(s)}});
  HWND w = p.WaitForWindow(ids::kMainWindowClass);
  if (w) WaitUntil([&] { return ::IsWindowVisible(w) != FALSE; });
  return {std::move(p), w};
}

}  // namespace

// The window is the frame's size around the movie, cut to the frame's pixels
// that are not the key colour, and shows the frame's pictures, mirrored on
// the right, with the movie inside. Each way of painting keeps the frame's
// outline; inside it a layered window keeps the movie's own alpha.
TEST(Frame, TheWindowIsCutToTheFrameAndShowsItsPictures) {
  struct Mode {
    const char* name;
    RecordBuilder record;
  };
  const Mode modes[] = {
      {"region", SkinRecord()},
      {"opaque", SkinRecord().Set(Field::OpaqueWindow, 1)},
      {"layered", SkinRecord().Set(Field::LayeredTransparency, 1).Set(Field::LayeredAlphaMode, 2)},
  };
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.name);
    Scratch s;
    const Backdrop backdrop(kBackdrop);
    auto [p, w] = StartSkinned(s, mode.record);
    ASSERT_TRUE(w);
    EXPECT_EQ(ClientRect(w).right, kClient.cx);
    EXPECT_EQ(ClientRect(w).bottom, kClient.cy);

    // The shape: the whole client but the four keyed corners.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(w, region), ERROR);
    RECT box{};
    ::GetRgnBox(region, &box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, kClient.cx);
    EXPECT_EQ(box.bottom, kClient.cy);
    const struct {
      POINT at;
      bool inside;
    } shape[] = {{{1, 1}, false}, {{kClient.cx - 2, 1}, false}, {{1, kClient.cy - 2}, false},
                 {{kClient.cx - 2, kClient.cy - 2}, false}, {{5, 1}, true}, {{1, 5}, true},
                 {{100, 70}, true}};
    for (const auto& point : shape)
      EXPECT_EQ(::PtInRegion(region, point.at.x, point.at.y) != FALSE, point.inside)
          << point.at.x << "," << point.at.y;
    ::DeleteObject(region);

    const struct {
      POINT at;
      COLORREF colour;
    } pixels[] = {
        {{10, 12}, kCornerTop},                  {{kClient.cx - 11, 12}, kCornerTop},  // mirrored
        {{60, 12}, kEdgeTop},                    {{2, 70}, kSide},
        {{kClient.cx - 3, 70}, kSide},           {{10, kClient.cy - 3}, kCornerBottom},
        {{100, kClient.cy - 3}, kEdgeBottom},    {{1, 1}, kBackdrop},
        {{kClient.cx - 2, kClient.cy - 2}, kBackdrop},
        {{kSideWidth + 15, kTopHeight + 15}, RGB(0xFF, 0xFF, 0xFF)},  // the movie's shape
        {{kCloseAt.x + 5, kCloseAt.y + 5}, kButtonColours[6]},
    };
    for (const auto& px : pixels) EXPECT_TRUE(ShowsSoon(w, px.at, px.colour));
    // The stage the movie leaves uncovered: whole inside the frame, except
    // in a layered window, where the movie's alpha shows what lies behind.
    EXPECT_TRUE(ShowsSoon(w, {kSideWidth + 150, kTopHeight + 60},
                          std::string(mode.name) == "layered" ? kBackdrop : kStage));
    ::PostMessageA(w, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(), 0u);
  }
}

// The mouse over a caption button shows its hover picture, a press its
// pressed picture; a click minimises, maximises and restores, or closes.
TEST(Frame, CaptionButtonsAnswerTheMouse) {
  Scratch s;
  auto [p, w] = StartSkinned(s, SkinRecord().Set(Field::OpaqueWindow, 1));
  ASSERT_TRUE(w);
  auto centre = [&](POINT at) { return ScreenOf(w, {at.x + kButton.cx / 2, at.y + kButton.cy / 2}); };
  auto shows = [&](POINT at, int slot) {
    return ShowsSoon(w, {at.x + kButton.cx / 2, at.y + kButton.cy / 2}, kButtonColours[slot]);
  };
  // The mouse held at a place: moved there again at every look, as a hand
  // resting on the mouse sends its moves.
  auto shows_with_mouse_at = [&](POINT mouse, POINT at, int slot) {
    const POINT sample{at.x + kButton.cx / 2, at.y + kButton.cy / 2};
    if (WaitUntil([&] {
          MouseTo(mouse);
          return Shows(w, sample, kButtonColours[slot]);
        }, 10s))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "shows " << ColourText(ScreenColour(ScreenOf(w, sample)));
  };
  ::SetForegroundWindow(w);
  // The pointer starts away from the buttons, wherever an earlier test left it.
  MouseTo(ScreenOf(w, {100, 70}));
  EXPECT_TRUE(shows(kCloseAt, 6));
  EXPECT_TRUE(shows_with_mouse_at(centre(kCloseAt), kCloseAt, 11));   // hover
  EXPECT_TRUE(shows_with_mouse_at(ScreenOf(w, {100, 70}), kCloseAt, 6));  // left again

  // Maximise: the window fills its monitor's work area, the button shows the
  // maximised pictures; a second click restores the window.
  const RECT before = WindowRect(w);
  MouseTo(centre(kMaxAt));
  MouseButton(true);
  EXPECT_TRUE(shows(kMaxAt, 3));  // pressed
  MouseButton(false);
  ASSERT_TRUE(WaitUntil([&] { return ::IsZoomed(w) != FALSE; }, 10s));
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  ::GetMonitorInfoA(::MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &mi);
  EXPECT_TRUE(WaitUntil([&] { return SameRect(mi.rcWork, WindowRect(w)); }, 10s));
  // The right-anchored buttons moved with the right edge. (Without a window
  // manager, X shows a window that covers the whole screen only within its
  // former size, so the maximised picture is not read from the screen.)
  // Without a window manager the moved button lies outside the part of the
  // window X shows, where X's own pointer events can take a press away
  // from the window now and then: a person would click again.
  const POINT max_at{kMaxAt.x + (mi.rcWork.right - mi.rcWork.left) - kClient.cx, kMaxAt.y};
  bool restored = false;
  for (int click = 0; click < 3 && !restored; ++click) {
    MouseTo(centre(max_at));
    MouseButton(true);
    MouseButton(false);
    restored = WaitUntil([&] { return ::IsZoomed(w) == FALSE; }, 5s);
  }
  ASSERT_TRUE(restored);
  EXPECT_TRUE(WaitUntil([&] { return SameRect(before, WindowRect(w)); }, 10s));
  EXPECT_TRUE(shows(kMaxAt, 2));  // released, in the normal window's column

  MouseTo(centre(kMinAt));
  MouseButton(true);
  MouseButton(false);
  // The program goes to the taskbar: its application window minimises and
  // the main window hides; the taskbar's restore brings it back.
  const auto apps = p.Windows(ids::kApplicationWindowClass);
  ASSERT_EQ(apps.size(), 1u);
  ASSERT_TRUE(WaitUntil([&] { return ::IsIconic(apps[0]) && !::IsWindowVisible(w); }, 10s));
  ::PostMessageA(apps[0], WM_SYSCOMMAND, SC_RESTORE, 0);
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(w) != FALSE; }, 10s));
  ::SetForegroundWindow(w);

  MouseTo(centre(kCloseAt));
  MouseButton(true);
  EXPECT_TRUE(shows(kCloseAt, 7));  // pressed
  MouseButton(false);
  EXPECT_EQ(p.Wait(), 0u);
}

// A press on the frame's top edge drags the window with the mouse; a press
// on its sizing border sizes it, the movie's aspect kept.
TEST(Frame, TheFrameDragsAndItsBorderSizesTheWindow) {
  Scratch s;
  auto [p, w] = StartSkinned(s, SkinRecord()
                                    .Set(Field::OpaqueWindow, 1)
                                    .Set(Field::ResizableFrame, 1)
                                    .Set(Field::FrameSizingWidth, 4)
                                    .Set(Field::KeepAspectRatio, 1));
  ASSERT_TRUE(w);
  ::SetForegroundWindow(w);
  const RECT start = WindowRect(w);
  const POINT grab = ScreenOf(w, {60, 12});
  MouseTo(grab);
  MouseButton(true);
  DragTo(grab, {grab.x + 40, grab.y + 30});
  MouseButton(false);
  EXPECT_TRUE(WaitUntil([&] { return WindowRect(w).left == start.left + 40 && WindowRect(w).top == start.top + 30; },
                        10s))
      << WindowRect(w).left << "," << WindowRect(w).top;

  // The bottom-right corner, dragged mostly sideways: the width follows the
  // mouse and the height follows the movie's 2:1 aspect.
  // (The very corner pixels are keyed out of the window.)
  const RECT moved = WindowRect(w);
  const POINT corner{moved.right - 2, moved.bottom - 8};
  // One move: each sizing step compares the cursor with the window's corner
  // before that step.
  MouseTo(corner);
  MouseButton(true);
  std::this_thread::sleep_for(100ms);
  MouseTo({corner.x + 100, corner.y + 10});
  std::this_thread::sleep_for(100ms);
  MouseButton(false);
  ASSERT_TRUE(WaitUntil([&] { return WindowRect(w).right - WindowRect(w).left == kClient.cx + 100; }, 10s))
      << WindowRect(w).right - WindowRect(w).left;
  const int width = kClient.cx + 100;
  const int height = (kMovie.cy * (width - 2 * kSideWidth) + kMovie.cx / 2) / kMovie.cx + kTopHeight + kBottomHeight;
  EXPECT_EQ(WindowRect(w).bottom - WindowRect(w).top, height);
  EXPECT_EQ(WindowRect(w).left, moved.left);
  EXPECT_EQ(WindowRect(w).top, moved.top);
  ::PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.Wait(), 0u);
}

// A scheme that does not read is named to the user; the window then starts
// without a frame and without a shape.
TEST(Frame, ADamagedSchemeIsReportedAndTheWindowStartsPlain) {
  const std::vector<uint8_t> junk = {'B', 'M', 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3};
  const struct {
    const char* name;
    const char* error;
  } cases[] = {{"frame.bsc", "Bad border scheme format!"}, {"frame.bsk", "Invalid signature"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch s;
    Process p = StartProjector(s, SkinRecord().Set(Field::OpaqueWindow, 1).Bytes(), Movie(),
                               {{c.name, payload::kPrefixFrameScheme, junk}});
    EXPECT_EQ(p.AnswerMessageBox("OK"), c.error);
    HWND w = p.WaitForWindow(ids::kMainWindowClass);
    ASSERT_TRUE(w);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(w) != FALSE; }));
    EXPECT_EQ(ClientRect(w).right, kMovie.cx);
    EXPECT_EQ(ClientRect(w).bottom, kMovie.cy);
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(::GetWindowRgn(w, region), ERROR);  // no shape
    ::DeleteObject(region);
    EXPECT_TRUE(ShowsSoon(w, {150, 60}, kStage));
    ::PostMessageA(w, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(), 0u);
  }
}
