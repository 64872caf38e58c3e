// Text the TOML parser must not see. TOML allows no raw control characters
// and nothing but ASCII outside texts and comments; the parser (toml++ 3.3)
// misclassifies some non-ASCII characters where it looks for whitespace,
// which is undefined behaviour, so project files with such text are refused
// before parsing, with the line of the fault.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace runvex::builder {

// The line and description of the first such fault; nullopt when there is none.
std::optional<std::pair<int, std::string>> LexicalProblem(std::string_view text);

}  // namespace runvex::builder
