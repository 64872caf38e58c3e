// The drawing interception: the pass over a module's drawing slots (the
// limit of ten matches, aligned slots, the opaque window), the depth
// GetDeviceCaps reports, opaque text and one-pixel lines on 32-bit sections
// of both row orders, and the lines the system must still draw.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/win_handles.h"
#include "intercept/drawing_replacements_win.h"
#include "intercept/line_steps.h"
#include "intercept_test_support.h"

namespace runvex::intercept {
namespace {

namespace r = replacement;

using Point = std::pair<int, int>;

// A section selected into its own memory DC, read and written by logical
// position whatever its row order.
class Section {
 public:
  // Made through the replacement (which records the row order) or, for
  // references, through the system.
  Section(int width, int height, bool top_down, int bits = 32, bool through_replacement = true)
      : width_(width), height_(height), top_down_(top_down), bytes_per_pixel_(bits / 8) {
    // For a BITMAPINFOHEADER a negative height means rows run top-down, so `top_down` picks the
    // sign.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = top_down ? -height : height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bits);
    void* pixels = nullptr;
    // Sections made through the replacement update RecordedRowOrientation. References made through
    // the system leave that record as the last replacement call set it.
    bitmap_.Reset(through_replacement ? r::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0)
                                      : ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
    bits_ = static_cast<uint8_t*>(pixels);
    // The DC's original bitmap is kept so the destructor can select it back. dc_ is declared after
    // bitmap_, so it is destroyed first, and the section is no longer selected when it is deleted.
    old_ = ::SelectObject(dc_.Get(), bitmap_.Get());
  }
  ~Section() { ::SelectObject(dc_.Get(), old_); }

  HDC dc() const { return dc_.Get(); }
  HGDIOBJ bitmap() const { return bitmap_.Get(); }
  int width() const { return width_; }
  int height() const { return height_; }
  // Rows are padded to a multiple of 4 bytes. For example, width 10 at 24 bits gives 30 bytes,
  // plus 3 is 33, and masking gives a stride of 32.
  size_t Stride() const { return (static_cast<size_t>(width_) * bytes_per_pixel_ + 3) & ~size_t{3}; }
  size_t Bytes() const { return Stride() * height_; }
  const uint8_t* Raw() const { return bits_; }

  uint32_t At(int x, int y) const {
    uint32_t v = 0;
    // Only bytes_per_pixel_ bytes are copied into a zeroed value, so a 24-bit pixel reads with its
    // top byte 0.
    std::memcpy(&v, Address(x, y), bytes_per_pixel_);
    return v;
  }
  void Set(int x, int y, uint32_t v) { std::memcpy(Address(x, y), &v, bytes_per_pixel_); }
  template <typename Fn>
  void Fill(Fn&& pattern) {
    ::GdiFlush();
    // The GdiFlush above completes batched GDI drawing before pixels are written directly, so no
    // pending drawing lands on top of the pattern.
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) Set(x, y, pattern(x, y));
  }

 private:
  uint8_t* Address(int x, int y) const {
    // Logical row y is mapped to its storage row. For a bottom-up section of height 30, y = 0 is
    // stored in row 29.
    const int row = top_down_ ? y : height_ - 1 - y;
    return bits_ + row * Stride() + static_cast<size_t>(x) * bytes_per_pixel_;
  }

  int width_, height_;
  bool top_down_;
  int bytes_per_pixel_;
  win::GdiObject bitmap_;
  win::MemoryDc dc_{nullptr};
  HGDIOBJ old_ = nullptr;
  uint8_t* bits_ = nullptr;
};

// A background of alpha 0 and 0x80 pixels in varying colours, never white.
uint32_t Background(int x, int y) {
  // The alpha byte is 0x80 where x + y is a multiple of 3 and 0 elsewhere. The low bits vary with
  // x and y: at (1, 2), 3 % 3 is 0, so the value is 0x80000000 | 0x00204060 | 0x01 | 0x0200 =
  // 0x80204261.
  const uint32_t alpha = (x + y) % 3 == 0 ? 0x80000000u : 0;
  return alpha | 0x00204060u | static_cast<uint32_t>(x & 0x1F) | static_cast<uint32_t>(y & 0x1F) << 8;
}

class Drawing : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drawing entries must resolve before any replacement is called. context_ becomes the current
    // context the replacements read, and TearDown clears it again.
    ASSERT_TRUE(ResolveDrawingEntries());
    SetCurrentContext(&context_);
  }
  void TearDown() override { SetCurrentContext(nullptr); }
  InterceptContext context_;
};

