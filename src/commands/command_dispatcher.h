// The handler of the Flash control's FSCommand event. It normalises the
// command, finds an engine prefix in "exec" and "do" arguments, launches
// programs for plain "exec", offers prefixed commands to the plug-ins and the
// prefixed-command table, and then runs the general table. It answers the
// movie only through movie variables and virtual files, never reports an
// error and keeps no state apart from the player-behaviour override and the
// window list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/code_page.h"
#include "base/geometry.h"
#include "commands/command_host.h"
#include "commands/general_commands.h"

namespace runvex::commands {

// Controls above this version number decode "_XX" escapes in "exec" texts.
inline constexpr int32_t kEscapedTextsAbove = 0x5FFFF;

class CommandDispatcher {
 public:
  CommandDispatcher(CommandHost& host, const base::CodePage& code_page) : host_(host), code_page_(code_page) {}

  // The event: both texts as the control delivers them. Never throws: the
  // control calls it through COM.
  void OnFSCommand(std::u16string_view command, std::u16string_view args) noexcept;

  // The same with both texts already in the system code page.
  void Dispatch(std::string_view command, std::string_view args);

  const std::vector<Rect>& window_list() const { return window_list_; }
  const PlayerBehaviour& behaviour() const { return behaviour_; }

 private:
  CommandHost& host_;
  const base::CodePage& code_page_;
  PlayerBehaviour behaviour_;
  std::vector<Rect> window_list_;
};

}  // namespace runvex::commands
