// What the stand-in control draws: shapes at exact pixels of a 32-bit DIB
// (with an opaque alpha byte), anti-aliased edges blended into what the
// picture held, the background only outside Transparent mode, text through
// GDI, and the in-place activation that decides how repaints are asked for:
// the host's InvalidateRect when windowless, a child window of its own
// otherwise.
#include "standin_test_host.h"

using namespace standin_test;

namespace {

const char* const kRedSquare = R"(
  swf version=8 width=100 height=50
  background #00ff00
  shape 1
    fill #ff0000
    rect 10 5 20 10
  end
  shape 2
    line 1 #0000ff
    moveto 0 40 fill=0
    lineto 99 40
  end
  edittext 3 50 0 50 30 text="WWW" height=20 color=#000080
  place 1 depth=1 name="btnRed"
  place 2 depth=2
  place 3 depth=3
  showframe
)";

// A 32-bit section selected into a memory DC, bottom-up like the engine's buffers.
struct Dib {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  uint8_t* bits = nullptr;
  int w, h, bpp;
  Dib(int w_, int h_, int bpp_ = 32, uint32_t fill = 0) : w(w_), h(h_), bpp(bpp_) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bpp);
    dc = ::CreateCompatibleDC(nullptr);
    bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    old = ::SelectObject(dc, bitmap);
    if (bpp == 32)
      for (int i = 0; i < w * h; ++i) memcpy(bits + i * 4, &fill, 4);
  }
  ~Dib() {
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
  }
  int Stride() const { return ((w * bpp / 8) + 3) & ~3; }
  // 0xAARRGGBB (alpha 0 for 24-bit pictures) at (x, y) from the top.
  uint32_t At(int x, int y) const {
    ::GdiFlush();
    const uint8_t* p = bits + static_cast<size_t>(h - 1 - y) * Stride() + x * (bpp / 8);
    return (bpp == 32 ? uint32_t{p[3]} << 24 : 0) | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  }
  int CountRgb(uint32_t rgb, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += (At(x, y) & 0xFFFFFF) == rgb;
    return n;
  }
};

}  // namespace

TEST(StandinDrawing, TransparentModeDrawsTheRedShapeAtItsPixelsAndLeavesTheRest) {
  Control c;
  ASSERT_EQ(c.Put(133, Text(L"Transparent")), S_OK);
  ASSERT_EQ(c.Load(Movie(kRedSquare)), S_OK);
  Dib dib(100, 50);
  IViewObjectEx* view = c.Query<IViewObjectEx>(IID_IViewObjectEx);
  RECTL bounds{0, 0, 100, 50};
  ASSERT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dib.dc, &bounds, nullptr, nullptr, 0), S_OK);
  view->Release();
  EXPECT_EQ(dib.CountRgb(0xFF0000, 0, 0, 100, 50), 200);
  for (int y = 5; y < 15; ++y)
    for (int x = 10; x < 30; ++x) ASSERT_EQ(dib.At(x, y), 0xFFFF0000u) << x << "," << y;
  EXPECT_EQ(dib.At(9, 5), 0u);  // no background in transparent mode
  EXPECT_EQ(dib.At(30, 14), 0u);
  EXPECT_EQ(dib.At(10, 15), 0u);
  // The one-pixel line lies on y = 40: half of rows 39 and 40, alpha byte included.
  EXPECT_EQ(dib.At(50, 39), 0x80000080u);
  EXPECT_EQ(dib.At(50, 40), 0x80000080u);
  EXPECT_EQ(dib.At(50, 41), 0u);
  EXPECT_GT(dib.CountRgb(0x000080, 50, 0, 100, 30), 10);  // the text, through ExtTextOutW
  const auto draws = c.Log("draw");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]["rect"], nlohmann::json::array({0, 0, 100, 50}));
  EXPECT_EQ(draws[0]["bits"], 32);
  EXPECT_EQ(draws[0]["direct"], true);
}