// A copy of the probe module under a name of its own, so that each test
// rewrites a module no other test has touched.
class ProbeCopy {
 public:
  // The tag and process id make the copy's file name unique. If the copy fails, module_ stays null
  // and the tests' ASSERT_NE stops them.
  explicit ProbeCopy(const std::string& tag) {
    char temp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temp);
    path_ = std::string(temp) + "runvex_probe_" + tag + "_" + std::to_string(::GetCurrentProcessId()) + ".dll";
    // FALSE lets CopyFileA overwrite a file of the same name left from an earlier run.
    if (::CopyFileA("intercept_probe.dll", path_.c_str(), FALSE)) module_ = ::LoadLibraryA(path_.c_str());
  }
  ~ProbeCopy() {
    if (module_) ::FreeLibrary(module_);
    ::DeleteFileA(path_.c_str());
  }
  HMODULE module() const { return module_; }
  template <typename Fn>
  Fn Get(const char* name) const {
    return reinterpret_cast<Fn>(::GetProcAddress(module_, name));
  }

 private:
  std::string path_;
  HMODULE module_ = nullptr;
};

// The name is compared against each entry of DrawingFunctions in turn.
bool IsDrawingFunction(const std::string& name) {
  for (Api api : DrawingFunctions())
    if (ApiName(api) == name) return true;
  return false;
}

TEST_F(Drawing, InstallRewritesTheModulesDrawingSlotsOrOnlyGetDeviceCapsForAnOpaqueWindow) {
  for (const bool opaque : {false, true}) {
    SCOPED_TRACE(opaque ? "opaque window" : "transparent window");
    ProbeCopy probe(opaque ? "opaque" : "transparent");
    ASSERT_NE(probe.module(), nullptr);
    InterceptContext ctx;
    ctx.main_window = ::GetDesktopWindow();
    // With a main window, a negative field other than -1 gives 16 bits in the depth test's cases
    // (-7, 0x80000004), which is what probe_device_caps must return below.
    ctx.full_screen_depth_field = -5;

    // The probe imports each of the ten functions once: ten matches either way.
    EXPECT_EQ(InstallDrawingReplacements(probe.module(), ctx, opaque), 10u);
    // Installing makes ctx the current context in place of the fixture's, and TearDown still
    // resets it to null.
    EXPECT_EQ(CurrentContext(), &ctx);
    EXPECT_TRUE(ctx.device_caps_replaced.load());
    size_t drawing_slots = 0;
    for (const auto& [name, slot] : ImportSlots(probe.module())) {
      if (!IsDrawingFunction(name)) continue;
      ++drawing_slots;
      for (Api api : DrawingFunctions()) {
        if (ApiName(api) != name) continue;
        // For an opaque window only the GetDeviceCaps slot changes; every other drawing slot keeps
        // its real entry.
        const bool rewritten = !opaque || api == Api::GetDeviceCaps;
        EXPECT_EQ(*slot, rewritten ? ReplacementOf(api) : RealOf(api)) << name;
      }
    }
    EXPECT_EQ(drawing_slots, 10u);
    // Once GetDeviceCaps is replaced the pass does not run again.
    EXPECT_EQ(InstallDrawingReplacements(probe.module(), ctx, !opaque), 0u);

    // The probe's own calls now reach the replacements.
    win::WindowDc screen(nullptr);
    EXPECT_EQ(probe.Get<int (*)(HDC, int)>("probe_device_caps")(screen.Get(), BITSPIXEL), 16);
    // The temporary Section lives until the end of the full expression, so its DC is valid for the
    // whole probe call.
    EXPECT_TRUE(probe.Get<BOOL (*)(HDC)>("probe_paint")(Section(8, 8, false).dc()));

    // `known` goes through the replacement, so the record becomes 1 (bottom-up). The probe's
    // top-down call can change it to -1 only where its CreateDIBSection slot was rewritten, that
    // is, for a transparent window.
    Section known(4, 4, false);  // records bottom-up
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, -4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    win::GdiObject top_down(
        probe.Get<HBITMAP (*)(HDC, const BITMAPINFO*, void**)>("probe_create_dib_section")(nullptr, &info, &bits));
    ASSERT_TRUE(top_down);
    EXPECT_EQ(RecordedRowOrientation(), opaque ? 1 : -1);

    Section target(8, 8, true);
    target.Fill([](int, int) { return 0u; });
    ::MoveToEx(target.dc(), 1, 2, nullptr);
    EXPECT_TRUE(probe.Get<BOOL (*)(HDC, int, int)>("probe_line_to")(target.dc(), 6, 2));
    ::GdiFlush();
    // A replaced LineTo writes alpha 0xFF. In the opaque case the probe reaches the system's
    // LineTo, which leaves the zeroed alpha at 0.
    EXPECT_EQ(target.At(3, 2) >> 24, opaque ? 0u : 0xFFu);
    EXPECT_TRUE(probe.Get<BOOL (*)(HDC, int, int, const char*)>("probe_text_out")(target.dc(), 0, 0, "x"));
    EXPECT_TRUE(probe.Get<BOOL (*)(HDC, int, int, const wchar_t*)>("probe_text_out_wide")(target.dc(), 0, 0, L"x"));
  }
}

