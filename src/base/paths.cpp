/*
 * Splits Windows-form paths by scanning from the end for the last separator, falling back to a
 * leading drive. Every getter returns a view into the caller's text, so that text must outlive the
 * result.
 */
#include "base/paths.h"

namespace runvex::base {

namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Where the file name starts: after the last separator, else after a drive.
std::size_t FileNameStart(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i)
    if (IsPathSeparator(path[i - 1])) return i;
  // A drive counts only when no separator was found: "C:a.txt" gives 2, while "1:x" gives 0.
  return path.size() >= 2 && path[1] == ':' && IsDriveLetter(path[0]) ? 2 : 0;
}

}  // namespace

std::string_view FolderPartOf(std::string_view path) { return path.substr(0, FileNameStart(path)); }

std::string_view FolderOf(std::string_view path) {
  std::string_view folder = FolderPartOf(path);
  // Only one separator is dropped, so "C:\" gives "C:" and "\a.txt" gives "".
  if (!folder.empty() && IsPathSeparator(folder.back())) folder.remove_suffix(1);
  return folder;
}

std::string_view FileNameOf(std::string_view path) { return path.substr(FileNameStart(path)); }

std::string_view ExtensionOf(std::string_view path) {
  const std::string_view name = FileNameOf(path);
  const std::size_t dot = name.rfind('.');
  // The search runs on the file name alone, so a dot in a folder is never found; "name." gives
  // ".".
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::string WithTrailingSeparator(std::string_view folder) {
  std::string out(folder);
  if (!out.empty() && !IsPathSeparator(out.back())) out += '\\';
  return out;
}

std::string_view WithoutTrailingSeparators(std::string_view folder) {
  while (!folder.empty() && IsPathSeparator(folder.back())) folder.remove_suffix(1);
  return folder;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (!out.empty() && !IsPathSeparator(out.back()) && out.back() != ':') out += '\\';
  out += name;
  return out;
}

}  // namespace runvex::base
