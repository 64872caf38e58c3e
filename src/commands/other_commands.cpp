// The general table's other commands: full screen, scaling, closing and the window
// state, joystick switches, the tray balloon and the notification settings.
#include "commands/command_arguments.h"
#include "commands/command_text.h"
#include "commands/full_screen_command.h"
#include "commands/general_commands.h"

namespace runvex::commands {

namespace {

using Handler = void (*)(GeneralCall& call);

// One table row: the lower-case command name and the function that runs it with the whole call.
struct Row {
  std::string_view name;
  Handler run;
};

// The scale follows the FSCommand's own argument text, so only the direct
// form of "allowscale" can change it.
void AllowScale(GeneralCall& c) {
  const std::string word = Lower(Trim(c.own_args));
  // Any other word leaves the scale as it is.
  if (word == "false") c.host.SetScale("noScale");
  else if (word == "true") c.host.SetScale("showAll");
}

// This flips the current state without consulting AlwaysFullScreen, unlike "fullscreen true".
void ToggleFullScreen(GeneralCall& c) { c.host.SetFullScreen(!c.host.IsFullScreen()); }

void Balloon(GeneralCall& c) {
  const ElementList e(c.args);
  BalloonRequest b;
  // Lookups never fail, because missing elements repeat the last one: "Hi" alone serves as text,
  // title, icon and sound word. Text and title are cut to 255 and 63 bytes.
  b.text = std::string(e[1].substr(0, 255));
  b.title = std::string(e[2].substr(0, 63));
  const std::string icon = Lower(e[3]);
  // Icon words: none gives 0, warning 2, error 3, and anything else 1, the info icon.
  b.info_flags = icon == "none" ? 0 : icon == "warning" ? 2 : icon == "error" ? 3 : 1;
  // Only the word "false" silences the balloon; the timeout is fixed at 10000 ms.
  if (Lower(e[4]) == "false") b.info_flags |= 0x10;  // NIIF_NOSOUND
  b.timeout_ms = 10000;
  c.host.ShowBalloon(b);
}

template <HostText what>
void NotificationVariable(GeneralCall& c) {
  // The whole argument text is stored untrimmed as the variable name, commas included.
  c.host.SetText(what, std::string(c.args));
}

template <HostInt what>
void NotificationKey(GeneralCall& c) {
  // When KeyArgument gives nothing, the stored key stays as it was.
  if (const auto key = KeyArgument(c.args)) c.host.SetInt(what, *key);
}

void MenuNotification(GeneralCall& c) {
  const ElementList e(c.args);
  // Unlike the other notification keys, this key goes through ValueArgument; with only one
  // element, element 2 repeats it as the variable name.
  c.host.SetInt(HostInt::kMenuKey, ValueArgument(c.host, e[1]));
  c.host.SetText(HostText::kMenuVariable, std::string(e[2]));
}

// Names are compared exactly, case included, and the first matching row wins; "trace" is accepted
// but does nothing.
constexpr Row kRows[] = {
    {"fullscreen", [](GeneralCall& c) { RunFullScreenCommand(c.host, c.args); }},
    {"allowscale", AllowScale},
    {"togglefullscreen", ToggleFullScreen},
    {"quit", [](GeneralCall& c) { c.host.Close(); }},
    {"joystick1disabled", [](GeneralCall& c) { c.host.SetInt(HostInt::kJoystick1Disabled, 1); }},
    {"joystick2disabled", [](GeneralCall& c) { c.host.SetInt(HostInt::kJoystick2Disabled, 1); }},
    {"joystick1enabled", [](GeneralCall& c) { c.host.SetInt(HostInt::kJoystick1Disabled, 0); }},
    {"joystick2enabled", [](GeneralCall& c) { c.host.SetInt(HostInt::kJoystick2Disabled, 0); }},
    {"balloon", Balloon},
    {"trace", [](GeneralCall&) {}},
    {"setup", [](GeneralCall& c) { c.host.OpenSetup(); }},
    {"minimize", [](GeneralCall& c) { c.host.PostMinimizeCommand(); }},
    {"restore", [](GeneralCall& c) { c.host.RestoreApplication(); }},
    {"setdragnotification", NotificationVariable<HostText::kDragVariable>},
    {"setdragnotificationkey", NotificationKey<HostInt::kDragKey>},
    {"setwidthnotification", NotificationVariable<HostText::kWidthVariable>},
    {"setheightnotification", NotificationVariable<HostText::kHeightVariable>},
    {"setresizenotificationkey", NotificationKey<HostInt::kResizeKey>},
    {"setdocknotification", NotificationVariable<HostText::kDockVariable>},
    {"setdocknotificationkey", NotificationKey<HostInt::kDockKey>},
    {"setmovenotificationhorizontal", NotificationVariable<HostText::kMoveHorizontalVariable>},
    {"setmovenotificationvertical", NotificationVariable<HostText::kMoveVerticalVariable>},
    {"setmovenotificationkey", NotificationKey<HostInt::kMoveKey>},
    {"setmenunotification", MenuNotification},
};

}  // namespace

bool RunOtherCommand(GeneralCall& call, std::string_view command) {
  for (const Row& row : kRows) {
    if (row.name != command) continue;
    row.run(call);
    return true;
  }
  // False lets the caller go on to its other tables.
  return false;
}

}  // namespace runvex::commands
