/*
 * Finds which engine prefix, if any, starts an exec or do argument, giving its length and whether
 * the sender waits.
 */
#include "commands/engine_prefix.h"

#include "commands/command_text.h"

namespace runvex::commands {

std::optional<EnginePrefix> DetectPrefix(std::string_view text) {
  struct Known {
    std::string_view text;
    bool waiting;
  };
  static constexpr Known kPrefixes[] = {{"kcommandw:", true}, {"kw:", true}, {"kcommand:", false}, {"k:", false}};
  for (const Known& p : kPrefixes)
    if (StartsWithNoCase(text, p.text)) return EnginePrefix{p.text.size(), p.waiting};
  return std::nullopt;
}

}  // namespace runvex::commands
