// TPvRegIniFile: a registry key read like an ini file, sections being its
// sub-keys. The uninstall code reads its localised texts through it.
#pragma once

#include <string>

#include "registry/pv_registry_win.h"

namespace runvex::registry {

class TPvRegIniFile : public TPvRegistry {
 public:
  // Opens the key under HKEY_CURRENT_USER, creating it; when that fails,
  // opens it read-only.
  explicit TPvRegIniFile(const std::string& key_path);

  const std::string& FileName() const { return key_path_; }

  // The value `name` of the sub-key `section`, or `default_value` when the
  // sub-key does not open or has no such value. A value that is not a string
  // raises RegistryError. The current key stays as it was.
  std::string ReadString(const std::string& section, const std::string& name, const std::string& default_value);
  using TPvRegistry::ReadString;

 private:
  std::string key_path_;
};

}  // namespace runvex::registry
