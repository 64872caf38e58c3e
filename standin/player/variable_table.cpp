/*
 * Turns names into keys by removing one leading root path and, for case-blind movies, folding
 * ASCII letters; Set, Find and the re-keying in SetCaseSensitive all go through Key.
 */
#include "standin/player/variable_table.h"

namespace runvex::standin {

std::string_view VariableTable::StripPath(std::string_view name) {
  // Only the first matching prefix is removed.
  for (std::string_view prefix : {"/:", "_root.", "_level0."}) {
    if (name.substr(0, prefix.size()) == prefix) return name.substr(prefix.size());
  }
  return name;
}

std::string VariableTable::Key(std::string_view name) const {
  std::string key(StripPath(name));
  if (!case_sensitive_)
    for (char& c : key)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

void VariableTable::SetCaseSensitive(bool sensitive) {
  if (sensitive == case_sensitive_) return;
  case_sensitive_ = sensitive;
  std::map<std::string, Value> old;
  old.swap(values_);
  // Turning case-blind can collapse names differing only in case: "A" sorts before "a" in the old
  // map, so the value stored under "a" wins.
  for (auto& [name, value] : old) values_.insert_or_assign(Key(name), std::move(value));
}

void VariableTable::Set(std::string_view name, Value value) {
  std::string key = Key(name);
  auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = std::move(value);
  } else if (values_.size() < kMaxVariables) {
    values_.emplace(std::move(key), std::move(value));
  }
}

const Value* VariableTable::Find(std::string_view name) const {
  auto it = values_.find(Key(name));
  return it == values_.end() ? nullptr : &it->second;
}

}  // namespace runvex::standin
