// The general command table, named directly by the movie's FSCommand (and,
// for parts 2 and 3, also reachable in prefixed form and through "rizazezo").
//   part 1 (own_text_commands.cpp): movement and menu commands that read the
//          FSCommand's own argument text;
//   part 2 (window_commands.cpp): window commands and queries;
//   part 3 (other_commands.cpp): full screen, notifications and the rest.
#pragma once

#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "commands/command_host.h"
#include "commands/player_behaviour.h"

namespace runvex::commands {

struct GeneralCall {
  CommandHost& host;
  PlayerBehaviour& behaviour;
  std::vector<Rect>& window_list;
  std::string_view args;      // the command arguments
  std::string_view own_args;  // the FSCommand's own argument text
};

// Each is true when `command` named one of its rows (which then ran).
bool RunOwnTextCommand(CommandHost& host, std::string_view command, std::string_view own_args);
bool RunWindowCommand(GeneralCall& call, std::string_view command);
bool RunOtherCommand(GeneralCall& call, std::string_view command);

// Names of the movement behaviours by configuration field Movement (0 to 5).
inline constexpr std::string_view kMovementNames[] = {"none",     "random",
                                                      "ontopofotherwindows", "bouncing",
                                                      "followthemousecursor", "throwing"};

}  // namespace runvex::commands