TEST_F(Drawing, PassCountsAlignedMatchesUpToTenAndSkipsWhatItCannotRead) {
  for (const bool opaque : {false, true}) {
    SCOPED_TRACE(opaque ? "opaque window" : "transparent window");
    // Four pages stand in for a module image. Put writes a 32-bit value at a byte offset, and
    // kPage is one page's size.
    Pages pages(4);
    const uint32_t caps = RealOf(Api::GetDeviceCaps), line = RealOf(Api::LineTo), fill = RealOf(Api::FillRect);
    // Offset 2 is not a multiple of the 4-byte slot size, so this value is never matched and stays
    // real.
    pages.Put(2, caps);   // not on a slot boundary
    pages.Put(8, fill);
    pages.Put(12, caps);
    // Page 1 is made no-access below, so the pass must skip this slot rather than fault. It is
    // checked at the end, after access is given back.
    pages.Put(kPage + 16, line);  // a page without access
    // Eleven candidates in all: fill at 8, caps at 12 and these nine. The pass stops at ten, so
    // later[8] is left alone.
    std::vector<size_t> later;    // nine more on a read-only page: the last one is past the limit
    for (size_t i = 0; i < 9; ++i) later.push_back(2 * kPage + 8 * i);
    for (size_t i = 0; i < later.size(); ++i) pages.Put(later[i], i % 2 ? caps : line);
    pages.Protect(1, PAGE_NOACCESS);
    // Slots on this read-only page are still rewritten, and the check further down shows the pass
    // puts the protection back.
    pages.Protect(2, PAGE_READONLY);

    const CountedScan scan = RunDrawingPass(pages.module(), pages.size(), opaque, PatchOptions{});
    EXPECT_EQ(scan.matched, 10u);
    // GetDeviceCaps at 12 and at every odd index below the limit.
    EXPECT_EQ(scan.rewritten, opaque ? 5u : 10u);
    EXPECT_EQ(pages.At(2), caps);
    EXPECT_EQ(pages.At(8), opaque ? fill : ReplacementOf(Api::FillRect));
    EXPECT_EQ(pages.At(12), ReplacementOf(Api::GetDeviceCaps));
    for (size_t i = 0; i < later.size(); ++i) {
      const bool is_caps = i % 2 != 0;
      // Index 8 is the eleventh match and is never rewritten; below it, caps are always rewritten
      // and lines only for a transparent window.
      const bool rewritten = i < 8 && (is_caps || !opaque);
      const uint32_t real = is_caps ? caps : line;
      const uint32_t replaced = ReplacementOf(is_caps ? Api::GetDeviceCaps : Api::LineTo);
      EXPECT_EQ(pages.At(later[i]), rewritten ? replaced : real) << i;
    }
    EXPECT_EQ(pages.ProtectionOf(2), static_cast<DWORD>(PAGE_READONLY));
    // The page must be readable again before At touches it, or the read would fault.
    pages.Protect(1, PAGE_READWRITE);
    EXPECT_EQ(pages.At(kPage + 16), line);
  }
}

