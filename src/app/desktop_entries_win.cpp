/*
 * Writes or removes the program's log-on Run value and its desktop shortcut. The value name, data
 * and shortcut file name come from the desktop helpers, each derived from the executable path.
 * Each step that fails returns quietly, leaving the entry as it was.
 */
#include "app/desktop_entries_win.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "base/code_page_win.h"
#include "base/win_handles.h"
#include "commands/shell_folders_win.h"
#include "desktop/startup_entry.h"

namespace runvex::app {
namespace {

// COM for the calling thread while the shortcut is made.
class ComScope {
 public:
  // SUCCEEDED also accepts S_FALSE, which is returned when the thread already had COM. That call
  // is still balanced by CoUninitialize in the destructor.
  ComScope() : ok_(SUCCEEDED(::CoInitialize(nullptr))) {}
  ~ComScope() {
    if (ok_) ::CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool ok_;
};

}  // namespace

void ApplyStartupEntry(const std::string& exe_path, bool on) {
  win::RegKey key;
  // KEY_SET_VALUE covers both setting and deleting the value. The Run key is created if it is
  // missing.
  if (::RegCreateKeyExA(HKEY_CURRENT_USER, desktop::kRunKeyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.Put(),
                        nullptr) != ERROR_SUCCESS)
    return;
  const std::string name = desktop::StartupValueName(exe_path);
  if (on) {
    // The size passed includes the terminating null, as REG_SZ data should.
    const std::string data = desktop::StartupValueData(exe_path);
    ::RegSetValueExA(key.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                     static_cast<DWORD>(data.size() + 1));
  } else {
    ::RegDeleteValueA(key.Get(), name.c_str());
  }
}

void ApplyDesktopShortcut(const std::string& exe_path, bool on) {
  const std::string desktop_folder = commands::SpecialFolderPath(CSIDL_DESKTOPDIRECTORY);
  if (desktop_folder.empty()) return;  // no desktop: nothing to do
  const std::string file = desktop_folder + "\\" + desktop::ShortcutFileName(exe_path);
  const bool exists = ::GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (!on) {
    if (exists) ::DeleteFileA(file.c_str());
    return;
  }
  // An existing shortcut is kept as it is and not rewritten with the current path.
  if (exists) return;
  const ComScope com;
  win::ComPtr<IShellLinkA> link;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(link.Put()))))
    return;
  link->SetPath(exe_path.c_str());
  const std::string name = desktop::ShortcutFileName(exe_path);
  // The description is the shortcut's file name without its last four characters.
  link->SetDescription(name.substr(0, name.size() - 4).c_str());
  win::ComPtr<IPersistFile> persist;
  if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(persist.Put())))) return;
  // IPersistFile::Save takes a wide path, hence the Widen call.
  persist->Save(win::Widen(file).c_str(), TRUE);
}

}  // namespace runvex::app
