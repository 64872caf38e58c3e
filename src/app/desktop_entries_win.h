// The program's entries on the user's desktop: the value under the current
// user's Run key that starts it at log-on, and the shortcut on the desktop.
// Failures are not reported: the program runs the same without them.
#pragma once

#include <string>

namespace runvex::app {

// Writes the Run value (`on`) or deletes it.
void ApplyStartupEntry(const std::string& exe_path, bool on);
// Creates the desktop shortcut when `on` and it does not exist yet, or
// deletes it when not `on`.
void ApplyDesktopShortcut(const std::string& exe_path, bool on);

}  // namespace runvex::app
