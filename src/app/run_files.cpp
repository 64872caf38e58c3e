#include "app/run_files.h"

#include <algorithm>
#include <set>

#include "base/paths.h"
#include "payload/payload_router.h"

namespace runvex::app {

std::string FolderMutexName(const std::string& folder) {
  std::string name = folder;
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

RuntimeFolder PrepareRuntimeFolder(std::string base, RuntimeFolderSystem& fs) {
  base = base::WithTrailingSeparator(base);
  // Bounds that only a misbehaving file system reaches: a folder that stays
  // after a successful delete, or thousands of folders in use.
  constexpr int kMaxNumber = 10000;
  constexpr int kMaxDeletesPerCandidate = 2;
  for (int n = 0; n <= kMaxNumber; ++n) {
    const std::string candidate = base + "Krx_Rt" + (n > 0 ? std::to_string(n) : std::string());
    // Another run's folder: the next number.
    if (!fs.TakeMutex(FolderMutexName(candidate))) continue;
    for (int deletes = 0;; ++deletes) {
      const auto created = fs.CreateFolder(candidate);
      if (created == RuntimeFolderSystem::Create::kCreated) {
        return {candidate, n, "_KRX_RT" + (n > 0 ? std::to_string(n) : std::string()), FolderMutexName(candidate)};
      }
      if (created == RuntimeFolderSystem::Create::kFailed) {
        fs.DropMutex();
        throw RuntimeFolderError("Can't create dir " + candidate);
      }
      // It exists without a run: a stale folder is removed and taken again
      // (a file some program still holds keeps it).
      if (deletes < kMaxDeletesPerCandidate && fs.AllFilesFree(candidate) && fs.DeleteTree(candidate)) continue;
      break;
    }
    fs.DropMutex();
  }
  throw RuntimeFolderError("Can't create dir " + base + "Krx_Rt" + std::to_string(kMaxNumber + 1));
}

namespace {

// `path` without "\\" and "/" at its end.
std::string Trimmed(std::string path) {
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  return path;
}

// `path` lies below `folder` and no component of the rest climbs back out.
bool Inside(const std::string& folder, const std::string& path) {
  if (path.size() <= folder.size() + 1 || path.compare(0, folder.size(), folder) != 0) return false;
  if (path[folder.size()] != '\\' && path[folder.size()] != '/') return false;
  return payload::IsSafeTagFolder(path.substr(folder.size() + 1));
}

size_t Depth(const std::string& path) {
  return static_cast<size_t>(std::count_if(path.begin(), path.end(), [](char c) { return c == '\\' || c == '/'; }));
}

}  // namespace

std::vector<RemovalStep> PlanRemoval(const std::string& runtime_folder, const RunRecord& record) {
  std::vector<RemovalStep> steps;
  const std::string root = Trimmed(runtime_folder);
  if (root.empty()) return steps;
  std::set<std::string> seen;
  for (const std::string& file : record.files) {
    if (Inside(root, file) && seen.insert(file).second) steps.push_back({RemovalStep::Kind::kFile, file});
  }
  // Every level of every tag folder, and the other folders; deepest first.
  std::vector<std::string> folders;
  auto add_folder = [&](const std::string& path) {
    const std::string folder = Trimmed(path);
    if (base::FileNameOf(folder) == ".") return;  // a "." level of a tag is the folder above it
    if (Inside(root, folder) && seen.insert(folder).second) folders.push_back(folder);
  };
  for (const std::string& tag : record.tags) {
    const std::string full = root + "\\" + Trimmed(tag);
    for (size_t i = root.size() + 1; i <= full.size(); ++i)
      if (i == full.size() || full[i] == '\\' || full[i] == '/') add_folder(full.substr(0, i));
  }
  for (const std::string& folder : record.folders) add_folder(folder);
  std::stable_sort(folders.begin(), folders.end(),
                   [](const std::string& a, const std::string& b) { return Depth(a) > Depth(b); });
  for (std::string& folder : folders) steps.push_back({RemovalStep::Kind::kFolder, std::move(folder)});
  steps.push_back({RemovalStep::Kind::kFolder, root});
  return steps;
}

}  // namespace runvex::app