TEST_F(Drawing, GetDeviceCapsReportsTheDisplayDepthTheWindowStateGives) {
  win::WindowDc screen(nullptr);
  win::MemoryDc memory(screen.Get());
  // A memory DC made from the screen DC reports DT_RASDISPLAY, so the replacement treats it like
  // the screen.
  ASSERT_EQ(::GetDeviceCaps(memory.Get(), TECHNOLOGY), DT_RASDISPLAY);  // a memory DC counts as the display
  const int real = ::GetDeviceCaps(screen.Get(), BITSPIXEL);
  struct Case {
    bool window;
    int32_t field;
    int32_t last_depth;
    int expected;
  };
  // Without a window the answer is always 32, as it is for fields 0 and 0x12. Field -1 gives
  // last_depth, or the real depth when that is 0. Other negative fields (-7, and 0x80000004, which
  // is negative as an int32_t) give 16 even when last_depth is 24.
  const Case cases[] = {
      {false, 0, 0, 32},        {false, -5, 16, 32},     {true, 0, 0, 32},      {true, 0x12, 0, 32},
      {true, -1, 16, 16},       {true, -1, 24, 24},      {true, -1, 0, real},   {true, -7, 24, 16},
      {true, static_cast<int32_t>(0x80000004u), 0, 16},
  };
  for (const Case& c : cases) {
    context_.main_window = c.window ? ::GetDesktopWindow() : nullptr;
    context_.full_screen_depth_field = c.field;
    context_.last_full_screen_depth = c.last_depth;
    for (HDC dc : {screen.Get(), memory.Get()})
      EXPECT_EQ(r::GetDeviceCaps(dc, BITSPIXEL), c.expected) << c.window << " " << c.field << " " << c.last_depth;
  }
  // Other queries, and devices that are not the display, get the real answer.
  context_.full_screen_depth_field = -7;
  // Only BITSPIXEL is altered; these other indices must match the system's own answers.
  for (int index : {PLANES, TECHNOLOGY, HORZRES, NUMCOLORS})
    EXPECT_EQ(r::GetDeviceCaps(screen.Get(), index), ::GetDeviceCaps(screen.Get(), index)) << index;
  // A metafile DC is not a raster display, so even BITSPIXEL passes through unchanged.
  HDC metafile = ::CreateMetaFileA(nullptr);
  ASSERT_NE(metafile, nullptr);
  ASSERT_NE(::GetDeviceCaps(metafile, TECHNOLOGY), DT_RASDISPLAY);
  EXPECT_EQ(r::GetDeviceCaps(metafile, BITSPIXEL), ::GetDeviceCaps(metafile, BITSPIXEL));
  ::DeleteMetaFile(::CloseMetaFile(metafile));
}

// Draws the same text through the replacement onto `ours` and through the
// system onto `reference`, both set up alike.
BOOL DrawSameText(const Section& ours, const Section& reference, bool wide, UINT options, const RECT* rect) {
  // Both DCs get the same background mode and colours so that only the drawing path differs
  // between them.
  for (HDC dc : {ours.dc(), reference.dc()}) {
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::SetBkColor(dc, RGB(0, 200, 0));
  }
  // The reference is drawn through the system first. Only the replacement's result is returned;
  // the 8 passed below is the length of "Hi there" without its NUL.
  BOOL result;
  if (wide) {
    const wchar_t text[] = L"Hi there";
    ::ExtTextOutW(reference.dc(), 4, 6, options, rect, text, 8, nullptr);
    result = r::ExtTextOutW(ours.dc(), 4, 6, options, rect, text, 8, nullptr);
  } else {
    const char text[] = "Hi there";
    ::ExtTextOutA(reference.dc(), 4, 6, options, rect, text, 8, nullptr);
    result = r::ExtTextOutA(ours.dc(), 4, 6, options, rect, text, 8, nullptr);
  }
  ::GdiFlush();
  return result;
}

