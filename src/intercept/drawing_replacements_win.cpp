// The drawing replacements and the pass that installs them in the Flash
// control's module.
#include "intercept/drawing_replacements_win.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "base/win_handles.h"
#include "intercept/guarded_call_win.h"
#include "intercept/line_steps.h"
#include "intercept/memory_regions_win.h"
#include "intercept/real_entries_win.h"

namespace runvex::intercept {
namespace {

// -1 top-down, +1 bottom-up, 0 before the first section.
std::atomic<int> g_row_orientation{0};

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kBlank = 0xFFFFFFFFu;

// The 32-bit section selected into a device context, when its pixels can
// be written directly: one 32-bit value per pixel, alpha in the top byte,
// rows without padding.
struct Dib32 {
  uint32_t* bits = nullptr;
  int64_t width = 0;
  int64_t height = 0;
  size_t Pixels() const { return static_cast<size_t>(width * height); }
};

bool AlphaOnTop(const DIBSECTION& ds) {
  if (ds.dsBmih.biCompression == BI_RGB) return true;
  return ds.dsBmih.biCompression == BI_BITFIELDS && ds.dsBitfields[0] == 0x00FF0000 &&
         ds.dsBitfields[1] == 0x0000FF00 && ds.dsBitfields[2] == 0x000000FF;
}

std::optional<Dib32> SelectedDib32(HDC dc) {
  HGDIOBJ bitmap = ::GetCurrentObject(dc, OBJ_BITMAP);
  if (!bitmap) return std::nullopt;
  DIBSECTION ds{};
  if (::GetObjectW(bitmap, sizeof ds, &ds) != static_cast<int>(sizeof ds)) return std::nullopt;  // not a section
  if (ds.dsBm.bmBitsPixel != 32 || ds.dsBmih.biBitCount != 32 || !ds.dsBm.bmBits || !AlphaOnTop(ds))
    return std::nullopt;
  Dib32 dib;
  dib.bits = static_cast<uint32_t*>(ds.dsBm.bmBits);
  dib.width = ds.dsBm.bmWidth;
  dib.height = std::llabs(static_cast<int64_t>(ds.dsBm.bmHeight));
  if (dib.width <= 0 || dib.height <= 0 || ds.dsBm.bmWidthBytes != dib.width * 4) return std::nullopt;
  const uint64_t bytes = static_cast<uint64_t>(dib.width) * static_cast<uint64_t>(dib.height) * 4;
  if (bytes > SIZE_MAX / 2 || !RangeWritable(dib.bits, static_cast<size_t>(bytes))) return std::nullopt;
  return dib;
}

// The pixels under a text call, kept per thread and reused: text calls come
// many per frame, and a fresh allocation would fault its pages in each time.
std::vector<uint32_t>& SavedPixels() {
  thread_local std::vector<uint32_t> saved;
  return saved;
}

// Text onto a 32-bit section, in place: the section's pixels are put aside
// and the section filled with 0xFF bytes, the real function draws, and every
// pixel it changed keeps its new colour with alpha 0xFF while the others get
// their old value back. Working in the section itself keeps the pixels in
// the positions GDI drew them, whatever the section's row order.
template <typename Draw>
BOOL OpaqueText(HDC dc, Draw&& draw) {
  return Guarded(
      [&]() -> BOOL {
        const std::optional<Dib32> dib = SelectedDib32(dc);
        if (!dib) return draw();
        const size_t n = dib->Pixels();
        std::vector<uint32_t>& saved = SavedPixels();
        saved.resize(n);  // the only step that can fail; nothing is changed yet
        ::GdiFlush();     // earlier drawing lands before the pixels are read
        uint32_t* px = dib->bits;
        std::memcpy(saved.data(), px, n * 4);
        std::memset(px, 0xFF, n * 4);
        const BOOL result = draw();
        ::GdiFlush();
        for (size_t i = 0; i < n; ++i) {
          const uint32_t v = px[i];
          px[i] = v == kBlank ? saved[i] : (v | kOpaque);
        }
        return result;
      },
      [&]() -> BOOL { return draw(); });
}

bool IsUnitTranslation(HDC dc, POINT* origin) {
  constexpr LONG kUnit = 65536;  // long enough to show any scale other than 1
  POINT p[3] = {{0, 0}, {kUnit, 0}, {0, kUnit}};
  if (!::LPtoDP(dc, p, 3)) return false;
  *origin = p[0];
  return p[1].x - p[0].x == kUnit && p[1].y == p[0].y && p[2].x == p[0].x && p[2].y - p[0].y == kUnit;
}

// What a one-pixel line needs to be plotted directly: the section, the
// device-space end points, the pixels it may touch and its colour.
struct LinePlan {
  Dib32 dib;
  int orientation = 0;
  POINT from{}, to{};
  PixelBox box;
  uint32_t color = 0;
};

// A plan when the line is one the system would draw as a solid one-pixel
// line in the pen's colour, unclipped or clipped to one rectangle, into a
// 32-bit section of known row order; otherwise the real LineTo draws it.
std::optional<LinePlan> PlanOnePixelLine(HDC dc, int x, int y) {
  LinePlan plan;
  plan.orientation = g_row_orientation.load(std::memory_order_relaxed);
  if (plan.orientation == 0) return std::nullopt;
  const std::optional<Dib32> dib = SelectedDib32(dc);
  if (!dib) return std::nullopt;
  plan.dib = *dib;

  HGDIOBJ pen = ::GetCurrentObject(dc, OBJ_PEN);
  LOGPEN lp{};
  if (!pen || ::GetObjectType(pen) != OBJ_PEN || ::GetObjectW(pen, sizeof lp, &lp) != static_cast<int>(sizeof lp))
    return std::nullopt;
  const UINT style = lp.lopnStyle & PS_STYLE_MASK;
  if ((style != PS_SOLID && style != PS_INSIDEFRAME) || lp.lopnWidth.x > 1) return std::nullopt;
  const uint32_t kind = lp.lopnColor >> 24;  // 0 RGB, 2 PALETTERGB; 1 is a palette index
  if (kind != 0 && kind != 2) return std::nullopt;
  const uint32_t c = lp.lopnColor;
  plan.color = kOpaque | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);  // BGRA order in memory
  if (::GetROP2(dc) != R2_COPYPEN) return std::nullopt;

