// The text of a variables file or query string: "name=value&name=value",
// with "+" for a blank and "%XX" escapes. Pairs without "=" get an empty
// value; pairs with an empty name are dropped.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace runvex::standin {

std::string UrlDecode(std::string_view text);
std::vector<std::pair<std::string, std::string>> ParseUrlVariables(std::string_view text);

}  // namespace runvex::standin