TEST_F(Drawing, TextOnA32BitSectionIsOpaqueWhereItDrewAndLeavesEveryOtherPixel) {
  const RECT box = {2, 3, 50, 25};
  struct Case {
    bool top_down;
    bool wide;
    UINT options;
  };
  for (const Case& c : {Case{true, false, 0}, Case{false, false, 0}, Case{false, true, 0}, Case{true, true, 0},
                        Case{false, false, ETO_OPAQUE}}) {
    SCOPED_TRACE(::testing::Message() << "top-down " << c.top_down << " wide " << c.wide << " opaque box "
                                      << (c.options == ETO_OPAQUE));
    Section ours(96, 32, c.top_down);
    // The reference is made through the system, so the row order recorded for `ours` stays in
    // force while its text is drawn.
    Section reference(96, 32, c.top_down, 32, false);
    ours.Fill(Background);
    reference.Fill(Background);
    SIZE extent{};
    // The extent measured with the DC's current font bounds where the text may change pixels.
    ASSERT_TRUE(::GetTextExtentPoint32A(ours.dc(), "Hi there", 8, &extent));

    EXPECT_TRUE(DrawSameText(ours, reference, c.wide, c.options, c.options ? &box : nullptr));
    // The replacement must leave the section itself selected in the DC after drawing.
    EXPECT_EQ(::GetCurrentObject(ours.dc(), OBJ_BITMAP), ours.bitmap());

    size_t touched = 0, full = 0;
    // The text starts at (4, 6); with ETO_OPAQUE the filled box is added to the area that may
    // change.
    RECT drawn = {4, 6, 4 + extent.cx, 6 + extent.cy};
    if (c.options) ::UnionRect(&drawn, &drawn, &box);
    for (int y = 0; y < ours.height(); ++y) {
      for (int x = 0; x < ours.width(); ++x) {
        const uint32_t before = Background(x, y), now = ours.At(x, y), system = reference.At(x, y);
        // A pixel the system left alone must also be left alone by the replacement, including its
        // alpha byte.
        if (system == before) {
          EXPECT_EQ(now, before) << x << "," << y;
          continue;
        }
        ++touched;
        // Every pixel the system changed is made fully opaque.
        EXPECT_EQ(now >> 24, 0xFFu) << x << "," << y;
        // Fully covered pixels have the system's colour; the edges of smoothed
        // glyphs were blended against the white fill instead of the background.
        const uint32_t rgb = system & 0xFFFFFF;
        // 0 is the black text colour and 0x00C800 is the green of RGB(0, 200, 0). Pixels of
        // exactly these colours were fully covered, and only those are compared exactly.
        if (rgb == 0 || rgb == 0x00C800) {
          ++full;
          EXPECT_EQ(now, system | 0xFF000000u) << x << "," << y;
        }
        const POINT p = {x, y};
        EXPECT_TRUE(::PtInRect(&drawn, p)) << x << "," << y;  // where the text is, in either row order
      }
    }
    // At least 21 fully covered pixels show that text was actually drawn.
    EXPECT_GT(full, 20u);
    EXPECT_GE(touched, full);
  }
}

TEST_F(Drawing, TextOnOtherBitmapsIsTheSystemsOwn) {
  // 24-bit sections are left to the system, so the two results must be byte-identical.
  Section ours(64, 20, false, 24);
  Section reference(64, 20, false, 24, false);
  ours.Fill(Background);
  reference.Fill(Background);
  EXPECT_TRUE(DrawSameText(ours, reference, false, 0, nullptr));
  EXPECT_EQ(std::memcmp(ours.Raw(), reference.Raw(), ours.Bytes()), 0);
}

