// The general table's own-text commands: "setmovement", "getmovement" and the custom menu
// item commands. They read the FSCommand's own argument text and work only
// as direct FSCommands.
#include "commands/command_arguments.h"
#include "commands/command_text.h"
#include "commands/general_commands.h"

namespace runvex::commands {

namespace {

// Element 1 names the movement and is lower-cased with blanks and underscores removed, so "Follow
// The_Mouse Cursor" matches "followthemousecursor". Element 2 is the parameter, and it is 5 when
// it is not a decimal integer. A name that matches no branch changes nothing at all.
void SetMovement(CommandHost& host, std::string_view args) {
  const ElementList e(args);
  const std::string name = Lower(WithoutBlanksAndUnderscores(e[1]));
  const int32_t parameter = ParseDecimal(e[2]).value_or(5);
  if (name == "none") {
    host.SetInt(HostInt::kMovement, 0);
  } else if (name == "random") {
    host.SetInt(HostInt::kMovement, 1);
  } else if (name == "ontopofotherwindows") {
    host.SetInt(HostInt::kMovement, 2);
    // Only movements 2, 3 and 4 store the parameter; "none", "random" and "throwing" leave earlier
    // parameters as they were.
    host.SetInt(HostInt::kOnTopBounce, parameter);
  } else if (name == "bouncing") {
    host.SetInt(HostInt::kMovement, 3);
    // Bouncing uses the one parameter for its speed and for both step sizes.
    host.SetInt(HostInt::kBounceSpeed, parameter);
    host.SetInt(HostInt::kBounceStepX, parameter);
    host.SetInt(HostInt::kBounceStepY, parameter);
  } else if (name == "followthemousecursor") {
    host.SetInt(HostInt::kMovement, 4);
    host.SetInt(HostInt::kFollowSpeed, parameter);
  } else if (name == "throwing") {
    host.SetInt(HostInt::kMovement, 5);
  }
}

void GetMovement(CommandHost& host, std::string_view args) {
  const ElementList e(args);
  const int32_t movement = host.GetInt(HostInt::kMovement);
  // A stored movement outside 0 to 5 sets no result variable, which also keeps the kMovementNames
  // index in range.
  if (movement < 0 || movement > 5) return;
  int32_t parameter = 0;
  // Movements that take no parameter report 0.
  if (movement == 2) parameter = host.GetInt(HostInt::kOnTopBounce);
  else if (movement == 3) parameter = host.GetInt(HostInt::kBounceSpeed);
  else if (movement == 4) parameter = host.GetInt(HostInt::kFollowSpeed);
  Results(host).Set(e[1], std::string(kMovementNames[movement])).Set(e[2], parameter);
}

template <typename Each>
void ForEachCaption(std::string_view args, Each each) {
  const ElementList e(args);
  // Elements are 1-based. Each element from 1 to Count() is trimmed and handed to `each` in order.
  for (size_t n = 1; n <= e.Count(); ++n) each(std::string(Trim(e[n])));
}

}  // namespace

// Returns true when `command` is one of the own-text names and was run, false so the caller can
// try another table. Names are compared exactly, so only a lower-case name matches.
bool RunOwnTextCommand(CommandHost& host, std::string_view command, std::string_view args) {
  if (command == "setmovement") SetMovement(host, args);
  else if (command == "getmovement") GetMovement(host, args);
  else if (command == "addmenuitems") ForEachCaption(args, [&](const std::string& c) { host.AddMenuItem(c); });
  else if (command == "delmenuitems") ForEachCaption(args, [&](const std::string& c) { host.DeleteMenuItem(c); });
  else if (command == "checkmenuitems") ForEachCaption(args, [&](const std::string& c) { host.CheckMenuItem(c, true); });
  else if (command == "uncheckmenuitems") ForEachCaption(args, [&](const std::string& c) { host.CheckMenuItem(c, false); });
  else if (command == "renmenuitem") {
    const ElementList e(args);
    // Both captions are trimmed before they reach RenameMenuItem.
    host.RenameMenuItem(std::string(Trim(e[1])), std::string(Trim(e[2])));
  } else {
    return false;
  }
  return true;
}

}  // namespace runvex::commands
