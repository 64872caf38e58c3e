/*
 * Builds and drives the small progress window shown during extraction. Create allocates the object
 * without throwing and runs Build, which registers the form and panel classes once per process,
 * creates the form, then the grey label, the bar, the blue panel and the white label inside the
 * panel. Each window is created with this object as its creation parameter, so FormProc and
 * PanelProc can find it in GWLP_USERDATA. SetMessage sizes everything to the text and stores
 * content_width_, which SetFill then uses to widen the panel. Each time the form is shown,
 * WM_SHOWWINDOW centres it on its owner.
 */
#include "dialogs/progress_window_win.h"

#include <commctrl.h>

#include <new>
#include <stdexcept>

#include "base/engine_ids.h"
#include "base/dynamic_api_win.h"
#include "dialogs/progress_layout.h"
#include "dialogs/window_factory_win.h"
#include "base/message_pump_win.h"

namespace runvex::dialogs {
namespace {

constexpr const char* kFormClass = ids::kProgressFormClass;
constexpr const char* kPanelClass = "TfrmProgress.TrickPanel";
constexpr DWORD kFormStyle = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;  // tool window, no border icons
constexpr DWORD kFormExStyle = WS_EX_TOOLWINDOW;
constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
constexpr DWORD kLabelStyle = kChildStyle | SS_LEFTNOWORDWRAP | SS_NOPREFIX;
constexpr COLORREF kLabel1Text = RGB(64, 64, 64);     // dark grey on the window colour
constexpr COLORREF kLabel2Text = RGB(255, 255, 255);  // white on the panel
// kPanelColour serves both as the panel brush and as the second label's background colour, so the
// label's text cells blend into the panel.
constexpr COLORREF kPanelColour = RGB(0, 0, 128);     // dark blue

// Every failure in Build leaves through this exception; the message names the failing call and
// includes the last Win32 error code.
[[noreturn]] void Fail(const char* call) {
  throw std::runtime_error(std::string("TfrmProgress: ") + call + " failed (error " +
                           std::to_string(::GetLastError()) + ")");
}

Rect ToRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// Work area of the monitor nearest `window`; the primary work area when the
// system has no multi-monitor functions or there is no window.
Rect WorkAreaNear(HWND window) {
  // The multi-monitor functions are reached through looked-up pointers; a null pointer sends the
  // lookup down to the primary work area.
  const auto& api = win::User32();
  if (window && api.MonitorFromWindow && api.GetMonitorInfoA) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    HMONITOR m = api.MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    if (m && api.GetMonitorInfoA(m, &info)) return ToRect(info.rcWork);
  }
  RECT r{};
  if (::SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0)) return ToRect(r);
  // Last resort when even the work area query fails: the whole primary screen, starting at the
  // origin.
  return {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
}

// The child gets no control id; a failure throws, so Build's catch destroys the form along with
// any children already made.
HWND MakeChild(const char* cls, const char* text, DWORD style, HWND parent, int x, int y, int w, int h) {
  HWND child = ::CreateWindowExA(0, cls, text, style, x, y, w, h, parent, nullptr, ::GetModuleHandleA(nullptr), nullptr);
  if (!child) Fail("CreateWindowExA of a child control");
  return child;
}

}  // namespace

std::unique_ptr<TfrmProgress> TfrmProgress::Create(HWND owner, const std::string& caption, int left, int top,
                                                   std::string* error) noexcept {
  // The nothrow new keeps Create noexcept; if allocation fails, the result is null and `error` is
  // left untouched.
  std::unique_ptr<TfrmProgress> progress(new (std::nothrow) TfrmProgress(owner));
  if (!progress) return nullptr;
  return BuiltOrNothing(std::move(progress), [&](TfrmProgress& p) { p.Build(caption, left, top); }, error);
}