struct LineWalk {
  std::vector<Point> points;
  PixelBox box;
};

// The box is half-open: right and bottom are excluded, as in the PixelBox checks here.
void CALLBACK KeepPointInBox(int x, int y, LPARAM p) {
  auto* walk = reinterpret_cast<LineWalk*>(p);
  if (x >= walk->box.left && x < walk->box.right && y >= walk->box.top && y < walk->box.bottom)
    walk->points.emplace_back(x, y);
}

// The points LineDDA gives for a line, inside a box.
std::vector<Point> SystemLinePoints(int x0, int y0, int x1, int y1, const PixelBox& box) {
  LineWalk walk{{}, box};
  ::LineDDA(x0, y0, x1, y1, KeepPointInBox, reinterpret_cast<LPARAM>(&walk));
  return walk.points;
}

TEST_F(Drawing, LineStepsAreTheSystemsLineDdaPointsInsideTheBox) {
  // A fixed seed makes the 3000 random lines the same in every run, so a failing line can be
  // reproduced.
  std::mt19937 random(20240531);
  std::uniform_int_distribution<int> coordinate(-300, 300);
  // Far-out end points, a reversed copy of the first line, a zero-length line and long diagonals
  // go alongside the random lines.
  std::vector<std::pair<Point, Point>> lines = {
      {{-100000, 5}, {120, 37}},  {{120, 37}, {-100000, 5}}, {{7, -90000}, {-30, 66}},
      {{0, 0}, {0, 0}},           {{-60, -60}, {90, 90}},    {{80, -45}, {-70, 65}},
  };
  for (int i = 0; i < 3000; ++i)
    lines.push_back({{coordinate(random), coordinate(random)}, {coordinate(random), coordinate(random)}});
  // Points with x from -50 to 59 and y from -40 to 69 are kept.
  const PixelBox box = {-50, -40, 60, 70};
  for (const auto& [from, to] : lines) {
    std::vector<Point> ours;
    ForEachLinePoint(from.first, from.second, to.first, to.second, box,
                     [&](int64_t x, int64_t y) { ours.emplace_back(static_cast<int>(x), static_cast<int>(y)); });
    // ASSERT stops at the first differing line and prints its end points.
    ASSERT_EQ(ours, SystemLinePoints(from.first, from.second, to.first, to.second, box))
        << from.first << "," << from.second << " -> " << to.first << "," << to.second;
  }
}

HPEN SolidPen(int width, COLORREF color, int style = PS_SOLID) { return ::CreatePen(style, width, color); }

TEST_F(Drawing, OnePixelLinesArePlottedOpaqueInTheRecordedRowOrder) {
  struct Line {
    Point from, to;
    bool clipped;  // to the rectangle (5, 4)-(22, 20)
  };
  const Line lines[] = {
      {{2, 3}, {30, 3}, false},  {{5, 1}, {5, 25}, false},   {{1, 1}, {20, 20}, false}, {{30, 25}, {3, 2}, false},
      {{3, 20}, {35, 4}, false}, {{10, 2}, {14, 28}, false}, {{-10, -5}, {50, 40}, false},
      {{39, 29}, {39, 29}, false}, {{1, 1}, {30, 26}, true}, {{0, 10}, {39, 10}, true},
  };
  const COLORREF color = RGB(0x11, 0x22, 0x33);
  for (const bool top_down : {true, false}) {
    Section section(40, 30, top_down);
    // Making the section through the replacement just recorded its row order: -1 for top-down, 1
    // for bottom-up.
    ASSERT_EQ(RecordedRowOrientation(), top_down ? -1 : 1);
    win::GdiObject pen(SolidPen(1, color));
    win::SelectionRestore use_pen(section.dc(), pen.Get());
    for (const Line& line : lines) {
      SCOPED_TRACE(::testing::Message() << "top-down " << top_down << " " << line.from.first << ","
                                        << line.from.second << " -> " << line.to.first << "," << line.to.second
                                        << (line.clipped ? " clipped" : ""));
      section.Fill(Background);
      // Without a clip region the whole 40 by 30 section is the box that line points must fall in.
      PixelBox box = {0, 0, 40, 30};
      win::Region clip(::CreateRectRgn(5, 4, 22, 20));
      if (line.clipped) box = {5, 4, 22, 20};
      ::SelectClipRgn(section.dc(), line.clipped ? clip.Get() : nullptr);
      ::MoveToEx(section.dc(), line.from.first, line.from.second, nullptr);
      EXPECT_TRUE(r::LineTo(section.dc(), line.to.first, line.to.second));

      POINT now{};
      ::GetCurrentPositionEx(section.dc(), &now);
      // Like LineTo, the replacement moves the current position to the end point.
      EXPECT_EQ(Point(now.x, now.y), line.to);
      const std::vector<Point> expected =
          SystemLinePoints(line.from.first, line.from.second, line.to.first, line.to.second, box);
      const std::set<Point> on_line(expected.begin(), expected.end());
      // LineDDA never yields the end point, and the plotted pixels must match it.
      EXPECT_EQ(on_line.count(line.to), 0u);  // the end point stays out, as LineTo leaves it
      for (int y = 0; y < section.height(); ++y)
        for (int x = 0; x < section.width(); ++x)
          EXPECT_EQ(section.At(x, y), on_line.count({x, y}) ? 0xFF112233u : Background(x, y)) << x << "," << y;
    }
    ::SelectClipRgn(section.dc(), nullptr);
  }
}

