// The window list of "getnrwindows" and "getwindowrectangle": the screen
// rectangles of the visible top-level windows, without the hidden owner
// window of a minimised application and without the desktop's own window.
#pragma once

#include <vector>

#include "base/geometry.h"
#include "commands/command_host.h"

namespace runvex::commands {

bool BelongsInWindowList(const TopLevelWindow& window);

// Rebuilds `list` from the enumeration; false when the enumeration failed
// (the list then holds what was found before the failure).
bool RebuildWindowList(CommandHost& host, std::vector<Rect>& list);

}  // namespace runvex::commands
