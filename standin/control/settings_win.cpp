/*
 * Works out the version the control reports and the log file path from the environment and the
 * current user's registry. ConfiguredVersion tries the environment variable first. It then tries a
 * registry value named after the host program's file name, then the general value. It returns the
 * first that parses, and a default FlashVersion otherwise.
 */
#include "standin/control/settings_win.h"

#include <windows.h>

#include <algorithm>
#include <optional>

#include "base/win_handles.h"
#include "standin/player/event_log.h"

namespace runvex::standin {
namespace {

std::string Environment(const char* name) {
  char buf[1024];
  const DWORD n = ::GetEnvironmentVariableA(name, buf, sizeof buf);
  // GetEnvironmentVariableA returns the needed size when the buffer is too small, so a value of
  // 1024 bytes or more, like an unset variable, gives an empty string.
  return n > 0 && n < sizeof buf ? std::string(buf, n) : std::string();
}

std::optional<FlashVersion> RegistryVersion(HKEY key, const wchar_t* name) {
  wchar_t buf[64] = {};
  // One wide character is held back from the size so that a terminator can always be written after
  // the data.
  DWORD size = sizeof buf - sizeof(wchar_t), type = 0;
  if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return std::nullopt;
  // Registry strings need not end in a null, so one is written after the characters actually read,
  // at index 63 at most.
  buf[std::min<DWORD>(size / sizeof(wchar_t), 63)] = 0;
  std::string text;
  // Characters outside ASCII become '?' before parsing.
  for (const wchar_t* p = buf; *p; ++p) text += *p < 128 ? static_cast<char>(*p) : '?';
  return ParseFlashVersion(text);
}

// The file name of the host program. The wide function is used because the
// host may answer the ANSI one for the control with a name of its own.
std::wstring HostFileName() {
  wchar_t path[MAX_PATH + 1] = {};
  const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  // When the path fills the buffer, only MAX_PATH characters are kept.
  std::wstring p(path, n < MAX_PATH ? n : MAX_PATH);
  const size_t slash = p.find_last_of(L"\\/");
  return slash == std::wstring::npos ? p : p.substr(slash + 1);
}

}  // namespace

FlashVersion ConfiguredVersion() {
  if (auto v = ParseFlashVersion(Environment(kVersionVariable))) return *v;
  win::RegKey key;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, key.Put()) == ERROR_SUCCESS) {
    if (auto v = RegistryVersion(key.Get(), HostFileName().c_str())) return *v;
    if (auto v = RegistryVersion(key.Get(), kVersionValue)) return *v;
  }
  return FlashVersion{};
}

std::string ConfiguredLogPath() { return Environment(kLogVariable); }

}  // namespace runvex::standin
