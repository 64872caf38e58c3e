// The registry target of "writereg:" and "readreg:": an optional
// value type, an optional root key, the key path, the value name and the data,
// as in `INT:HKEY_LOCAL_MACHINE\Software\Acme\Game\HighScore=0`.
#pragma once

#include "registry/registry_access.h"

#include <string>
#include <string_view>

namespace runvex::commands {

using registry::RegistryRoot;
enum class RegistryValueType { kString, kInteger };

struct RegistryTarget {
  RegistryValueType type = RegistryValueType::kString;
  RegistryRoot root = RegistryRoot::kCurrentUser;
  std::string key_path;
  std::string value_name;  // empty: the key's default value
  std::string data;
  friend bool operator==(const RegistryTarget&, const RegistryTarget&) = default;
};

// Never fails: parts that are not recognised stay in the key path.
RegistryTarget ParseRegistryTarget(std::string_view text);

}  // namespace runvex::commands
