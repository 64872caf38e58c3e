/*
 * Fills tables of function pointers once, on first use, and keeps them in function-local statics.
 * USER32 entries come from the module the process already has, and the others from libraries
 * loaded by full system-folder path. RestrictLibrarySearch narrows the folders of later loads by
 * name.
 */
#include "base/dynamic_api_win.h"

#include <string>

namespace runvex::win {
namespace {

template <typename Fn>
void Resolve(HMODULE module, const char* name, Fn& out) {
  // A name the module lacks gives null, and the caller's field stays unusable.
  out = reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

DynamicUser32 Load() {
  DynamicUser32 api;
  // GetModuleHandleA loads nothing; when USER32 is not mapped, every pointer stays null.
  HMODULE user32 = ::GetModuleHandleA("USER32.DLL");
  if (!user32) return api;
  Resolve(user32, "EnumDisplayMonitors", api.EnumDisplayMonitors);
  Resolve(user32, "GetMonitorInfoA", api.GetMonitorInfoA);
  Resolve(user32, "MonitorFromWindow", api.MonitorFromWindow);
  Resolve(user32, "SetLayeredWindowAttributes", api.SetLayeredWindowAttributes);
  Resolve(user32, "UpdateLayeredWindow", api.UpdateLayeredWindow);
  Resolve(user32, "UpdateLayeredWindowIndirect", api.UpdateLayeredWindowIndirect);
  Resolve(user32, "AllowSetForegroundWindow", api.AllowSetForegroundWindow);
  return api;
}

DynamicSystem LoadSystem() {
  DynamicSystem api;
  // Each library that fails to load leaves only its own pointer null. None is freed, so the
  // pointers stay valid for the run.
  if (HMODULE msimg32 = LoadSystemLibrary("msimg32.dll")) Resolve(msimg32, "TransparentBlt", api.TransparentBlt);
  if (HMODULE comctl32 = LoadSystemLibrary("comctl32.dll"))
    Resolve(comctl32, "InitCommonControlsEx", api.InitCommonControlsEx);
  if (HMODULE winmm = LoadSystemLibrary("winmm.dll")) Resolve(winmm, "mciSendCommandA", api.mciSendCommandA);
  return api;
}

}  // namespace

const DynamicUser32& User32() {
  static const DynamicUser32 api = Load();
  return api;
}

HMODULE LoadSystemLibrary(const char* name) {
  // The flag asks the loader for the system folder alone; systems without
  // it refuse the flag, and get the full path instead.
  if (HMODULE m = ::LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return m;
  char folder[MAX_PATH + 1];
  // When the buffer is too small, the function returns the size it needs, so n >= MAX_PATH means
  // the folder did not fit, and nothing is loaded.
  const UINT n = ::GetSystemDirectoryA(folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  const std::string path = std::string(folder, n) + "\\" + name;
  // With a full path, this flag makes the library's own dependencies resolve from its folder.
  return ::LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void RestrictLibrarySearch() {
  HMODULE kernel32 = ::GetModuleHandleA("KERNEL32.DLL");
  if (!kernel32) return;
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  using SetDllDirectoryAFn = BOOL(WINAPI*)(LPCSTR);
  SetDefaultDllDirectoriesFn set_default = nullptr;
  SetDllDirectoryAFn set_dll_directory = nullptr;
  Resolve(kernel32, "SetDefaultDllDirectories", set_default);
  Resolve(kernel32, "SetDllDirectoryA", set_dll_directory);
  // The current folder leaves the search on every system that knows how.
  if (set_dll_directory) set_dll_directory("");
  // This comes after the call above, so systems lacking SetDefaultDllDirectories still drop the
  // current folder. USER_DIRS keeps the folders the process adds with AddDllDirectory.
  if (set_default) set_default(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_USER_DIRS);
}

const DynamicSystem& System() {
  static const DynamicSystem api = LoadSystem();
  return api;
}

}  // namespace runvex::win
