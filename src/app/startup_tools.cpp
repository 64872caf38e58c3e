/*
 * Parses the command texts of the start-up tools with plain string searches. It finds the image a
 * splash command names, splits a tool command at its first space and classifies it by extension,
 * and builds a quoted launch line in the run-time folder. It also takes the first line after a
 * "beforeshow=" prefix.
 */
#include "app/startup_tools.h"

#include "app/command_line.h"
#include "base/ascii_case.h"
#include "base/paths.h"

namespace runvex::app {
std::string SplashImageName(const std::string& command) {
  const size_t space = command.find(' ');
  std::string name = space == std::string::npos ? std::string() : command.substr(space + 1);
  const size_t quote = name.rfind('"');
  const size_t from = quote == std::string::npos ? 0 : quote;
  const size_t last_space = name.rfind(' ');
  // For example, the text after the tool, "my pic.bmp" 5, has its last quote at 11 and its last
  // space at 12; since 12 ≥ 11, " 5" is cut, and the quotes are stripped, giving my pic.bmp.
  if (last_space != std::string::npos && last_space >= from) name.erase(last_space);
  if (name.size() > 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  return name;
}

ToolCommand SplitToolCommand(const std::string& command) {
  ToolCommand t;
  const size_t space = command.find(' ');
  // With no space, substr(0, npos) keeps the whole command as the tool, and the arguments stay
  // empty.
  t.tool = command.substr(0, space);
  if (space != std::string::npos) t.arguments = command.substr(space + 1);
  // The extension is compared in lower case, so ".DLL" and ".Exe" match too.
  const std::string ext = base::AsciiLower(std::string(base::ExtensionOf(t.tool)));
  t.kind = ext == ".dll" ? ToolCommand::Kind::kLibrary
           : ext == ".exe" ? ToolCommand::Kind::kProgram
                           : ToolCommand::Kind::kOther;
  return t;
}

ProgramLaunch LaunchOf(const std::string& runtime_folder, const ToolCommand& tool) {
  ProgramLaunch launch;
  launch.application = runtime_folder + "\\" + tool.tool;
  launch.command_line = QuoteArgument(launch.application) + " " + tool.arguments;
  return launch;
}

std::optional<std::string> BeforeShowCommandLine(const std::string& field) {
  // For example, "BeforeShow=setup.exe /q\nrest" yields "setup.exe /q".
  if (field.size() < 11 || base::AsciiLower(field.substr(0, 11)) != "beforeshow=") return std::nullopt;
  const size_t lf = field.find('\n', 11);
  return field.substr(11, lf == std::string::npos ? std::string::npos : lf - 11);
}

}  // namespace runvex::app
