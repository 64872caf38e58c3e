// The start-up tool runner: a library's "BeforeShow" export or a program
// from the run-time folder, named by the splash, credits and "beforeshow="
// command texts.
#pragma once

#include <windows.h>

#include <string>

namespace runvex::app {

// Runs `command` (tool name, a space, arguments) from `runtime_folder`
// (without a trailing "\"): a ".dll" is loaded, its "BeforeShow" called with
// a scratch buffer, `window` and the arguments, and unloaded; an ".exe" is
// started by its full path with the path quoted on its command line, shown
// normally, waiting at most until it is ready for input. Errors are swallowed.
void RunStartupTool(const std::string& runtime_folder, const std::string& command, HWND window);

}  // namespace runvex::app
