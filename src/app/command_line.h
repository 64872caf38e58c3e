// What the engine takes from its command line: the mode switch in the first
// argument, the monitor choice, and the arguments handed to the movie.
#pragma once

#include <optional>
#include <string>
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

}  // namespace runvex::app
