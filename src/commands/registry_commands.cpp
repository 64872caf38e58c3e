#include "commands/registry_commands.h"

#include "commands/command_text.h"

namespace runvex::commands {

void WriteRegistryValue(registry::RegistryAccess& registry, std::string_view target_text, bool lazy) {
  const RegistryTarget target = ParseRegistryTarget(target_text);
  registry.SetRoot(target.root);
  registry.SetLazyWrite(lazy);
  if (!registry.OpenKey(target.key_path, true)) return;
  try {
    if (target.type == RegistryValueType::kString) {
      registry.WriteString(target.value_name, target.data);
    } else if (const auto v = ParseDecimal(target.data)) {
      registry.WriteInteger(target.value_name, *v);
    }
  } catch (const registry::RegistryError&) {
  }
}

std::string ReadRegistryValue(registry::RegistryAccess& registry, std::string_view target_text) {
  const RegistryTarget target = ParseRegistryTarget(target_text);
  registry.SetRoot(target.root);
  std::string status = "nothing";
  std::string value = target.data;
  if (registry.OpenKeyReadOnly(target.key_path)) {
    status = "key";
    // A value of another type than asked for is no value of the asked type:
    // the answer says "key" and carries the default, never "value" with it.
    try {
      if (registry.ValueExists(target.value_name)) {
        value = target.type == RegistryValueType::kString ? registry.ReadString(target.value_name)
                                                        : Decimal(registry.ReadInteger(target.value_name));
        status = "value";
      }
    } catch (const registry::RegistryError&) {
    }
  }
  return "RegFound=" + status + "&RegValue=" + value;
}

}  // namespace runvex::commands