TEST_F(Drawing, AFarOutLineCostsOnlyWhatCrossesTheSection) {
  Section section(40, 30, false);
  section.Fill(Background);
  // Width 0 selects a one-pixel cosmetic pen, which must take the same fast path as width 1.
  win::GdiObject pen(SolidPen(0, RGB(1, 2, 3)));  // width 0 is one pixel too
  win::SelectionRestore use_pen(section.dc(), pen.Get());
  // edge is 2^28 - 1, so the line spans about 2^29 in x while rising only from y 3 to y 4.
  const int edge = (1 << 28) - 1;
  ::MoveToEx(section.dc(), -edge, 3, nullptr);
  const ULONGLONG start = ::GetTickCount64();
  EXPECT_TRUE(r::LineTo(section.dc(), edge, 4));
  // The limit of 500 ms holds only if the replacement starts stepping where the line enters the
  // section.
  EXPECT_LT(::GetTickCount64() - start, 500u);  // stepping all 2^29 points would take seconds
  for (int x = 0; x < section.width(); ++x) {
    int opaque = 0;
    // The line is almost flat, so each of the 40 columns must hold exactly one pixel of 0xFF010203
    // (RGB(1, 2, 3) plus full alpha).
    for (int y = 0; y < section.height(); ++y) opaque += section.At(x, y) == 0xFF010203u;
    EXPECT_EQ(opaque, 1) << x;
  }
}

