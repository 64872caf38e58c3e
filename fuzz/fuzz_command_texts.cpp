// The text parsers of the movie commands with arbitrary bytes: the registry
// target, the escape decoding (from a start position the first byte
// chooses), the DDE request against a shared block made from the input, and
// the registry commands against an in-memory registry.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/code_page.h"
#include "commands/command_text.h"
#include "commands/dde_request.h"
#include "commands/escape_decoding.h"
#include "commands/registry_commands.h"
#include "commands/registry_target.h"
#include "recording_command_host.h"

using namespace runvex::commands;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const RegistryTarget target = ParseRegistryTarget(text);
  if (target.key_path.size() + target.value_name.size() + target.data.size() > text.size()) std::abort();

  static const runvex::base::Latin1CodePage cp;
  if (const auto decoded = EscapeDecode(text, data[0], cp)) {
    // Decoding never makes a text longer.
    if (decoded->size() > text.size()) std::abort();
  }
  (void)ParseInt32(text);
  (void)LeadingDigits(text);
  const ElementList elements(text);
  if (!text.empty() && elements.Count() == 0) std::abort();

  // The input doubles as a shared block of any size.
  const std::span<const uint8_t> block(data, size);
  (void)RecogniseDdeRequest(text, block);
  (void)LengthPrefixedText(block, data[0]);

  runvex::commands::testing::RecordingCommandHost host;
  {
    auto registry = host.CreateRegistry();
    WriteRegistryValue(*registry, text, (data[0] & 1) != 0);
  }
  {
    auto registry = host.CreateRegistry();
    const std::string result = ReadRegistryValue(*registry, text);
    if (result.rfind("RegFound=", 0) != 0) std::abort();
  }
  return 0;
}
