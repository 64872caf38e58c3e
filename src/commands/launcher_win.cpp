/*
 * Starts the exec program through WinExec and ignores its result.
 */
#include "commands/launcher_win.h"

#include <windows.h>

namespace runvex::commands {

void LaunchProgram(const std::string& command_line) { ::WinExec(command_line.c_str(), SW_SHOWNORMAL); }

}  // namespace runvex::commands
