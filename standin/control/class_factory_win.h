// The class factory for the control's class id.
#pragma once

#include <windows.h>
#include <unknwn.h>

namespace runvex::standin {

extern const CLSID kClsidShockwaveFlash;

// Answers DllGetClassObject for the control's class id.
HRESULT GetControlClassObject(REFCLSID clsid, REFIID riid, void** out);

}  // namespace runvex::standin
