// The names the engine gives itself on the desktop: the value that starts
// the program when the user logs on, and the desktop shortcut's name.
#pragma once

#include <string>

namespace runvex::desktop {

// The key of the values that start programs at log-on, under the current
// user's root.
inline constexpr const char* kRunKeyPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The value's name: the executable's file name, lower-cased, without its
// extension ("C:\\Apps\\Movie.EXE" gives "movie").
std::string StartupValueName(const std::string& exe_path);
// The value's text: the lower-cased full path in double quotes.
std::string StartupValueData(const std::string& exe_path);
// The shortcut's file name: the executable's file name up to the first
// ".exe" (found without regard to case) and ".lnk".
std::string ShortcutFileName(const std::string& exe_path);

}  // namespace runvex::desktop
