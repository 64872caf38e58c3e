// The splash: a picture from the run-time folder in a borderless window
// centred on the desktop, kept up for the configured seconds while its tool
// runs.
#pragma once

#include <windows.h>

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

}  // namespace runvex::app
