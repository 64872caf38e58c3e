#include "app/runtime_folder.h"

#include <algorithm>

namespace runvex::app {

std::string FolderMutexName(const std::string& folder) {
  std::string name = folder;
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

RuntimeFolder PrepareRuntimeFolder(std::string base, RuntimeFolderSystem& fs) {
  if (!base.empty() && base.back() != '\\') base += '\\';
  // Bounds that only a misbehaving file system reaches: a folder that stays
  // after a successful delete, or thousands of folders in use.
  constexpr int kMaxNumber = 10000;
  constexpr int kMaxDeletesPerCandidate = 2;
  for (int n = 0; n <= kMaxNumber; ++n) {
    const std::string candidate = base + "Krx_Rt" + (n > 0 ? std::to_string(n) : std::string());
    for (int deletes = 0;; ++deletes) {
      const auto created = fs.CreateFolder(candidate);
      if (created == RuntimeFolderSystem::Create::kCreated) {
        return {candidate, n, "_KRX_RT" + (n > 0 ? std::to_string(n) : std::string()), FolderMutexName(candidate)};
      }
      if (created == RuntimeFolderSystem::Create::kFailed) throw RuntimeFolderError("Can't create dir " + candidate);
      // It exists: a stale folder is removed and taken again.
      if (deletes < kMaxDeletesPerCandidate && !fs.MutexExists(FolderMutexName(candidate)) &&
          fs.AllFilesFree(candidate) && fs.DeleteTree(candidate))
        continue;
      break;
    }
  }
  throw RuntimeFolderError("Can't create dir " + base + "Krx_Rt" + std::to_string(kMaxNumber + 1));
}

}  // namespace runvex::app
