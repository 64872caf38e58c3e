/*
 * Makes the Flash control's class factory available without registration: Load brings the module
 * in with a restricted DLL search and asks its DllGetClassObject for the ShockwaveFlash class.
 * Unload drops the factory first and frees the module only when DllCanUnloadNow does not say it is
 * in use, and the destructor calls Unload.
 */
#include "flash/carried_control_win.h"

#include <cstdio>

#include "flash/shockwave_flash_win.h"

namespace runvex::flash {
namespace {

// Formats a value as "0x" and eight upper-case hex digits, so 255 gives "0x000000FF".
std::string Hex(unsigned long v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", v);
  return text;
}

}  // namespace

std::unique_ptr<CarriedControl> CarriedControl::Load(const std::string& path, std::string* error) {
  // The message is written only when the caller passed somewhere to put it.
  auto fail = [&](const std::string& what) -> std::unique_ptr<CarriedControl> {
    if (error) *error = "Flash control " + path + ": " + what;
    return nullptr;
  };
  std::unique_ptr<CarriedControl> c(new CarriedControl());
  c->path_ = path;
  // The control's own imports resolve beside it (the run's private folder)
  // and in the system folder; nothing else of the search path is asked.
  c->module_ = ::LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!c->module_ && ::GetLastError() == ERROR_INVALID_PARAMETER)  // a system without those flags
    c->module_ = ::LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!c->module_) return fail("LoadLibraryEx failed with error " + std::to_string(::GetLastError()));
  using GetClassObject = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
  const auto get_class_object =
      reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(::GetProcAddress(c->module_, "DllGetClassObject")));
  if (!get_class_object) return fail("the module exports no DllGetClassObject");
  const HRESULT hr = get_class_object(kClsidShockwaveFlash, IID_IClassFactory, c->factory_.PutVoid());
  // A success code with a null factory is refused too, so factory() is never null on a returned
  // control.
  if (FAILED(hr) || !c->factory_) return fail("DllGetClassObject failed with " + Hex(static_cast<unsigned long>(hr)));
  return c;
}

void CarriedControl::Unload() {
  factory_.Reset();
  if (!module_) return;
  using CanUnloadNow = HRESULT(WINAPI*)();
  const auto can_unload =
      reinterpret_cast<CanUnloadNow>(reinterpret_cast<void*>(::GetProcAddress(module_, "DllCanUnloadNow")));
  // A module with no DllCanUnloadNow export is freed without asking.
  if (can_unload && can_unload() != S_OK) return;
  ::FreeLibrary(module_);
  // Clearing the handle lets the destructor's second Unload skip the free; a module kept loaded
  // above keeps its handle and is asked again then.
  module_ = nullptr;
}

CarriedControl::~CarriedControl() { Unload(); }

}  // namespace runvex::flash