void TfrmProgress::Build(const std::string& caption, int left, int top) {
  // The function-local static tries registration once per process; if that attempt failed, every
  // later Build fails at once without trying again.
  static const bool registered = [] {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS};
    if (win::System().InitCommonControlsEx) win::System().InitCommonControlsEx(&icc);
    WNDCLASSEXA form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = FormProc;
    form.hInstance = ::GetModuleHandleA(nullptr);
    form.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form.lpszClassName = kFormClass;
    WNDCLASSEXA panel = form;
    panel.lpfnWndProc = PanelProc;
    panel.hbrBackground = nullptr;  // WM_ERASEBKGND fills it with the panel colour
    panel.lpszClassName = kPanelClass;
    // Because of the short-circuit, the panel class is not registered when the form class fails to
    // register.
    return ::RegisterClassExA(&form) != 0 && ::RegisterClassExA(&panel) != 0;
  }();
  if (!registered) Fail("RegisterClassExA");

  font_ = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  panel_brush_.Reset(::CreateSolidBrush(kPanelColour));
  if (!panel_brush_) Fail("CreateSolidBrush");

  // The 424 x 65 design client size is turned into an outer size for these styles, so the caption
  // and frame come on top of the design area.
  RECT frame{0, 0, ProgressDesign::kClientWidth, ProgressDesign::kClientHeight};
  ::AdjustWindowRectEx(&frame, kFormStyle, FALSE, kFormExStyle);
  // Passing this lets FormProc store the object at WM_NCCREATE; messages sent during creation
  // reach OnFormMessage, and form_ is already set before the call returns.
  form_ = ::CreateWindowExA(kFormExStyle, kFormClass, caption.c_str(), kFormStyle, left, top,
                            frame.right - frame.left, frame.bottom - frame.top, owner_,
                            nullptr, ::GetModuleHandleA(nullptr), this);
  if (!form_) Fail("CreateWindowExA");
  try {
    // An empty text measures 0 wide and one line tall, so both labels start empty but with their
    // final height.
    const SIZE text = MeasureText("");
    label1_ = MakeChild("STATIC", "", kLabelStyle, form_, ProgressDesign::kLabelLeft, ProgressDesign::kLabelTop,
                        text.cx, text.cy);
    bar_ = MakeChild(PROGRESS_CLASSA, "", kChildStyle, form_, ProgressDesign::kBarLeft, ProgressDesign::kBarTop,
                     ProgressDesign::kBarWidth, ProgressDesign::kBarHeight);
    // The panel at (8,0) holds label2 at (0,12), which lands exactly on label1 at (8,12).
    // WS_CLIPCHILDREN stops the panel's blue erase from painting over label2.
    panel_ = ::CreateWindowExA(0, kPanelClass, "", kChildStyle | WS_CLIPCHILDREN, ProgressDesign::kPanelLeft,
                               ProgressDesign::kPanelTop, ProgressDesign::kPanelWidth, ProgressDesign::kPanelHeight,
                               form_, nullptr, ::GetModuleHandleA(nullptr), this);
    if (!panel_) Fail("CreateWindowExA of TrickPanel");
    label2_ = MakeChild("STATIC", "", kLabelStyle, panel_, ProgressDesign::kInnerLabelLeft,
                        ProgressDesign::kInnerLabelTop, text.cx, text.cy);
  } catch (...) {
    ::DestroyWindow(form_);
    throw;
  }
  ::SendMessageA(label1_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  ::SendMessageA(label2_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  ::SendMessageA(bar_, PBM_SETRANGE32, 0, 100);
  ::SendMessageA(bar_, PBM_SETSTEP, 1, 0);
  // The panel lies over the first label.
  ::SetWindowPos(panel_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

TfrmProgress::~TfrmProgress() {
  // Clearing the user data first means the messages sent during destruction reach DefWindowProc
  // instead of this object while it is being destroyed.
  if (form_) {
    ::SetWindowLongPtrA(form_, GWLP_USERDATA, 0);
    ::SetWindowLongPtrA(panel_, GWLP_USERDATA, 0);
    ::DestroyWindow(form_);
  }
}

SIZE TfrmProgress::MeasureText(const std::string& text) const {
  SIZE size{0, 0};
  // A screen DC; if none can be had, the size is 0 x 0.
  const win::WindowDc dc(nullptr);
  if (!dc) return size;
  RECT r{0, 0, 0, 0};
  {
    const win::SelectionRestore font(dc.Get(), font_);
    // An empty text still has a line's height, like a label with no caption.
    const std::string measured = text.empty() ? std::string(" ") : text;
    ::DrawTextA(dc.Get(), measured.c_str(), static_cast<int>(measured.size()), &r,
                DT_CALCRECT | DT_LEFT | DT_NOPREFIX | DT_EXPANDTABS);
  }
  // For "" the width is 0 but the height is that of " ", for example 0 x 13 with a 13-pixel line.
  size.cx = text.empty() ? 0 : r.right - r.left;
  size.cy = r.bottom - r.top;
  return size;
}

// The bar's current width feeds the layout, and the bar is then set to the content width, so the
// content never narrows: after a 300-pixel message, a 100-pixel message still gives 300.
void TfrmProgress::SetMessage(const std::string& text) {
  const SIZE size = MeasureText(text);
  ::SetWindowTextA(label1_, text.c_str());
  ::SetWindowTextA(label2_, text.c_str());
  const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  ::SetWindowPos(label1_, nullptr, 0, 0, size.cx, size.cy, flags);
  ::SetWindowPos(label2_, nullptr, 0, 0, size.cx, size.cy, flags);

  RECT bar{};
  ::GetWindowRect(bar_, &bar);
  const ProgressMessageLayout layout = LayoutForMessage(size.cx, bar.right - bar.left);
  content_width_ = layout.content_width;

  RECT client{};
  ::GetClientRect(form_, &client);
  // Only the width changes. The current client height is kept, and the frame is added back as in
  // Build.
  RECT frame{0, 0, layout.client_width, client.bottom};
  ::AdjustWindowRectEx(&frame, kFormStyle, FALSE, kFormExStyle);
  ::SetWindowPos(form_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, flags);
  ::SetWindowPos(bar_, nullptr, 0, 0, layout.bar_width, ProgressDesign::kBarHeight, flags);
  ::SendMessageA(bar_, PBM_SETPOS, 0, 0);
  ::SetWindowPos(panel_, nullptr, 0, 0, layout.panel_width, ProgressDesign::kPanelHeight, flags);
  ::InvalidateRect(form_, nullptr, TRUE);
}

// For example, SetFill(45) with content 300 gives a 135-pixel panel, and SetFill(150) gives 300.
void TfrmProgress::SetFill(int percent) {
  ::SetWindowPos(panel_, nullptr, 0, 0, FillWidth(percent, content_width_), ProgressDesign::kPanelHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  win::ProcessPendingMessages();
}

void TfrmProgress::SetPosition(int percent) { ::SendMessageA(bar_, PBM_SETPOS, static_cast<WPARAM>(percent), 0); }

void TfrmProgress::Show() { ::ShowWindow(form_, SW_SHOW); }

// If there is no owner, or its rectangle cannot be read, the owner is taken to be the work area.
// For example, an owner spanning 0..800 and a 216-pixel window give x = 292.
void TfrmProgress::CentreOnOwner() {
  RECT window{};
  ::GetWindowRect(form_, &window);
  const Rect work = WorkAreaNear(owner_ ? owner_ : form_);
  Rect owner = work;
  RECT r{};
  if (owner_ && ::GetWindowRect(owner_, &r)) owner = ToRect(r);
  const Point at = CentreOn(owner, window.right - window.left, window.bottom - window.top, work);
  ::SetWindowPos(form_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Messages that arrive before WM_NCCREATE find no user data and get default handling.
LRESULT CALLBACK TfrmProgress::FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* created = static_cast<TfrmProgress*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
    created->form_ = hwnd;
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  auto* self = reinterpret_cast<TfrmProgress*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (self) return self->OnFormMessage(msg, wp, lp);
  return ::DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT TfrmProgress::OnFormMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    // Returning 0 without default handling keeps the window from being destroyed, so its handles
    // stay valid for later calls.
    case WM_CLOSE:
      // Closing only hides the window; the extraction asks for the flag.
      closed_by_user_ = true;
      ::ShowWindow(form_, SW_HIDE);
      return 0;
    case WM_SHOWWINDOW:
      if (wp) CentreOnOwner();
      break;
    // Only label1 is a static child of the form itself; label2's colour request goes to the panel.
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wp);
      ::SetTextColor(dc, kLabel1Text);
      ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    }
  }
  return ::DefWindowProcA(form_, msg, wp, lp);
}

// label2's parent is the panel, so its WM_CTLCOLORSTATIC arrives here; that is why it gets white
// on dark blue while label1 gets grey.
LRESULT CALLBACK TfrmProgress::PanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* self = reinterpret_cast<TfrmProgress*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (self) {
    switch (msg) {
      case WM_ERASEBKGND: {
        RECT r{};
        ::GetClientRect(hwnd, &r);
        ::FillRect(reinterpret_cast<HDC>(wp), &r, static_cast<HBRUSH>(self->panel_brush_.Get()));
        // Returning 1 tells the system the background is already erased.
        return 1;
      }
      case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wp);
        ::SetTextColor(dc, kLabel2Text);
        ::SetBkColor(dc, kPanelColour);
        return reinterpret_cast<LRESULT>(self->panel_brush_.Get());
      }
    }
  }
  return ::DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace runvex::dialogs
