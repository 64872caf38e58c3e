// The run-time folder under the user's temporary folder: "Krx_Rt", or
// "Krx_Rt" with a number when an earlier one is in use. A stale folder of a
// run that ended without cleaning up is removed and taken again.
#pragma once

#include <stdexcept>
#include <string>

namespace runvex::app {

class RuntimeFolderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The folder operations the choice needs, on the machine's file system.
class RuntimeFolderSystem {
 public:
  enum class Create { kCreated, kExists, kFailed };
  virtual ~RuntimeFolderSystem() = default;
  virtual Create CreateFolder(const std::string& path) = 0;
  virtual bool MutexExists(const std::string& name) = 0;
  // Every file below `path` can be opened for exclusive read-write access.
  virtual bool AllFilesFree(const std::string& path) = 0;
  virtual bool DeleteTree(const std::string& path) = 0;
};

struct RuntimeFolder {
  std::string path;        // without a trailing "\"
  int number = 0;          // 0 for "Krx_Rt"
  std::string marker;      // "_KRX_RT" or "_KRX_RT<n>"
  std::string mutex_name;  // the path with "/" for every "\"
};

// The mutex that marks a folder as in use.
std::string FolderMutexName(const std::string& folder);

// `temp_base` is the user's temporary folder (a trailing "\" is added when
// missing). Throws RuntimeFolderError "Can't create dir " + candidate.
RuntimeFolder PrepareRuntimeFolder(std::string temp_base, RuntimeFolderSystem& fs);

}  // namespace runvex::app
