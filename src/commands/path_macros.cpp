#include "commands/path_macros.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "base/paths.h"

namespace runvex::commands {

PathMacros::PathMacros(MacroFolders& folders, EscapeDecoder decode)
    : folders_(folders), decode_(std::move(decode)) {}

std::string PathMacros::CachedSpecialFolder(int csidl, std::string& cache) {
  std::lock_guard lock(cache_mutex_);
  if (cache.empty()) cache = folders_.SpecialFolder(csidl);
  return cache;
}

std::string PathMacros::CdDrive() {
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    if (folders_.DriveType(std::string{letter, ':', '\\'}) == kDriveCdrom) return std::string{letter, ':'};
  }
  return {};
}

std::string PathMacros::MacroFolder(std::size_t macro) {
  switch (macro) {
    case kMacroLocal:
      return std::string(base::FolderOf(folders_.ProgramPath()));
    case kMacroMyDoc:
      return CachedSpecialFolder(kCsidlPersonal, documents_);
    case kMacroMyAppData:
      return CachedSpecialFolder(kCsidlAppData, app_data_);
    case kMacroMySol: {
      // Without the application-data folder the shared-object folder cannot
      // be determined either; it is then empty like any missing folder,
      // rather than a folder in the root of the current drive.
      std::string app_data = CachedSpecialFolder(kCsidlAppData, app_data_);
      return app_data.empty() ? app_data : app_data + std::string(kLocalSharedObjectsSuffix);
    }
    case kMacroKTemp:
      return std::string(base::WithoutTrailingSeparators(folders_.RuntimeFolder()));
    case kMacroCdrom:
      return CdDrive();
    default:
      return {};
  }
}

PathMacros::Expansion PathMacros::Expand(std::string& path, std::size_t start) {
  const std::size_t from = start == 0 ? 0 : start - 1;

  // With a version 6 control, "_25" after a macro word stands for its '%':
  // the first word (in table order) followed by "_25" has the path decoded
  // from the word on. A failed decoding leaves the path as it was.
  if (version6_.load(std::memory_order_relaxed) && decode_) {
    const std::string lower = base::AsciiLower(path);
    for (std::string_view word : kMacroWords) {
      std::size_t q = lower.find(std::string(word) + "_25", from);
      if (q == std::string::npos) continue;
      if (std::optional<std::string> decoded = decode_(path, q + 1)) path = std::move(*decoded);
      break;
    }
  }

  const std::string lower = base::AsciiLower(path);
  std::size_t macro = kMacroWords.size();
  std::size_t q = std::string::npos;
  for (std::size_t m = 0; m < kMacroWords.size(); ++m) {
    q = lower.find(std::string(kMacroWords[m]) + "%", from);
    if (q != std::string::npos) {
      macro = m;
      break;
    }
  }
  if (macro == kMacroWords.size()) return Expansion::kNone;

  std::string rest = path.substr(q + kMacroWords[macro].size() + 1);
  std::replace(rest.begin(), rest.end(), '/', '\\');
  if (macro == kMacroInMem) {
    path = std::move(rest);
    return Expansion::kInMemory;
  }
  // Without its folder the path would name a file in the root of the current
  // drive (or in the current folder); the caller fails the open instead.
  std::string folder = MacroFolder(macro);
  if (folder.empty()) return Expansion::kFolderMissing;
  if (rest.empty() || rest.front() != '\\') rest.insert(rest.begin(), '\\');
  path = std::move(folder) + rest;
  return Expansion::kRewritten;
}

}  // namespace runvex::commands
