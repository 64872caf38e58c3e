// Launching a program for "exec": the command line reaches the program as it
// was given, blanks included.
#include <windows.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "commands/launcher_win.h"

TEST(Launcher, RunsTheCommandLineUnchanged) {
  char temp[MAX_PATH];
  ASSERT_GT(::GetTempPathA(MAX_PATH, temp), 0u);
  const std::string file = std::string(temp) + "runvex_launch_" + std::to_string(::GetCurrentProcessId()) + ".txt";
  ::DeleteFileA(file.c_str());
  runvex::commands::LaunchProgram("cmd.exe /c echo two words>\"" + file + "\"");
  std::string line;
  for (int i = 0; i < 100 && line.empty(); ++i) {
    ::Sleep(100);
    std::ifstream in(file);
    std::getline(in, line);
  }
  EXPECT_EQ(line.substr(0, 9), "two words");
  ::DeleteFileA(file.c_str());
  runvex::commands::LaunchProgram("no_such_program_runvex.exe");  // fails silently
}
