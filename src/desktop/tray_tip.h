// The tip of the engine's notification-area icon.
#pragma once

#include <string>

namespace runvex::desktop {

// The executable's file name up to the first ".exe" (found without regard
// to case; the name keeps its own case), at most 127 characters.
std::string TrayTip(const std::string& exe_file_name);

}  // namespace runvex::desktop
