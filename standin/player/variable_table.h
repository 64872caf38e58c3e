// The movie's variables: one flat table on the root. The path prefixes
// "/:", "_root." and "_level0." are stripped, so "/:a", "_root.a" and "a"
// name the same variable. Names compare exactly in version 7 and later
// movies and without regard to ASCII case before that.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "standin/player/avm1_value.h"

namespace runvex::standin {

class VariableTable {
 public:
  // New names beyond this many are ignored.
  static constexpr size_t kMaxVariables = 100'000;

  static std::string_view StripPath(std::string_view name);

  void SetCaseSensitive(bool sensitive);
  void Set(std::string_view name, Value value);
  const Value* Find(std::string_view name) const;
  size_t size() const { return values_.size(); }

 private:
  std::string Key(std::string_view name) const;
  bool case_sensitive_ = true;
  std::map<std::string, Value> values_;
};

}  // namespace runvex::standin
