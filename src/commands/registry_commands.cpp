#include "commands/registry_commands.h"

#include "commands/command_text.h"

namespace runvex::commands {

void WriteRegistryValue(RegistryAccess& registry, std::string_view spec_text, bool lazy) {
  const RegistrySpec spec = ParseRegistrySpec(spec_text);
  registry.SetRoot(spec.root);
  registry.SetLazyWrite(lazy);
  if (!registry.OpenKey(spec.key_path, true)) return;
  try {
    if (spec.type == RegistryValueType::kString) {
      registry.WriteString(spec.value_name, spec.data);
    } else if (const auto v = ParseDecimal(spec.data)) {
      registry.WriteInteger(spec.value_name, *v);
    }
  } catch (const RegistryError&) {
  }
}

std::string ReadRegistryValue(RegistryAccess& registry, std::string_view spec_text) {
  const RegistrySpec spec = ParseRegistrySpec(spec_text);
  registry.SetRoot(spec.root);
  std::string status = "nothing";
  std::string value = spec.data;
  if (registry.OpenKeyReadOnly(spec.key_path)) {
    status = "key";
    try {
      if (registry.ValueExists(spec.value_name)) {
        status = "value";
        value = spec.type == RegistryValueType::kString ? registry.ReadString(spec.value_name)
                                                        : Decimal(registry.ReadInteger(spec.value_name));
      }
    } catch (const RegistryError&) {
    }
  }
  return "RegFound=" + status + "&RegValue=" + value;
}

}  // namespace runvex::commands
