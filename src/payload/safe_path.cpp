/*
 * Checks payload names against Windows naming rules and builds write paths below a base folder.
 * NamePartProblem judges a single name; SubFolderProblem splits a relative folder with Levels and
 * checks each level with NamePartProblem. JoinBelow checks the base folder, the sub-folder and the
 * file name in that order, and builds a path only when all three pass.
 */
#include "payload/safe_path.h"

#include <array>
#include <vector>

#include "base/ascii_case.h"
#include "base/paths.h"

namespace runvex::payload {
namespace {

// Names Windows opens as devices in any folder, with or without an extension.
bool IsDeviceStem(std::string_view part) {
  // The stem is the text before the first dot, with trailing spaces dropped, so "com1 .txt" gives
  // "COM1" and is refused like "COM1".
  std::string_view stem = part.substr(0, part.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  const std::string upper = base::AsciiUpper(std::string(stem));
  static constexpr std::array<std::string_view, 6> kFixed = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (std::string_view d : kFixed)
    if (upper == d) return true;
  // Only COM or LPT followed by exactly one digit matches, so "COM10" (size 5) is not a device
  // here.
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '0' &&
         upper[3] <= '9';
}

// The sub-folder's levels, "." levels left out; nullopt for an empty level.
std::optional<std::vector<std::string_view>> Levels(std::string_view sub) {
  std::vector<std::string_view> levels;
  // Only one trailing separator is dropped: "a\\\\" keeps "a\\", whose last level is empty, so it
  // gives nullopt.
  if (!sub.empty() && base::IsPathSeparator(sub.back())) sub.remove_suffix(1);  // one trailing separator
  if (sub.empty()) return levels;
  size_t start = 0;
  for (;;) {
    size_t end = start;
    while (end < sub.size() && !base::IsPathSeparator(sub[end])) ++end;
    const std::string_view level = sub.substr(start, end - start);
    // A doubled separator such as "a\\\\b" makes an empty level, which is refused rather than
    // skipped.
    if (level.empty()) return std::nullopt;
    if (level != ".") levels.push_back(level);
    if (end == sub.size()) return levels;
    start = end + 1;
  }
}

}  // namespace

std::optional<std::string> NamePartProblem(std::string_view part) {
  if (part.empty()) return "an empty name";
  if (part == "." || part == "..") return std::string(part).append(" leaves the folder");
  for (unsigned char c : part) {
    if (c < 32) return "a control character";
    if (c == '\\' || c == '/') return "a folder separator";
    if (c == ':') return "a drive or stream colon";
    if (std::string_view("<>\"|?*").find(static_cast<char>(c)) != std::string_view::npos)
      return std::string("the reserved character '") + static_cast<char>(c) + "'";
  }
  // Windows drops a trailing dot or space, so "a." would open "a"; these names are refused
  // outright.
  if (part.back() == '.' || part.back() == ' ') return "a trailing dot or space, which Windows drops";
  if (IsDeviceStem(part)) return std::string("the device name ").append(part);
  return std::nullopt;
}

std::optional<std::string> SubFolderProblem(std::string_view sub) {
  if (!sub.empty() && base::IsPathSeparator(sub.front())) return "a folder from the root";
  const auto levels = Levels(sub);
  if (!levels) return "an empty folder level";
  for (std::string_view level : *levels)
    if (auto problem = NamePartProblem(level)) return problem;
  return std::nullopt;
}

SafeJoin JoinBelow(std::string_view base_folder, std::string_view sub_folder, std::string_view file_name) {
  SafeJoin out;
  if (base_folder.empty()) {
    out.refusal = "no folder to write into";
    return out;
  }
  if (auto problem = SubFolderProblem(sub_folder)) {
    out.refusal = "folder \"" + std::string(sub_folder) + "\": " + *problem;
    return out;
  }
  if (auto problem = NamePartProblem(file_name)) {
    out.refusal = "file name \"" + std::string(file_name) + "\": " + *problem;
    return out;
  }
  SafeTarget t;
  t.folder = base::WithTrailingSeparator(base_folder);
  if (!t.folder.empty() && t.folder.back() == '/') t.folder.back() = '\\';
  // SubFolderProblem has already passed, so Levels gives a value here. For example, base
  // "C:\\run\\", sub "data/./img/" and name "a.txt" give "C:\\run\\data\\img\\a.txt".
  const auto levels = Levels(sub_folder);
  for (std::string_view level : *levels) {
    t.folder.append(level);
    t.folder.push_back('\\');
  }
  t.path = t.folder + std::string(file_name);
  out.target = std::move(t);
  return out;
}

}  // namespace runvex::payload
