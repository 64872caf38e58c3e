// What a run puts on disk, on Windows: the run-time folder's file-system
// operations, and RunFilesWin, the one owner of the run-time folder, its
// mutex and everything extraction wrote into it, with the one removal that
// the destroy handler and the end of the Windows session call.
#pragma once

#include <string>

#include "app/run_files.h"
#include "base/win_handles.h"

namespace runvex::payload {
class PayloadRouter;
}

namespace runvex::app {

class WinRuntimeFolderSystem final : public RuntimeFolderSystem {
 public:
  Create CreateFolder(const std::string& path) override;
  bool TakeMutex(const std::string& name) override;
  void DropMutex() override { mutex_.Reset(); }
  bool AllFilesFree(const std::string& path) override;
  bool DeleteTree(const std::string& path) override;

  // The mutex of the folder that was claimed.
  win::KernelHandle TakeHeldMutex() { return std::move(mutex_); }

 private:
  win::KernelHandle mutex_;
};

// The user's temporary folder with a trailing "\". Throws RuntimeFolderError
// when the system names none.
std::string UserTempFolder();

class RunFilesWin {
 public:
  RunFilesWin() = default;
  RunFilesWin(const RunFilesWin&) = delete;
  RunFilesWin& operator=(const RunFilesWin&) = delete;

  // Creates (or reclaims) the run-time folder under `temp_base` and takes
  // the mutex that marks it as in use. Throws RuntimeFolderError
  // "Can't create dir " + folder.
  void Prepare(const std::string& temp_base);
  const RuntimeFolder& folder() const { return folder_; }
  const std::string& path() const { return folder_.path; }

  // Takes note of what extraction wrote (the router's lists).
  void Record(const payload::PayloadRouter& router);

  // Removes every file and folder this run wrote, deepest first, then the
  // run-time folder itself when it is empty, and releases the folder's
  // mutex. Runs once; later calls do nothing. `leave_for` is the folder to
  // make current first, so that the run-time folder is not in use.
  void RemoveAll(const std::string& leave_for);

 private:
  RuntimeFolder folder_;
  RunRecord record_;
  win::KernelHandle mutex_;
  bool prepared_ = false;
  bool removed_ = false;
};

}  // namespace runvex::app
