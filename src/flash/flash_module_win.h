// The module of the Flash control's code, once the control has been created.
#pragma once

#include <windows.h>

namespace runvex::flash {

// The first of the control's module names (FlashModuleNames) that is loaded
// in the process; null when none is.
HMODULE FindFlashModule();

}  // namespace runvex::flash