  POINT origin;
  if (!IsUnitTranslation(dc, &origin)) return std::nullopt;
  POINT current;
  if (!::GetCurrentPositionEx(dc, &current)) return std::nullopt;
  POINT ends[2] = {current, {x, y}};
  if (!::LPtoDP(dc, ends, 2)) return std::nullopt;
  for (const POINT& p : ends)
    if (std::llabs(p.x) >= kLineCoordinateLimit || std::llabs(p.y) >= kLineCoordinateLimit) return std::nullopt;
  plan.from = ends[0];
  plan.to = ends[1];

  plan.box = {0, 0, plan.dib.width, plan.dib.height};
  win::Region clip(::CreateRectRgn(0, 0, 0, 0));
  if (!clip) return std::nullopt;
  const int has_clip = ::GetClipRgn(dc, clip.Get());
  if (has_clip < 0) return std::nullopt;
  if (has_clip == 1) {
    RECT r;
    switch (::GetRgnBox(clip.Get(), &r)) {
      case NULLREGION: plan.box = {}; break;
      case SIMPLEREGION:
        plan.box.left = std::max<int64_t>(plan.box.left, r.left);
        plan.box.top = std::max<int64_t>(plan.box.top, r.top);
        plan.box.right = std::min<int64_t>(plan.box.right, r.right);
        plan.box.bottom = std::min<int64_t>(plan.box.bottom, r.bottom);
        break;
      default: return std::nullopt;  // complex clipping: the system draws
    }
  }
  return plan;
}

int ReportedBitsPerPixel(HDC dc, int index) {
  const auto real = Real().As<decltype(&::GetDeviceCaps)>(Api::GetDeviceCaps);
  const InterceptContext* ctx = CurrentContext();
  if (!ctx || !ctx->main_window.load()) return 32;
  const int32_t field = ctx->full_screen_depth_field.load();
  if (field == -1) {
    // The stored full-screen mode's depth; 0 there means the screen's own.
    const int32_t depth = ctx->last_full_screen_depth.load();
    return depth > 0 ? depth : real(dc, index);
  }
  return field < 0 ? 16 : 32;
}

}  // namespace

int RecordedRowOrientation() { return g_row_orientation.load(std::memory_order_relaxed); }

