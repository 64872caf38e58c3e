// Self-registration: the class id's InprocServer32 (threading model
// Apartment), the control keys and the ProgID ShockwaveFlash.ShockwaveFlash.
#pragma once

#include <windows.h>

namespace runvex::standin {

HRESULT RegisterControl(HMODULE module);
HRESULT UnregisterControl();

}  // namespace runvex::standin
