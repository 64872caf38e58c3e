/*
 * Reads the configured version from an environment variable first, then a string value under the
 * current user's settings key, falling back to a default-constructed FlashVersion.
 */
#include "standin/settings_win.h"

#include <windows.h>

#include <algorithm>

#include "base/win_handles.h"
#include "standin/event_log.h"

namespace runvex::standin {
namespace {

std::string Environment(const char* name) {
  char buf[1024];
  const DWORD n = ::GetEnvironmentVariableA(name, buf, sizeof buf);
  // GetEnvironmentVariableA returns 0 when unset and the needed size when the buffer is too small;
  // both give an empty string.
  return n > 0 && n < sizeof buf ? std::string(buf, n) : std::string();
}

}  // namespace

FlashVersion ConfiguredVersion() {
  if (auto v = ParseFlashVersion(Environment(kVersionVariable))) return *v;
  win::RegKey key;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, key.Put()) == ERROR_SUCCESS) {
    char buf[64] = {};
    // One byte is held back so the registry data, which need not end in a terminator, can always
    // be terminated after the read.
    DWORD size = sizeof buf - 1, type = 0;
    if (::RegQueryValueExA(key.Get(), kVersionValue, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) ==
            ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
      buf[std::min<DWORD>(size, sizeof buf - 1)] = 0;
      if (auto v = ParseFlashVersion(buf)) return *v;
    }
  }
  return FlashVersion{};
}

std::string ConfiguredLogPath() { return Environment(kLogVariable); }

}  // namespace runvex::standin
