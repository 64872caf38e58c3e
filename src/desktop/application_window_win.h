// The application window: a hidden owner of the main window (class
// "TApplication") that carries the program's taskbar button. The main
// window, owned by it, has no button of its own, so hiding this window hides
// the program from the taskbar; minimising the program minimises this window
// and hides the main window. What the taskbar asks of it (minimise, restore,
// close) goes to the main window.
#pragma once

#include <windows.h>

#include <string>

namespace runvex::desktop {

// What the application window hands to the main window.
class ApplicationEvents {
 public:
  virtual ~ApplicationEvents() = default;
  virtual void ApplicationMinimized() = 0;
  virtual void ApplicationRestored() = 0;
  virtual void ApplicationCloseRequested() = 0;
};

class ApplicationWindow {
 public:
  explicit ApplicationWindow(ApplicationEvents& events) : events_(events) {}
  ~ApplicationWindow();
  ApplicationWindow(const ApplicationWindow&) = delete;
  ApplicationWindow& operator=(const ApplicationWindow&) = delete;

  // Makes the window, hidden; false when the system refused it.
  bool Create(HINSTANCE instance, const std::string& title, HICON icon);
  HWND hwnd() const { return hwnd_; }
  // Shows (without activating) or hides the taskbar button.
  void ShowButton(bool show);
  // Minimises the program: this window goes to the taskbar and the main
  // window hides with it.
  void Minimize();
  // Restores a minimised program.
  void Restore();
  bool Minimized() const { return hwnd_ && ::IsIconic(hwnd_); }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

  ApplicationEvents& events_;
  HWND hwnd_ = nullptr;
};

}  // namespace runvex::desktop
