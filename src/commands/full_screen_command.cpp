/*
 * Runs the fullscreen command. The words true and false switch full screen directly. A
 * width,height[,depth] argument stores a new mode, after leaving full screen when a change is
 * needed, and then enters full screen.
 */
#include "commands/full_screen_command.h"

#include "commands/command_arguments.h"
#include "commands/command_text.h"

namespace runvex::commands {

namespace {

void EnterUnlessIn(CommandHost& host) {
  if (!host.IsFullScreen()) host.SetFullScreen(true);
}

}  // namespace

void RunFullScreenCommand(CommandHost& host, std::string_view raw) {
  const std::string args = Lower(Trim(raw));
  if (args == "false") {
    host.SetFullScreen(false);
    return;
  }
  if (args == "true") {
    // "true" is ignored while AlwaysFullScreen is set, but "false" always leaves full screen.
    if (host.GetInt(HostInt::kAlwaysFullScreen) == 0) host.SetFullScreen(true);
    return;
  }
  if (args.empty()) {
    EnterUnlessIn(host);
    return;
  }
  const ElementList e(args);
  const int32_t width = ValueArgument(host, e[1]);
  const int32_t height = ValueArgument(host, e[2]);
  const int32_t depth = e.Count() >= 3 ? ValueArgument(host, e[3]) : 0;
  const bool new_size = width != host.GetInt(HostInt::kFullScreenWidth) || height != host.GetInt(HostInt::kFullScreenHeight);
  // A depth of 0 or an omitted depth never counts as a change; only width and height do.
  const bool new_depth = depth != 0 && depth != host.GetInt(HostInt::kFullScreenModeDepth);
  // A zero width or height keeps the stored mode, yet full screen is still entered below; e.g.
  // "800,600" against a stored 1024,768 stores 800, 600 and depth 0.
  if (width != 0 && height != 0 && (new_size || new_depth)) {
    host.SetInt(HostInt::kFullScreenDepth, -1);
    // Full screen is left before the new mode is stored, and EnterUnlessIn enters it again.
    if (host.IsFullScreen()) host.SetFullScreen(false);
    host.SetInt(HostInt::kFullScreenWidth, width);
    host.SetInt(HostInt::kFullScreenHeight, height);
    host.SetInt(HostInt::kFullScreenModeDepth, depth);
  }
  EnterUnlessIn(host);
}

}  // namespace runvex::commands
