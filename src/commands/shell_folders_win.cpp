/*
 * Supplies the path macros' folder lookups on Windows: shell special folders through an item list,
 * the module path and drive types. The run-time folder is stored under a mutex, because the main
 * window sets it while the control's threads read it.
 */
#include "commands/shell_folders_win.h"

#include <windows.h>
#include <shlobj.h>

#include "base/sized_text_win.h"
#include "base/win_handles.h"

namespace runvex::commands {

std::string SpecialFolderPath(int csidl) {
  LPITEMIDLIST items = nullptr;
  if (FAILED(::SHGetSpecialFolderLocation(nullptr, csidl, &items)) || items == nullptr) return {};
  char buffer[MAX_PATH + 1] = {};
  const bool found = ::SHGetPathFromIDListA(items, buffer) != FALSE;
  win::ComPtr<IMalloc> shell_malloc;
  // The item list is freed whether or not a path was found.
  if (SUCCEEDED(::SHGetMalloc(shell_malloc.Put())) && shell_malloc) shell_malloc->Free(items);
  buffer[MAX_PATH] = '\0';
  return found ? std::string(buffer) : std::string();
}

std::string WinMacroFolders::ProgramPath() {
  return win::ModulePath().value_or(std::string());
}

std::string WinMacroFolders::SpecialFolder(int csidl) { return SpecialFolderPath(csidl); }

std::string WinMacroFolders::RuntimeFolder() {
  // A copy is returned while the lock is held.
  std::lock_guard lock(mutex_);
  return runtime_folder_;
}

void WinMacroFolders::SetRuntimeFolder(std::string folder) {
  std::lock_guard lock(mutex_);
  runtime_folder_ = std::move(folder);
}

unsigned WinMacroFolders::DriveType(const std::string& root) { return ::GetDriveTypeA(root.c_str()); }

}  // namespace runvex::commands
