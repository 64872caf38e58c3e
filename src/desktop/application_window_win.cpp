/*
 * Runs the owner window that carries the program's taskbar button. Create registers the class and
 * makes a zero-size captioned popup, passing this object so the window procedure can find it. The
 * procedure turns the taskbar's minimise, restore and close commands into calls on the events
 * object. Minimize and Restore act only when the iconic state actually changes, so each event
 * fires once per change. When the system destroys the window, the stored handle is cleared.
 */
#include "desktop/application_window_win.h"

#include "base/engine_ids.h"

namespace runvex::desktop {

ApplicationWindow::~ApplicationWindow() {
  if (hwnd_) ::DestroyWindow(hwnd_);
}

bool ApplicationWindow::Create(HINSTANCE instance, const std::string& title, HICON icon) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hIcon = icon;
  wc.lpszClassName = ids::kApplicationWindowClass;
  // A second Create in the same process finds the class already registered, and that is not
  // treated as an error.
  if (!::RegisterClassExA(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  // A captioned popup of no size in the middle of the screen: the taskbar
  // shows its button and its title, the screen nothing.
  const int x = ::GetSystemMetrics(SM_CXSCREEN) / 2, y = ::GetSystemMetrics(SM_CYSCREEN) / 2;
  hwnd_ = ::CreateWindowExA(0, ids::kApplicationWindowClass, title.c_str(),
                            WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, x, y, 0, 0,
                            nullptr, nullptr, instance, this);
  return hwnd_ != nullptr;
}

void ApplicationWindow::ShowButton(bool show) {
  if (!hwnd_) return;
  if (show) {
    if (!::IsWindowVisible(hwnd_)) ::ShowWindow(hwnd_, ::IsIconic(hwnd_) ? SW_SHOWMINNOACTIVE : SW_SHOWNOACTIVATE);
  } else {
    ::ShowWindow(hwnd_, SW_HIDE);
  }
}

void ApplicationWindow::Minimize() {
  if (!hwnd_ || ::IsIconic(hwnd_)) return;
  ::ShowWindow(hwnd_, SW_MINIMIZE);
  events_.ApplicationMinimized();
}

void ApplicationWindow::Restore() {
  if (!hwnd_ || !::IsIconic(hwnd_)) return;
  ::ShowWindow(hwnd_, SW_RESTORE);
  events_.ApplicationRestored();
}

LRESULT CALLBACK ApplicationWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Messages that arrive before WM_NCCREATE find no pointer stored, so self stays null for them
  // and they go straight to the default procedure.
  auto* self = reinterpret_cast<ApplicationWindow*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (msg == WM_NCCREATE) {
    self = static_cast<ApplicationWindow*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  if (self && msg == WM_SYSCOMMAND) {
    // The taskbar's requests act on the whole program.
    switch (wp & 0xFFF0) {
      case SC_MINIMIZE: self->Minimize(); return 0;
      case SC_RESTORE: self->Restore(); return 0;
      case SC_CLOSE: self->events_.ApplicationCloseRequested(); return 0;
      default: break;
    }
  }
  // Clearing hwnd_ here makes the destructor and the other methods skip a window that no longer
  // exists.
  if (msg == WM_NCDESTROY && self) {
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
  }
  return ::DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace runvex::desktop
