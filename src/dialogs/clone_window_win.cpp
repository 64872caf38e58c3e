/*
 * Builds a topmost pop-up over one monitor and paints the last picture handed to it, stretched to
 * its client area. Create allocates without throwing and passes Build, which throws from Fail when
 * a call fails, to BuiltOrNothing along with the error pointer. WM_NCCREATE links each window to
 * its object through GWLP_USERDATA, and the destructor cuts that link before destroying the
 * window. Each SetPicture replaces the stored copy only once the new one is complete.
 */
#include "dialogs/clone_window_win.h"

#include <new>
#include <stdexcept>
#include <string>

#include "base/engine_ids.h"
#include "base/win_handles.h"
#include "dialogs/window_factory_win.h"

namespace runvex::dialogs {
namespace {

constexpr const char* kClass = ids::kCloneWindowClass;
constexpr const char* kCaption = "Clone";
// Larger pictures than this are refused rather than copied (256 MB).
constexpr int64_t kMaxPixels = 64ll * 1024 * 1024;

[[noreturn]] void Fail(const char* call) {
  throw std::runtime_error(std::string("TfrmClone: ") + call + " failed (error " + std::to_string(::GetLastError()) +
                           ")");
}

BITMAPINFO TopDown32(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the bitmap top-down, so row 0 of the buffer is the picture's top row,
  // the layout SetPicture stores.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

bool SizeAccepted(int width, int height) {
  // The product is taken in 64 bits: 8192 x 8192 = 67108864 is exactly the limit and passes, while
  // 50000 x 50000 would overflow int but is simply refused.
  return width > 0 && height > 0 && int64_t{width} * height <= kMaxPixels;
}

}  // namespace

std::unique_ptr<TfrmClone> TfrmClone::Create(HWND owner, const Rect& monitor, int monitor_number,
                                             std::string* error) noexcept {
  std::unique_ptr<TfrmClone> clone(new (std::nothrow) TfrmClone(monitor_number));
  if (!clone) return nullptr;
  return BuiltOrNothing(std::move(clone), [&](TfrmClone& c) { c.Build(owner, monitor); }, error);
}

void TfrmClone::Build(HWND owner, const Rect& monitor) {
  // Registration runs once per process; if it fails, every later Build fails too without trying
  // again.
  static const bool registered = [] {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kClass;
    return ::RegisterClassExA(&wc) != 0;
  }();
  if (!registered) Fail("RegisterClassExA");
  // `this` travels as the creation parameter to WM_NCCREATE, which links the window to this
  // object.
  window_ = ::CreateWindowExA(WS_EX_TOPMOST, kClass, kCaption, WS_POPUP | WS_MAXIMIZE, monitor.left, monitor.top,
                              monitor.Width(), monitor.Height(), owner, nullptr, ::GetModuleHandleA(nullptr), this);
  if (!window_) Fail("CreateWindowExA");
  // Maximised over this monitor exactly, whatever the system's idea of a
  // maximised pop-up is.
  ::SetWindowPos(window_, HWND_TOPMOST, monitor.left, monitor.top, monitor.Width(), monitor.Height(),
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

TfrmClone::~TfrmClone() {
  // The link is cleared first, so messages sent during DestroyWindow go to DefWindowProc instead
  // of this object.
  if (window_) {
    ::SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    ::DestroyWindow(window_);
  }
}

bool TfrmClone::SetPicture(const uint32_t* pixels, int width, int height) {
  if (!pixels || !SizeAccepted(width, height)) return false;
  // `pixels` must hold width x height values; nothing of the caller's buffer is kept after the
  // copy.
  picture_.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
  picture_width_ = width;
  picture_height_ = height;
  ::InvalidateRect(window_, nullptr, FALSE);
  return true;
}

bool TfrmClone::SetPicture(HBITMAP bitmap) {
  BITMAP bm{};
  if (!bitmap || ::GetObjectA(bitmap, sizeof bm, &bm) != sizeof bm) return false;
  const int width = bm.bmWidth, height = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
  if (!SizeAccepted(width, height)) return false;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  BITMAPINFO info = TopDown32(width, height);
  int rows = 0;
  // Without a screen DC, rows stays 0 and the call fails with the old picture intact.
  if (const win::WindowDc screen(nullptr); screen)
    rows = ::GetDIBits(screen.Get(), bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
  if (rows != height) return false;
  picture_ = std::move(pixels);
  picture_width_ = width;
  picture_height_ = height;
  ::InvalidateRect(window_, nullptr, FALSE);
  return true;
}

void TfrmClone::Paint(HDC dc) const {
  RECT client{};
  ::GetClientRect(window_, &client);
  if (picture_.empty()) {
    ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    return;
  }
  const BITMAPINFO info = TopDown32(picture_width_, picture_height_);
  // When shrinking, COLORONCOLOR drops rows and columns instead of blending them; the previous
  // mode is put back afterwards.
  const int old_mode = ::SetStretchBltMode(dc, COLORONCOLOR);
  ::StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, picture_width_, picture_height_, picture_.data(),
                  &info, DIB_RGB_COLORS, SRCCOPY);
  ::SetStretchBltMode(dc, old_mode);
}

LRESULT CALLBACK TfrmClone::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    // window_ is set here so that Paint has the handle for messages that arrive before
    // CreateWindowExA returns.
    auto* created = static_cast<TfrmClone*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
    created->window_ = hwnd;
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  auto* self = reinterpret_cast<const TfrmClone*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (self) {
    switch (msg) {
      case WM_ERASEBKGND:
        return 1;  // the paint covers the whole client area
      case WM_PAINT: {
        const win::PaintDc paint(hwnd);
        if (paint.Get()) self->Paint(paint.Get());
        return 0;
      }
      case WM_PRINTCLIENT:
        // WM_PRINTCLIENT supplies the target DC in wParam, so the same painting serves a request
        // to print the client area.
        self->Paint(reinterpret_cast<HDC>(wp));
        return 0;
    }
  }
  return ::DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace runvex::dialogs
