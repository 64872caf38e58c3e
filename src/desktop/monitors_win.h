// The machine's monitors as the start-up choice sees them.
#pragma once

#include "desktop/monitor_choice.h"

namespace runvex::desktop {

// Every display monitor in enumeration order; empty when the system has no
// multi-monitor functions.
MonitorTable EnumerateMonitors();

// The primary screen and the system work area (the fallback choice).
Rect PrimaryScreen();
Rect SystemWorkArea();

}  // namespace runvex::desktop
