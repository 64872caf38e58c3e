// The prefixed-command table: engine commands carried by "exec" and "do"
// after `kcommand:`, `kcommandw:`, `k:` or `kw:`.
#pragma once

#include <string>

#include "commands/command_host.h"

namespace runvex::commands {

struct PrefixedCall {
  CommandHost& host;
  std::string& command_text;  // after the prefix, case kept
  std::string& prefixed;      // the same, lower-cased; what the table matches
  bool waiting;               // the prefix makes the sender wait
};

// Runs the first row that matches. "fullscreen," is rewritten to
// "fullscreen:" in both texts, for the general table to perform.
void RunPrefixedCommand(PrefixedCall& call);

}  // namespace runvex::commands
