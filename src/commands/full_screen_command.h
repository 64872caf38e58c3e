// The "fullscreen" command: "true", "false", empty, or a mode as width,
// height and optionally depth. A new mode is stored for the full-screen
// display and makes it switch the display mode (FullScreenDepth -1).
#pragma once

#include <string_view>

#include "commands/command_host.h"

namespace runvex::commands {

// `args` is trimmed and lower-cased here.
void RunFullScreenCommand(CommandHost& host, std::string_view args);

}  // namespace runvex::commands
