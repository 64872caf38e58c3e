/*
 * Turns the executable's path into the log-on value's name and quoted data, and into the desktop
 * shortcut's file name by way of TrayTip.
 */
#include "desktop/startup_entry.h"

#include "base/ascii_case.h"
#include "base/paths.h"
#include "desktop/tray_tip.h"

namespace runvex::desktop {

std::string StartupValueName(const std::string& exe_path) {
  std::string name(base::FileNameOf(exe_path));
  const size_t dot = name.rfind('.');
  // The dot > 0 test keeps a name that begins with its only dot, such as ".exe", whole.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return base::AsciiLower(name);
}

std::string StartupValueData(const std::string& exe_path) { return "\"" + base::AsciiLower(exe_path) + "\""; }

std::string ShortcutFileName(const std::string& exe_path) {
  return TrayTip(std::string(base::FileNameOf(exe_path))) + ".lnk";
}

}  // namespace runvex::desktop
