// Path macros against the machine's real folders.
#include <windows.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "commands/path_macros.h"
#include "commands/shell_folders_win.h"

using namespace runvex::commands;
namespace fs = std::filesystem;

namespace {

// GetFileAttributesA gives INVALID_FILE_ATTRIBUTES for a missing path, so a missing path and a
// plain file both give false.
bool IsFolder(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

TEST(PathMacrosWin, FolderMacrosExpandToExistingFolders) {
  WinMacroFolders folders;
  // The process id keeps runs going at the same time from sharing one folder.
  const std::string runtime = fs::temp_directory_path().string() + "\\rvx-macros-" + std::to_string(::GetCurrentProcessId());
  fs::create_directories(runtime);
  folders.SetRuntimeFolder(runtime + "\\");
  PathMacros macros(folders);
  for (const char* macro : {"%mydoc%", "%myappdata%", "%local%", "%ktemp%"}) {
    // The macro sits after other folder text and before a '/'. The checks below need the '/'
    // turned into '\' and the part before \scores.txt to be an existing folder.
    std::string path = std::string("C:\\movie\\") + macro + "/scores.txt";
    EXPECT_EQ(macros.Expand(path), PathMacros::Expansion::kRewritten) << macro;
    // 11 is the length of "\scores.txt"; this check keeps the substr calls below in range.
    ASSERT_GT(path.size(), 11u) << macro;
    ASSERT_EQ(path.substr(path.size() - 11), "\\scores.txt") << macro;
    EXPECT_TRUE(IsFolder(path.substr(0, path.size() - 11))) << macro << " -> " << path;
  }
  // The runtime folder was set with a trailing '\' and the expectation has one '\' before x, so
  // the separator must not be doubled.
  std::string path = "%ktemp%/x";
  macros.Expand(path);
  EXPECT_EQ(path, runtime + "\\x");
  fs::remove_all(runtime);
}

TEST(PathMacrosWin, SpecialFoldersAndDrives) {
  EXPECT_TRUE(IsFolder(SpecialFolderPath(kCsidlPersonal)));
  EXPECT_TRUE(IsFolder(SpecialFolderPath(kCsidlAppData)));
  EXPECT_EQ(SpecialFolderPath(0x7F), "");  // not a special folder
  WinMacroFolders folders;
  EXPECT_EQ(folders.DriveType("c:\\"), static_cast<unsigned>(DRIVE_FIXED));
  // The CD drive is a drive of that type, or none.
  PathMacros macros(folders);
  // An empty result means the machine has no CD drive; otherwise the folder comes without a
  // trailing '\', which GetDriveTypeA needs and which is appended here.
  const std::string drive = macros.MacroFolder(kMacroCdrom);
  if (!drive.empty()) {
    EXPECT_EQ(::GetDriveTypeA((drive + "\\").c_str()), static_cast<UINT>(DRIVE_CDROM));
  }
}
