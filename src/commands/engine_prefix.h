// The engine prefixes that turn an "exec" or "do" argument text into an
// engine command: `kcommandw:` and `kw:` make the sender wait until the
// command is done, `kcommand:` and `k:` release it first.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace runvex::commands {

struct EnginePrefix {
  size_t length = 0;
  bool waiting = false;
};

// The first prefix, in the order `kcommandw:`, `kw:`, `kcommand:`, `k:`, that
// `text` begins with (any case).
std::optional<EnginePrefix> DetectPrefix(std::string_view text);

}  // namespace runvex::commands
