// Reading command arguments and writing results: value arguments (a number,
// else the movie variable of that name), key arguments, and result variables
// written in order until the control refuses one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "commands/command_host.h"

namespace runvex::commands {

// The element as a 32-bit integer; else the value of the movie variable it
// names (an unknown variable reads as "0") as an integer; else the leading
// digits of that value.
int32_t ValueArgument(CommandHost& host, std::string_view element);

// One character gives its code (0 to 255), any other text a decimal integer;
// nothing for a text that is neither (the key then stays as it was).
std::optional<int32_t> KeyArgument(std::string_view text);

// Result variables of one command. When the control raises an error for one
// of them, that command's remaining results are not set: a movie waiting for
// the completion variable, which is always set last, then waits on.
class Results {
 public:
  explicit Results(CommandHost& host) : host_(host) {}
  Results& Set(std::string_view name, const std::string& value);
  Results& Set(std::string_view name, int64_t value);

 private:
  CommandHost& host_;
  bool failed_ = false;
};

}  // namespace runvex::commands
