// The command texts of the splash, credits and "beforeshow=" tools: which
// image a splash command names and how a tool command splits into the tool
// and its arguments.
#pragma once

#include <optional>
#include <string>

namespace runvex::app {

// The image file a splash (or credits) command names: the text after the
// first space, without a trailing word that follows the last double quote,
// and without enclosing quotes.
std::string SplashImageName(const std::string& command);

struct ToolCommand {
  std::string tool;       // the name up to the first space
  std::string arguments;  // the rest after that space
  enum class Kind { kLibrary, kProgram, kOther } kind = Kind::kOther;
};

ToolCommand SplitToolCommand(const std::string& command);

// How a program tool starts: its full path in the run-time folder as the
// program to run, and a command line of that path in quotes (a folder with
// blanks in its name must not start a program named after its first word),
// a blank and the arguments as written.
struct ProgramLaunch {
  std::string application;
  std::string command_line;
};
ProgramLaunch LaunchOf(const std::string& runtime_folder, const ToolCommand& tool);

// The command line of a "beforeshow=" setting: the rest of its first line when
// it starts with that word (any case), else nothing.
std::optional<std::string> BeforeShowCommandLine(const std::string& field);

}  // namespace runvex::app
