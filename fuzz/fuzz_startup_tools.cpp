// The texts of the splash, credits and "beforeshow=" tools with arbitrary
// bytes: the image name and the tool's parts are pieces of the text, and a
// program tool's command line gives its full path back as its first argument.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/command_line.h"
#include "app/startup_tools.h"

using namespace runvex::app;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte splits the rest into a run-time folder and a command.
  const std::string all(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t cut = std::min<size_t>(data[0], all.size());
  const std::string folder = all.substr(0, cut), command = all.substr(cut);

  const std::string image = SplashImageName(command);
  Check(image.size() <= command.size() && command.find(image) != std::string::npos);

  const ToolCommand tool = SplitToolCommand(command);
  Check(tool.tool.find(' ') == std::string::npos);
  Check(command.find(' ') == std::string::npos ? tool.tool == command && tool.arguments.empty()
                                                : tool.tool + " " + tool.arguments == command);

  const ProgramLaunch launch = LaunchOf(folder, tool);
  Check(launch.application == folder + "\\" + tool.tool);
  const std::vector<std::string> argv = SplitArguments(launch.command_line);
  Check(!argv.empty() && argv.front() == launch.application);

  if (const auto line = BeforeShowCommandLine(command)) {
    Check(line->find('\n') == std::string::npos);
    Check(command.compare(11, line->size(), *line) == 0);
  }
  return 0;
}
