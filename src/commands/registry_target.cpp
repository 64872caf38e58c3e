/*
 * Splits a registry target text into type, root, key path, value name and data. Each optional
 * front part is removed only when it is recognised.
 */
#include "commands/registry_target.h"

#include "commands/command_text.h"

namespace runvex::commands {

namespace {

// Changes ASCII letters only; all other bytes stay as they are.
std::string Upper(std::string_view t) {
  std::string out(t);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace

RegistryTarget ParseRegistryTarget(std::string_view text) {
  RegistryTarget target;
  if (const size_t colon = text.find(':'); colon != std::string_view::npos) {
    const std::string word = Upper(text.substr(0, colon));
    // An unknown word before the first colon is kept in the text, and the type stays string.
    if (word == "STRING" || word == "INT" || word == "INTEGER") {
      target.type = word == "STRING" ? RegistryValueType::kString : RegistryValueType::kInteger;
      text.remove_prefix(colon + 1);
    }
  }
  if (const size_t slash = text.find('\\'); slash != std::string_view::npos) {
    const std::string word = Upper(text.substr(0, slash));
    bool known = true;
    // Without a known root word, the root stays the current user and the word stays at the front
    // of the key path.
    if (word == "HKEY_CURRENT_USER") target.root = RegistryRoot::kCurrentUser;
    else if (word == "HKEY_LOCAL_MACHINE") target.root = RegistryRoot::kLocalMachine;
    else if (word == "HKEY_CLASSES_ROOT") target.root = RegistryRoot::kClassesRoot;
    else known = false;
    if (known) text.remove_prefix(slash + 1);
  }
  std::string_view value_part;
  // The last backslash separates the key path from the value part. With no backslash, the whole
  // text is the key path and the value name and data stay empty.
  if (const size_t last = text.rfind('\\'); last != std::string_view::npos) {
    target.key_path = std::string(text.substr(0, last));
    value_part = text.substr(last + 1);
  } else {
    target.key_path = std::string(text);
  }
  // Only the first '=' splits, so "A=b=c" gives name "A" and data "b=c".
  if (const size_t eq = value_part.find('='); eq != std::string_view::npos) {
    target.value_name = std::string(value_part.substr(0, eq));
    target.data = std::string(value_part.substr(eq + 1));
  } else {
    target.value_name = std::string(value_part);
  }
  return target;
}

}  // namespace runvex::commands
