// CommandHostWin: the movie commands' host on the main window. It owns the
// command dispatcher and answers it with the main window (its run-time
// state, user settings, file store, menu items, tray icon and caption) and
// the Flash control, calling them directly. Operations whose part of the
// engine is not built yet are reported through ReportNotBuiltYet. A new
// window command is its table entry in commands/, its operation on
// commands::CommandHost, and that operation's body in command_host_win.cpp.
#pragma once

#include <memory>
#include <string>

#include "commands/command_host.h"

namespace runvex::flash {
class MovieControl;
}

namespace runvex::app {

class TfrmMain;

class CommandHostWin : public commands::CommandHost {
 public:
  // `control` may be null: variables then read as unknown and writes fail.
  static std::unique_ptr<CommandHostWin> Create(TfrmMain& window, flash::MovieControl* control);

  // The control's FSCommand event.
  virtual void OnFSCommand(const std::wstring& command, const std::wstring& args) noexcept = 0;
  // Message WM_USER + 124: completes a pending programmed move.
  virtual void FinishProgrammedMove() = 0;
};

}  // namespace runvex::app