CountedScan RunDrawingPass(HMODULE module, uint32_t length, bool opaque_window, const PatchOptions& options) {
  if (!module) return {};
  ResolveDrawingEntries();
  std::array<uint32_t, kApiCount> real{};
  for (size_t i = 0; i < kApiCount; ++i)
    real[i] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Real().Get(static_cast<Api>(i))));
  const CountedTargets targets = DrawingTargets(real, ReplacementAddresses(), opaque_window);
  return PatchAlignedRange(reinterpret_cast<uintptr_t>(module), length, targets.View(), kDrawingMatchLimit, options);
}

uint32_t InstallDrawingReplacements(HMODULE flash_module, InterceptContext& context, bool opaque_window,
                                    const PatchOptions& options) {
  if (!flash_module || context.device_caps_replaced.load()) return 0;
  SetCurrentContext(&context);
  const CountedScan scan = RunDrawingPass(flash_module, kDrawingScanLength, opaque_window, options);
  // GetDeviceCaps leads the comparison order whenever its entry is known.
  const uint32_t device_caps = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Real().Get(Api::GetDeviceCaps)));
  if (device_caps != 0 && scan.rewritten_of[0] > 0) context.device_caps_replaced = true;
  return scan.matched;
}

namespace replacement {

int WINAPI GetDeviceCaps(HDC dc, int index) {
  const auto real = Real().As<decltype(&::GetDeviceCaps)>(Api::GetDeviceCaps);
  if (index != BITSPIXEL || real(dc, TECHNOLOGY) != DT_RASDISPLAY) return real(dc, index);
  return ReportedBitsPerPixel(dc, index);
}

int WINAPI SetBkMode(HDC dc, int mode) { return Real().As<decltype(&::SetBkMode)>(Api::SetBkMode)(dc, mode); }

COLORREF WINAPI SetTextColor(HDC dc, COLORREF color) {
  return Real().As<decltype(&::SetTextColor)>(Api::SetTextColor)(dc, color);
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height) {
  return Real().As<decltype(&::CreateCompatibleBitmap)>(Api::CreateCompatibleBitmap)(dc, width, height);
}

int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  return Real().As<decltype(&::FillRect)>(Api::FillRect)(dc, rect, brush);
}

BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom) {
  return Real().As<decltype(&::Rectangle)>(Api::Rectangle)(dc, left, top, right, bottom);
}

BOOL WINAPI ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                        const INT* dx) {
  const auto real = Real().As<decltype(&::ExtTextOutA)>(Api::ExtTextOutA);
  return OpaqueText(dc, [&] { return real(dc, x, y, options, rect, text, count, dx); });
}

BOOL WINAPI ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                        const INT* dx) {
  const auto real = Real().As<decltype(&::ExtTextOutW)>(Api::ExtTextOutW);
  return OpaqueText(dc, [&] { return real(dc, x, y, options, rect, text, count, dx); });
}

BOOL WINAPI LineTo(HDC dc, int x, int y) {
  const auto real = Real().As<decltype(&::LineTo)>(Api::LineTo);
  return Guarded(
      [&]() -> BOOL {
        const std::optional<LinePlan> plan = PlanOnePixelLine(dc, x, y);
        if (!plan) return real(dc, x, y);
        ::GdiFlush();  // earlier drawing lands before the pixels are written
        uint32_t* bits = plan->dib.bits;
        const int64_t width = plan->dib.width, height = plan->dib.height;
        const bool top_down = plan->orientation < 0;
        ForEachLinePoint(plan->from.x, plan->from.y, plan->to.x, plan->to.y, plan->box,
                         [&](int64_t px, int64_t py) {
                           const int64_t row = top_down ? py : height - 1 - py;
                           bits[row * width + px] = plan->color;
                         });
        return ::MoveToEx(dc, x, y, nullptr);
      },
      [&]() -> BOOL { return real(dc, x, y); });
}

HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                DWORD offset) {
  HBITMAP bitmap =
      Real().As<decltype(&::CreateDIBSection)>(Api::CreateDIBSection)(dc, info, usage, bits, section, offset);
  // The real function has read the header when it succeeded. A core header
  // has no sign to its height: its rows are always bottom-up.
  if (bitmap && info) {
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int orientation = h.biSize == sizeof(BITMAPCOREHEADER) || h.biHeight > 0 ? 1 : -1;
    g_row_orientation.store(orientation, std::memory_order_relaxed);
  }
  return bitmap;
}

}  // namespace replacement
}  // namespace runvex::intercept
