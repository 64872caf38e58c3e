// What a run puts on disk. The run-time folder under the user's temporary
// folder: "Krx_Rt", or "Krx_Rt" with a number when an earlier one is in use;
// a stale folder of a run that ended without cleaning up is removed and taken
// again. Into it go the extracted payload items, the tag folders they ask
// for and the companion tools' folders; at the end of the run all of it is
// removed again, and only that: a file the run did not write keeps its
// folder, and nothing outside the run-time folder is touched.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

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
  // A folder only this user (and the system) may use. An existing path, a
  // link or junction included, is kExists.
  virtual Create CreateFolder(const std::string& path) = 0;
  // Takes the named mutex that marks a folder as this run's; false when
  // another run holds it. Taken before the folder is claimed, so that two
  // runs never claim one folder.
  virtual bool TakeMutex(const std::string& name) = 0;
  // Lets go of the mutex taken last: its folder was passed over.
  virtual void DropMutex() = 0;
  // Every file below `path` can be opened for exclusive read-write access.
  virtual bool AllFilesFree(const std::string& path) = 0;
  // Removes the folder and what it holds; links and junctions are removed
  // themselves, never followed.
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

// What extraction wrote below the run-time folder.
struct RunRecord {
  std::vector<std::string> files;    // full paths: extracted items, empty-tag files, companion files
  std::vector<std::string> tags;     // tag folders, relative to the run-time folder ("data", "data\\sub")
  std::vector<std::string> folders;  // full paths of other folders made (companion folders)
};

struct RemovalStep {
  enum class Kind { kFile, kFolder };
  Kind kind = Kind::kFile;
  std::string path;
  friend bool operator==(const RemovalStep&, const RemovalStep&) = default;
};

// The removals that undo `record`, in order: every file, then every folder
// deepest first (each level of a nested tag), then the run-time folder
// itself. Paths outside `runtime_folder` are left out, each path comes once.
std::vector<RemovalStep> PlanRemoval(const std::string& runtime_folder, const RunRecord& record);

}  // namespace runvex::app
