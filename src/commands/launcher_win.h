// Starting a program for "exec": WinExec with the text as the command line.
#pragma once

#include <string>

namespace runvex::commands {

// Shows the program normally. Whether it started is not examined.
void LaunchProgram(const std::string& command_line);

}  // namespace runvex::commands