TEST_F(Drawing, LinesTheSystemMustDrawAreHandedOnUnchanged) {
  struct Case {
    const char* name;
    int bits;
    HPEN (*pen)();
    void (*setup)(HDC);
  };
  // Each case is one the replacement must hand to the system: a wide, dashed or null pen, an XOR
  // mix, a 24-bit section, a scaled mapping, or a clip made of two rectangles.
  const Case cases[] = {
      {"wide pen", 32, [] { return SolidPen(3, RGB(9, 8, 7)); }, [](HDC) {}},
      {"dashed pen", 32, [] { return SolidPen(1, RGB(9, 8, 7), PS_DASH); }, [](HDC) {}},
      {"no pen", 32, [] { return SolidPen(1, RGB(9, 8, 7), PS_NULL); }, [](HDC) {}},
      {"xor", 32, [] { return SolidPen(1, RGB(9, 8, 7)); }, [](HDC dc) { ::SetROP2(dc, R2_XORPEN); }},
      {"24-bit section", 24, [] { return SolidPen(1, RGB(9, 8, 7)); }, [](HDC) {}},
      {"scaled", 32, [] { return SolidPen(1, RGB(9, 8, 7)); },
       [](HDC dc) {
         ::SetMapMode(dc, MM_ANISOTROPIC);
         ::SetWindowExtEx(dc, 1, 1, nullptr);
         ::SetViewportExtEx(dc, 2, 2, nullptr);
       }},
      {"two clip rectangles", 32, [] { return SolidPen(1, RGB(9, 8, 7)); },
       [](HDC dc) {
         // SelectClipRgn selects a copy of the region, so deleting `a` and `b` when the lambda
         // returns leaves the clip in place.
         win::Region a(::CreateRectRgn(0, 0, 10, 10)), b(::CreateRectRgn(20, 20, 30, 30));
         ::CombineRgn(a.Get(), a.Get(), b.Get(), RGN_OR);
         ::SelectClipRgn(dc, a.Get());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Section ours(40, 30, true, c.bits);
    Section reference(40, 30, true, c.bits, false);
    // Each DC gets its own pen, so the two drawings share no GDI object.
    win::GdiObject pen_a(c.pen()), pen_b(c.pen());
    win::SelectionRestore use_a(ours.dc(), pen_a.Get()), use_b(reference.dc(), pen_b.Get());
    for (Section* s : {&ours, &reference}) {
      s->Fill(Background);
      c.setup(s->dc());
      ::MoveToEx(s->dc(), 1, 2, nullptr);
    }
    // A handed-on line must match the system in return value, pixels and current position.
    EXPECT_EQ(r::LineTo(ours.dc(), 33, 27), ::LineTo(reference.dc(), 33, 27));
    ::GdiFlush();
    EXPECT_EQ(std::memcmp(ours.Raw(), reference.Raw(), ours.Bytes()), 0);
    POINT a{}, b{};
    ::GetCurrentPositionEx(ours.dc(), &a);
    ::GetCurrentPositionEx(reference.dc(), &b);
    EXPECT_EQ(Point(a.x, a.y), Point(b.x, b.y));
  }
}

TEST_F(Drawing, SectionsRecordTheirRowOrder) {
  struct Case {
    LONG height;
    DWORD header_size;
    int expected;
  };
  for (const Case& c : {Case{-6, sizeof(BITMAPINFOHEADER), -1}, Case{6, sizeof(BITMAPINFOHEADER), 1},
                        Case{-6, sizeof(BITMAPV5HEADER), -1}, Case{6, sizeof(BITMAPCOREHEADER), 1}}) {
    // Large enough for any header; a core header keeps its height in 16 bits.
    alignas(8) uint8_t header[sizeof(BITMAPV5HEADER) + 16] = {};
    if (c.header_size == sizeof(BITMAPCOREHEADER)) {
      // A core header takes 16-bit width and height, so the height is cast to WORD; the sizes here
      // fit.
      BITMAPCOREHEADER core = {sizeof core, 4, static_cast<WORD>(c.height), 1, 24};
      std::memcpy(header, &core, sizeof core);
    } else {
      BITMAPINFOHEADER h{};
      h.biSize = c.header_size;
      h.biWidth = 4;
      h.biHeight = c.height;
      h.biPlanes = 1;
      h.biBitCount = 32;
      std::memcpy(header, &h, sizeof h);
    }
    // A failed call records nothing.
    const int before = RecordedRowOrientation();
    BITMAPINFO broken{};
    // Width 0 makes this call fail. Its height sign is the opposite of the recorded order, so any
    // recording by a failed call would show as a change.
    broken.bmiHeader = {sizeof(BITMAPINFOHEADER), 0, before < 0 ? 5 : -5, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    EXPECT_EQ(r::CreateDIBSection(nullptr, &broken, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(RecordedRowOrientation(), before);

    void* bits = nullptr;
    // The buffer is cast to BITMAPINFO, and the replacement reads the row order from the height
    // that belongs to the header size in biSize.
    win::GdiObject section(r::CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(header), DIB_RGB_COLORS,
                                               &bits, nullptr, 0));
    ASSERT_TRUE(section) << c.header_size << " " << c.height;
    EXPECT_EQ(RecordedRowOrientation(), c.expected) << c.header_size << " " << c.height;
  }
}

}  // namespace
}  // namespace runvex::intercept