TEST(StandinDrawing, TransparentModeOverBlackAndOverWhiteDiffersOnlyAtEdges) {
  // What a host does to find each pixel's alpha: draw the frame over opaque
  // black and again over opaque white. The movie has a slanted edge, a
  // circle and a one-pixel line; a tenth of the stage at each side is bare.
  const char* const movie = R"(
    swf version=8 width=100 height=60
    background #00ff00
    shape 1
      fill #ff0000
      polygon 10 10 60 10 40 50
    end
    shape 2
      fill #0000ff
      line 1 #ffff00
      circle 75 30 12
    end
    place 1 depth=1
    place 2 depth=2
    showframe
  )";
  struct Quality {
    const wchar_t* name;
    bool smooth;
  } qualities[] = {{L"High", true}, {L"Low", false}};
  for (const Quality& q : qualities) {
    SCOPED_TRACE(testing::Message() << "quality " << q.name);
    Control c;
    ASSERT_EQ(c.Put(133, Text(L"Transparent")), S_OK);
    ASSERT_EQ(c.Put(141, Text(q.name)), S_OK);
    ASSERT_EQ(c.Load(Movie(movie)), S_OK);
    Dib black(100, 60, 32, 0xFF000000), white(100, 60, 32, 0xFFFFFFFF);
    IViewObjectEx* view = c.Query<IViewObjectEx>(IID_IViewObjectEx);
    RECTL bounds{0, 0, 100, 60};
    for (Dib* dib : {&black, &white})
      ASSERT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dib->dc, &bounds, nullptr, nullptr, 0),
                S_OK);
    view->Release();
    EXPECT_EQ(black.At(35, 20), 0xFFFF0000u);  // inside the triangle
    EXPECT_EQ(white.At(35, 20), 0xFFFF0000u);
    EXPECT_EQ(black.At(75, 30), 0xFF0000FFu);  // inside the circle
    EXPECT_EQ(white.At(75, 30), 0xFF0000FFu);
    int edges = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 100; ++x) {
        const uint32_t b = black.At(x, y), w = white.At(x, y);
        SCOPED_TRACE(testing::Message() << x << "," << y << std::hex << " " << b << " " << w);
        ASSERT_EQ(b >> 24, 0xFFu);  // over opaque pictures every pixel stays opaque
        ASSERT_EQ(w >> 24, 0xFFu);
        if (x < 8 || x >= 92 || y < 8 || y >= 52) {  // nothing of the movie here
          ASSERT_EQ(b, 0xFF000000u);
          ASSERT_EQ(w, 0xFFFFFFFFu);
        }
        if (b == w) continue;
        if (b == 0xFF000000u && w == 0xFFFFFFFFu) continue;  // not touched
        ++edges;  // partly covered: brighter over white in every channel
        for (int shift = 0; shift < 24; shift += 8) ASSERT_LE(b >> shift & 0xFF, w >> shift & 0xFF);
      }
    if (q.smooth) EXPECT_GT(edges, 60);  // the triangle's slanted sides and the circle's rim
    else EXPECT_EQ(edges, 0);            // low quality draws whole pixels only
  }
}

