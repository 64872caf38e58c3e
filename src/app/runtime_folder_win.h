// The run-time folder's file-system side on Windows.
#pragma once

#include "app/runtime_folder.h"

namespace runvex::app {

class WinRuntimeFolderSystem final : public RuntimeFolderSystem {
 public:
  Create CreateFolder(const std::string& path) override;
  bool MutexExists(const std::string& name) override;
  bool AllFilesFree(const std::string& path) override;
  bool DeleteTree(const std::string& path) override;
};

// The user's temporary folder with a trailing "\".
std::string UserTempFolder();

}  // namespace runvex::app
