#include "base/dynamic_api_win.h"

namespace runvex::win {
namespace {

template <typename Fn>
void Resolve(HMODULE module, const char* name, Fn& out) {
  out = reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

DynamicUser32 Load() {
  DynamicUser32 api;
  HMODULE user32 = ::GetModuleHandleA("USER32.DLL");
  if (!user32) return api;
  Resolve(user32, "EnumDisplayMonitors", api.EnumDisplayMonitors);
  Resolve(user32, "GetMonitorInfoA", api.GetMonitorInfoA);
  Resolve(user32, "MonitorFromWindow", api.MonitorFromWindow);
  Resolve(user32, "SetLayeredWindowAttributes", api.SetLayeredWindowAttributes);
  Resolve(user32, "UpdateLayeredWindow", api.UpdateLayeredWindow);
  Resolve(user32, "AllowSetForegroundWindow", api.AllowSetForegroundWindow);
  return api;
}

}  // namespace

const DynamicUser32& User32() {
  static const DynamicUser32 api = Load();
  return api;
}

}  // namespace runvex::win
