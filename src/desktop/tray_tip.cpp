/*
 * Cuts the executable's file name at its first ".exe" to make the tray tip.
 */
#include "desktop/tray_tip.h"

#include <algorithm>

namespace runvex::desktop {

std::string TrayTip(const std::string& exe_file_name) {
  std::string lower = exe_file_name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  const size_t cut = lower.find(".exe");
  // The position found in the lower-cased copy cuts the original, so "Movie.EXE" gives "Movie".
  std::string tip = exe_file_name.substr(0, cut);
  if (tip.size() > 127) tip.resize(127);
  return tip;
}

}  // namespace runvex::desktop
