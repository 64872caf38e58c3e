/*
 * Reads ini-style values, where a section is a sub-key of a key that the object opens at
 * construction.
 */
#include "registry/pv_reg_ini_file_win.h"

#include "base/win_handles.h"

namespace runvex::registry {

TPvRegIniFile::TPvRegIniFile(const std::string& key_path) : key_path_(key_path) {
  // No key is open yet, so the path is taken from the root key. If both opens fail, CurrentKey
  // stays null and every sectioned read returns its default.
  if (!OpenKey(key_path, true)) OpenKeyReadOnly(key_path);
}

std::string TPvRegIniFile::ReadString(const std::string& section, const std::string& name,
                                      const std::string& default_value) {
  if (!CurrentKey()) return default_value;
  win::RegKey sub;
  // The RegKey closes the sub-key on return; the object's current key is never replaced.
  if (::RegOpenKeyExA(CurrentKey(), section.c_str(), 0, KEY_ALL_ACCESS, sub.Put()) != ERROR_SUCCESS) return default_value;
  // Checking for the value first makes a missing value give the default instead of the
  // RegistryError that ReadStringOf would raise.
  if (::RegQueryValueExA(sub.Get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return default_value;
  return ReadStringOf(sub.Get(), name);
}

}  // namespace runvex::registry
