// The general command table, named directly by the movie's FSCommand. It has
// three groups; the window and the other commands are also reachable in
// prefixed form and through "rizazezo":
//   own-text commands (own_text_commands.cpp): movement and menu commands
//          that read the FSCommand's own argument text;
//   window commands (window_commands.cpp): placing and querying the window;
//   other commands (other_commands.cpp): full screen, notifications and the
//          rest.
#pragma once

#include <string_view>
#include <vector>

#include <cstdint>

#include "base/geometry.h"
#include "commands/command_host.h"

namespace runvex::commands {

// "setplayerbehavior" (window_commands.cpp): always on top, always at the
// bottom, or back to the standard z-order. The first override saves the
// user's AlwaysOnTop setting and the AlwaysAtBottom field so that the standard
// behaviour brings them back.
class PlayerBehaviour {
 public:
  // `word` is element 1 of the argument, lower-cased, without blanks and underscores.
  void Apply(CommandHost& host, std::string_view word);
  bool active() const { return active_; }

 private:
  void Save(CommandHost& host);

  bool active_ = false;
  int32_t saved_always_on_top_ = 0;
  int32_t saved_always_at_bottom_ = 0;
};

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
