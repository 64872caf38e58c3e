/*
 * A hidden popup window gives each FrameTimer a target for WM_TIMER, and its messages call
 * on_tick_ on the creating thread. The window class is registered once with DefWindowProcW. After
 * CreateWindowExW, the pointer to the object goes into the window's user data first and the
 * procedure is swapped in second, so WindowProc always finds it. Start must come after
 * construction, and the destructor stops the timer before the window is destroyed.
 */
#include "standin/control/frame_timer_win.h"

#include <algorithm>
#include <cmath>

#include "standin/control/module_win.h"

namespace runvex::standin {
namespace {

ATOM RegisterTimerClass() {
  // A function-local static registers the class only once per process, however many timers are
  // created.
  static const ATOM atom = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = ModuleHandle();
    wc.lpszClassName = kTimerWindowClass;
    return ::RegisterClassExW(&wc);
  }();
  return atom;
}

}  // namespace

FrameTimer::FrameTimer(std::function<void()> on_tick) : on_tick_(std::move(on_tick)) {
  RegisterTimerClass();
  window_ = ::CreateWindowExW(WS_EX_TOOLWINDOW, kTimerWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              ModuleHandle(), nullptr);
  // If the window cannot be made, window_ stays null and Start does nothing.
  if (window_) {
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameTimer::WindowProc));
  }
}

FrameTimer::~FrameTimer() {
  if (window_) {
    ::KillTimer(window_, kFrameTimerId);
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    ::DestroyWindow(window_);
  }
}

void FrameTimer::Start(double fps) {
  if (!window_ || started_) return;
  started_ = true;
  if (!(fps > 0)) fps = 12;
  // For example, 30 fps gives nearbyint(33.33) = 33 ms, and zero or NaN becomes 12 fps, giving 83
  // ms. The clamp keeps a tiny rate such as 0.01 (100000 ms) at 60000.
  const double ms = std::clamp(std::nearbyint(1000.0 / fps), 1.0, 60000.0);
  ::SetTimer(window_, kFrameTimerId, static_cast<UINT>(ms), nullptr);
}

LRESULT CALLBACK FrameTimer::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER && wp == kFrameTimerId) {
    auto* self = reinterpret_cast<FrameTimer*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && self->on_tick_) self->on_tick_();
    return 0;
  }
  return ::DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace runvex::standin