TEST(StandinDrawing, OtherModesPaintTheBackgroundAndScaleIntoTheRectangle) {
  Control c;  // WMode "Window" until told otherwise
  ASSERT_EQ(c.Load(Movie(kRedSquare)), S_OK);
  Dib dib(200, 100);
  RECT r{0, 0, 200, 100};
  ASSERT_EQ(::OleDraw(c.ole, DVASPECT_CONTENT, dib.dc, &r), S_OK);
  EXPECT_EQ(dib.At(0, 0) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(dib.At(20, 10), 0xFFFF0000u);  // twice the size: (20, 10)-(60, 30)
  EXPECT_EQ(dib.At(59, 29), 0xFFFF0000u);
  EXPECT_EQ(dib.At(60, 29) & 0xFFFFFF, 0x00FF00u);
  ASSERT_EQ(c.Put(123, Int(0x336699)), S_OK);  // BackgroundColor overrides the movie's
  ASSERT_EQ(::OleDraw(c.ole, DVASPECT_CONTENT, dib.dc, &r), S_OK);
  EXPECT_EQ(dib.At(0, 0) & 0xFFFFFF, 0x336699u);
}

TEST(StandinDrawing, PicturesThatAreNot32BitGoThroughABuffer) {
  Control c;
  ASSERT_EQ(c.Put(133, Text(L"Transparent")), S_OK);
  ASSERT_EQ(c.Load(Movie(kRedSquare)), S_OK);
  Dib dib(100, 50, 24);
  memset(dib.bits, 0x40, static_cast<size_t>(dib.Stride()) * dib.h);
  RECT r{0, 0, 100, 50};
  ASSERT_EQ(::OleDraw(c.ole, DVASPECT_CONTENT, dib.dc, &r), S_OK);
  EXPECT_EQ(dib.At(10, 5), 0xFF0000u);
  EXPECT_EQ(dib.At(29, 14), 0xFF0000u);
  EXPECT_EQ(dib.At(9, 5), 0x404040u);  // what was there stays
  EXPECT_EQ(c.Log("draw")[0]["direct"], false);
}

TEST(StandinDrawing, WindowlessInTransparentModeAskTheSiteToRepaint) {
  Control c;
  ASSERT_EQ(c.Put(133, Text(L"Transparent")), S_OK);
  ASSERT_EQ(c.Load(Movie(kRedSquare + std::string("remove depth=1\nshowframe\n"))), S_OK);
  RECT pos{0, 0, 100, 50};
  ASSERT_EQ(c.ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &c.site, 0, c.site.window, &pos), S_OK);
  EXPECT_TRUE(c.site.activated_windowless);
  IOleInPlaceObjectWindowless* wl = c.Query<IOleInPlaceObjectWindowless>(IID_IOleInPlaceObjectWindowless);
  HWND own = nullptr;
  EXPECT_EQ(wl->GetWindow(&own), E_FAIL);
  wl->Release();
  const int before = c.site.invalidations;
  Control::Tick(2);
  EXPECT_GT(c.site.invalidations, before);
  // Windowless and in place, a Draw without bounds draws at the object's place.
  Dib dib(100, 50);
  IViewObjectEx* view = c.Query<IViewObjectEx>(IID_IViewObjectEx);
  EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dib.dc, nullptr, nullptr, nullptr, 0), S_OK);
  view->Release();
  EXPECT_EQ(c.ole->Close(OLECLOSE_NOSAVE), S_OK);
}

TEST(StandinDrawing, OpaqueModeActivatesWithAChildWindowOfItsOwn) {
  Control c;
  ASSERT_EQ(c.Put(133, Text(L"Opaque")), S_OK);
  ASSERT_EQ(c.Load(Movie(kRedSquare)), S_OK);
  RECT pos{10, 20, 110, 70};
  c.site.rect = pos;
  ASSERT_EQ(c.ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &c.site, 0, c.site.window, &pos), S_OK);
  EXPECT_FALSE(c.site.activated_windowless);
  IOleWindow* w = c.Query<IOleWindow>(IID_IOleWindow);
  HWND own = nullptr;
  ASSERT_EQ(w->GetWindow(&own), S_OK);
  w->Release();
  EXPECT_EQ(::GetParent(own), c.site.window);
  RECT rc{};
  ::GetWindowRect(own, &rc);
  ::MapWindowPoints(nullptr, c.site.window, reinterpret_cast<POINT*>(&rc), 2);
  EXPECT_EQ(rc.left, 10);
  EXPECT_EQ(rc.top, 20);
  EXPECT_EQ(rc.right - rc.left, 100);
  ::SendMessageW(own, WM_PAINT, 0, 0);  // it paints itself
  EXPECT_EQ(c.Log("draw").size(), 1u);
  // Deactivation destroys the window; the next activation follows the new mode.
  IOleInPlaceObject* inplace = c.Query<IOleInPlaceObject>(IID_IOleInPlaceObject);
  EXPECT_EQ(inplace->InPlaceDeactivate(), S_OK);
  inplace->Release();
  EXPECT_FALSE(::IsWindow(own));
  ASSERT_EQ(c.Put(133, Text(L"Transparent")), S_OK);
  ASSERT_EQ(c.ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &c.site, 0, c.site.window, &pos), S_OK);
  EXPECT_TRUE(c.site.activated_windowless);
}
