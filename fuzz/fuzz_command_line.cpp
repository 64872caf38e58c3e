// The engine's command line with arbitrary bytes: the splitter never makes
// more text than it was given, the arguments it gives come back unchanged
// when quoted and split again, and the monitor choice and movie variables
// follow from them.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"

using namespace runvex::app;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::string Joined(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& a : args) line += (line.empty() ? "" : " ") + QuoteArgument(a);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> args = SplitArguments(text);
  size_t total = 0;
  for (const std::string& a : args) total += a.size();
  Check(total <= text.size());
  Check(args.size() <= text.size() / 2 + 1);
  Check(SplitArguments(Joined(args)) == args);

  const CommandLine line{args};
  Check(line.MovieVariables().size() == args.size() + 1);
  Check(line.FirstUpper().size() == (args.empty() ? 0 : args.front().size()));
  if (const auto monitor = line.MonitorChoice()) Check(*monitor >= 0 || text.find('-') != std::string::npos);

  // Any list of arguments, blanks, quotes and backslashes in them, survives
  // being written as a command line.
  FuzzedDataProvider in(data, size);
  std::vector<std::string> list;
  while (in.remaining_bytes() > 0 && list.size() < 16) list.push_back(in.ConsumeRandomLengthString(64));
  Check(SplitArguments(Joined(list)) == list);
  return 0;
}
