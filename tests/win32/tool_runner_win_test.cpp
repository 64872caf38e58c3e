// Start-up tools that are programs: started by their full path, so that a
// run-time folder with blanks in its path cannot start another program named
// after the path's first word.
#include <windows.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/command_line.h"
#include "app/tool_runner_win.h"

namespace fs = std::filesystem;

namespace {

std::string ProgramFolder() {
  char self[MAX_PATH];
  const DWORD n = ::GetModuleFileNameA(nullptr, self, MAX_PATH);
  return fs::path(std::string(self, n)).parent_path().string();
}

}  // namespace

TEST(ToolRunner, AProgramInAFolderWithBlanksStartsByItsFullPath) {
  std::string temp = fs::temp_directory_path().string();
  if (!temp.empty() && temp.back() == '\\') temp.pop_back();
  const std::string stem = temp + "\\rvxtool" + std::to_string(::GetCurrentProcessId());
  const std::string folder = stem + " run time\\Krx_Rt";
  const std::string out = stem + ".out";
  fs::create_directories(folder);
  const std::string probe = ProgramFolder() + "\\tool_probe.exe";
  // What an unquoted command line would start first.
  const std::string decoy = stem + ".exe";
  ASSERT_TRUE(::CopyFileA(probe.c_str(), decoy.c_str(), FALSE));
  ASSERT_TRUE(::CopyFileA(probe.c_str(), (folder + "\\probe.exe").c_str(), FALSE));
  ::DeleteFileA(out.c_str());
  ::SetEnvironmentVariableA("RUNVEX_TOOL_PROBE_OUT", out.c_str());

  runvex::app::RunStartupTool(folder, R"(probe.exe one "two three")", nullptr);
  std::string program, command_line;
  for (int i = 0; i < 100 && command_line.empty(); ++i) {
    ::Sleep(100);
    std::ifstream in(out);
    std::getline(in, program);
    std::getline(in, command_line);
  }
  EXPECT_EQ(program, folder + "\\probe.exe");
  EXPECT_EQ(runvex::app::SplitArguments(command_line),
            (std::vector<std::string>{folder + "\\probe.exe", "one", "two three"}))
      << command_line;

  ::SetEnvironmentVariableA("RUNVEX_TOOL_PROBE_OUT", nullptr);
  ::DeleteFileA(out.c_str());
  ::DeleteFileA(decoy.c_str());
  fs::remove_all(stem + " run time");
}
