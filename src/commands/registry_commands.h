// "writereg:" and "readreg:": one registry value written or read per command,
// through a registry object made for that command alone.
#pragma once

#include <string>
#include <string_view>

#include "commands/registry_target.h"
#include "registry/registry_access.h"

namespace runvex::commands {

inline constexpr const char* kReadRegFileName = "ReadReg.txt";

// Writes the value the registry target names, creating the key path. `lazy`
// is off for the waiting prefixes, so that the key is flushed when it closes.
// Nothing is reported: a key that does not open or a failing write leaves no
// trace, and integer data that is not a decimal integer writes nothing.
void WriteRegistryValue(registry::RegistryAccess& registry, std::string_view target_text, bool lazy);

// The text "RegFound=" status "&RegValue=" value, with status "nothing" (the
// key does not open for reading), "key" (no such value) or "value"; the value
// is the one read, or the registry target's data when nothing was read.
std::string ReadRegistryValue(registry::RegistryAccess& registry, std::string_view target_text);

}  // namespace runvex::commands
