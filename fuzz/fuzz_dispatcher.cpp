// The FSCommand dispatcher with arbitrary commands and argument texts against
// the recording host. The first byte chooses the host's situation (control
// version, opaque window, full screen, shared block); the rest is a sequence
// of commands, each "command" 0x01 "arguments", separated by 0x00 bytes, all
// sent to one dispatcher so that its window list and behaviour override carry
// over. Any input must end without a crash, a hang or growing memory.
#include <cstdint>
#include <string_view>

#include "commands/command_dispatcher.h"
#include "recording_command_host.h"

using namespace runvex;
using namespace runvex::commands;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

  testing::RecordingCommandHost host;
  host.record_limit = 1000;
  host.version = (flags & 1) ? 0x00080000 : 0x00050000;
  host.ints[HostInt::kOpaqueWindow] = (flags >> 1) & 1;
  host.full_screen = (flags >> 2) & 1;
  host.ints[HostInt::kAlwaysFullScreen] = (flags >> 3) & 1;
  host.enumeration_ok = !((flags >> 4) & 1);
  if (flags & 0x20) {
    host.shared_block.assign(2524, 0);
    host.shared_block[640] = 1;
    host.shared_block[641] = 'A';
    host.shared_block[896] = 1;
    host.shared_block[897] = 'T';
  }
  host.variables = {{"x", "10"}, {"y", "-20"}, {"big", "99999999999"}, {"hex", "$7FFFFFFF"}};
  host.windows = {{true, true, {0, 0, 10, 10}, "A", ""}, {true, true, {-5, -5, 5, 5}, "B", ""}};
  if (flags & 0x40) host.plug_in_hook = [](std::string& text) { return text.size() % 7 == 3; };
  if (flags & 0x80) host.failing_variables = {"x", "done"};

  static const base::Latin1CodePage cp;
  CommandDispatcher dispatcher(host, cp);
  while (!rest.empty()) {
    const size_t end = rest.find('\0');
    const std::string_view record = rest.substr(0, end);
    const size_t split = record.find('\x01');
    const std::string_view command = record.substr(0, split);
    const std::string_view args = split == std::string_view::npos ? std::string_view() : record.substr(split + 1);
    dispatcher.Dispatch(command, args);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  // The same texts once more as wide strings through the event.
  std::u16string wide;
  for (char c : std::string_view(reinterpret_cast<const char*>(data), size))
    wide.push_back(static_cast<char16_t>(static_cast<uint8_t>(c) * 0x101));
  dispatcher.OnFSCommand(u"exec", wide);
  return 0;
}
