/*
 * Creates the hidden identity window and sends the signal a second start uses to wake the first.
 * Build registers the class once and creates a top-level window with `this` as creation data;
 * WM_NCCREATE stores that pointer in GWLP_USERDATA, and each later WM_USER calls BringForward. The
 * window starts with kInstanceWindowCaption, so a second start searching for the build token finds
 * it only after SetCaption. The destructor unlinks the object before destroying the window.
 */
#include "dialogs/instance_window_win.h"

#include <new>
#include <stdexcept>

#include "base/engine_ids.h"
#include "base/dynamic_api_win.h"
#include "dialogs/window_factory_win.h"

namespace runvex::dialogs {
namespace {

constexpr int kDesignWidth = 434;
constexpr int kDesignHeight = 289;

[[noreturn]] void Fail(const char* call) {
  throw std::runtime_error(std::string("TfrmKurlixID: ") + call + " failed (error " +
                           std::to_string(::GetLastError()) + ")");
}

}  // namespace

std::unique_ptr<TfrmKurlixID> TfrmKurlixID::Create(HWND main_window, Actions actions, std::string* error) noexcept {
  std::unique_ptr<TfrmKurlixID> window(new (std::nothrow) TfrmKurlixID(main_window, std::move(actions)));
  if (!window) return nullptr;
  return BuiltOrNothing(std::move(window), [](TfrmKurlixID& w) { w.Build(); }, error);
}

void TfrmKurlixID::Build() {
  static const bool registered = [] {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = ids::kInstanceWindowClass;
    return ::RegisterClassExA(&wc) != 0;
  }();
  if (!registered) Fail("RegisterClassExA");
  // A top-level window, so that FindWindow in another process sees it; it is
  // never shown.
  window_ = ::CreateWindowExA(0, ids::kInstanceWindowClass, kInstanceWindowCaption, WS_OVERLAPPEDWINDOW, 0, 0,
                              kDesignWidth, kDesignHeight, nullptr, nullptr, ::GetModuleHandleA(nullptr), this);
  if (!window_) Fail("CreateWindowExA");
}

TfrmKurlixID::~TfrmKurlixID() {
  if (window_) {
    ::SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    ::DestroyWindow(window_);
  }
}

void TfrmKurlixID::SetCaption(const std::string& caption) { ::SetWindowTextA(window_, caption.c_str()); }

void TfrmKurlixID::BringForward() {
  // Caller-supplied actions win; without them, IsIconic on the main window decides, and a null
  // main window counts as not minimised.
  const bool minimised = actions_.is_minimised ? actions_.is_minimised() : (main_window_ && ::IsIconic(main_window_));
  // A minimised application is only restored; it is not also pushed to the foreground.
  if (minimised) {
    if (actions_.restore) actions_.restore();
    else if (main_window_) ::ShowWindow(main_window_, SW_RESTORE);
    return;
  }
  if (!main_window_) return;
  ::SetForegroundWindow(main_window_);
  ::BringWindowToTop(main_window_);
}

LRESULT CALLBACK TfrmKurlixID::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* created = static_cast<TfrmKurlixID*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  auto* self = reinterpret_cast<TfrmKurlixID*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (self && msg == WM_USER) {
    self->BringForward();
    return 0;
  }
  return ::DefWindowProcA(hwnd, msg, wp, lp);
}

bool SignalRunningInstance(const std::string& build_token) {
  HWND window = ::FindWindowA(ids::kInstanceWindowClass, build_token.c_str());
  if (!window) return false;
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  // Granting the target process the foreground right lets it take the foreground when it calls
  // SetForegroundWindow; this is skipped when the function or the process id is missing.
  if (const auto allow = win::User32().AllowSetForegroundWindow; allow && process) allow(process);
  // Posting returns at once; the first instance acts when its message loop reaches WM_USER.
  return ::PostMessageA(window, WM_USER, 0, 0) != 0;
}

}  // namespace runvex::dialogs
