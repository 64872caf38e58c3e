// The splash: a picture from the run-time folder in a borderless window
// centred on the desktop, kept up for the configured seconds while its tool
// runs. The credits screen shows its picture the same way.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

namespace runvex::app {

// Registers the splash window class (once, at process start).
bool RegisterSplashClass(HINSTANCE instance);

struct SplashRequest {
  std::string runtime_folder;  // without a trailing "\"
  std::string command;         // SplashCommand: tool, image, further words
  int seconds = 0;             // SplashSeconds
  HWND main_window = nullptr;
};

// Shows the splash, or the "not found" message when its picture is missing.
void ShowSplash(HINSTANCE instance, const SplashRequest& request);

// Shows `bitmap` in a borderless window of the splash class, of its size
// and centred on the desktop, for `seconds` (ten rounds a second of 100 ms
// each with the pending messages processed after it); then the window goes
// and `main_window` comes to the front again. `before_show` runs with the
// new window just before it shows. The splash and the credits screen.
void ShowPictureWindow(HINSTANCE instance, HBITMAP bitmap, int32_t seconds, HWND main_window,
                       const std::function<void(HWND)>& before_show = {});

}  // namespace runvex::app
