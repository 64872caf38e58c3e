// What the engine takes from its command line: the mode switch in the first
// argument, the monitor choice, and the arguments handed to the movie.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace runvex::app {

struct CommandLine {
  std::vector<std::string> args;  // without the program name

  // The first argument, upper-cased (ASCII); empty when there is none.
  std::string FirstUpper() const;
  bool Uninstall() const { return FirstUpper() == "/UNINSTALL"; }
  bool ConfigurationMode() const { return FirstUpper() == "/C"; }
  // The last "/m:" argument: "all" gives 0, a number gives that number; any
  // other text (or no such argument) gives no choice.
  std::optional<int> MonitorChoice() const;
  // "Param1".."ParamN" with each argument's text, then "ParamCount".
  std::vector<std::pair<std::string, std::string>> MovieVariables() const;
};

// Splits a Windows command line (after the program name) into arguments with
// the usual quoting rules.
std::vector<std::string> SplitArguments(const std::string& command_line);

// One argument written for a command line so that SplitArguments (and the
// C runtime of the program that receives it) reads it back unchanged: in
// double quotes, with a quote inside escaped by a backslash and the
// backslashes before a quote, or before the closing quote, doubled.
std::string QuoteArgument(std::string_view argument);

}  // namespace runvex::app
