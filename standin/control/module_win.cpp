// DllMain and the exported entry points of Flash.ocx.
#include <windows.h>

#include "standin/control/class_factory_win.h"
#include "standin/control/module_win.h"
#include "standin/control/registration_win.h"

namespace runvex::standin {
namespace {

// Set once at process attach. ModuleHandle hands it out for the window class and for
// self-registration.
HMODULE g_module = nullptr;
// g_objects counts live objects and g_locks counts module locks. DllCanUnloadNow answers S_OK only
// when both are zero.
LONG g_objects = 0;
LONG g_locks = 0;

}  // namespace

HMODULE ModuleHandle() { return g_module; }
void ObjectCreated() { ::InterlockedIncrement(&g_objects); }
void ObjectDestroyed() { ::InterlockedDecrement(&g_objects); }
// Each LockModule(true) must be matched by a LockModule(false); the count is not clamped at zero.
void LockModule(bool lock) {
  if (lock) ::InterlockedIncrement(&g_locks);
  else ::InterlockedDecrement(&g_locks);
}
bool ModuleInUse() { return g_objects > 0 || g_locks > 0; }

}  // namespace runvex::standin

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  // Only process attach is handled, and thread attach and detach notifications are switched off.
  if (reason == DLL_PROCESS_ATTACH) {
    runvex::standin::g_module = instance;
    ::DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** out) {
  return runvex::standin::GetControlClassObject(clsid, riid, out);
}

// S_FALSE keeps the DLL loaded while any object or lock remains.
extern "C" HRESULT WINAPI DllCanUnloadNow() { return runvex::standin::ModuleInUse() ? S_FALSE : S_OK; }

extern "C" HRESULT WINAPI DllRegisterServer() {
  return runvex::standin::RegisterControl(runvex::standin::ModuleHandle());
}

extern "C" HRESULT WINAPI DllUnregisterServer() { return runvex::standin::UnregisterControl(); }
