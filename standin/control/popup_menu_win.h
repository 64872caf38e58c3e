// Shows the control's right-click menu as a native popup menu with
// TrackPopupMenu, the host window as owner, and answers the chosen id
// (0 when none). The menu is logged as "menu_shown".
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "standin/player/context_menu.h"
#include "standin/player/event_log.h"

namespace runvex::standin {

uint32_t ShowPopupMenu(HWND owner, POINT screen, const std::vector<MenuItem>& items, EventLog& log);

}  // namespace runvex::standin
