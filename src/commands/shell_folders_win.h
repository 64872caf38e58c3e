// The folders of the path macros on Windows: the executable's path, the
// shell's special folders, the run-time folder the main window prepared, and
// drive types for the CD drive.
#pragma once

#include <mutex>
#include <string>

#include "commands/path_macros.h"

namespace runvex::commands {

// SHGetSpecialFolderLocation with no owner window, then SHGetPathFromIDListA
// into 260 characters; the item list is freed with the shell's allocator.
// Empty when the lookup fails.
std::string SpecialFolderPath(int csidl);

class WinMacroFolders final : public MacroFolders {
 public:
  std::string ProgramPath() override;
  std::string SpecialFolder(int csidl) override;
  std::string RuntimeFolder() override;
  unsigned DriveType(const std::string& root) override;

  // Set by the main window once the run-time folder exists; read by the
  // control's threads through RuntimeFolder.
  void SetRuntimeFolder(std::string folder);

 private:
  std::mutex mutex_;
  std::string runtime_folder_;
};

}  // namespace runvex::commands
