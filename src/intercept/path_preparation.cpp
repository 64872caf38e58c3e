/*
 * Turns a caller's path or URL into what the file and moniker replacements hand on. The path-macro
 * expansion runs from position 1, and its verdict picks one of three outcomes: the call gets the
 * rewritten text, the call fails, or the call gets the caller's own text. The URL scheme test
 * decides beforehand whether a URL is expanded at all. The host name and the bounded copy serve
 * the module-name replacement.
 */
#include "intercept/path_preparation.h"

#include <algorithm>
#include <cstring>

#include "base/ascii_case.h"
#include "base/paths.h"

namespace runvex::intercept {

using Expansion = commands::PathMacros::Expansion;

PreparedPath PreparePath(std::string_view caller_path, commands::PathMacros& macros) {
  PreparedPath prepared;
  // The expansion edits this upper-cased copy in place, so on kRewritten the real function
  // receives upper-cased text.
  std::string text = base::AsciiUpper(caller_path);
  switch (macros.Expand(text, 1)) {
    case Expansion::kRewritten:
      prepared.rewritten = true;
      prepared.real_path = std::move(text);
      break;
    case Expansion::kFolderMissing:
      prepared.missing_folder = true;
      break;
    case Expansion::kNone:
    case Expansion::kInMemory:
      // The caller's own spelling goes to the real function, while the lookup uses the upper-cased
      // text as the expansion left it.
      prepared.real_path.assign(caller_path);
      prepared.lookup_text = std::move(text);
      break;
  }
  return prepared;
}

std::string UrlScheme(std::string_view url) {
  size_t i = 0;
  while (i < url.size() && static_cast<unsigned char>(url[i]) <= 0x20) ++i;
  const auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (i >= url.size() || !alpha(url[i])) return {};
  const size_t first = i;
  while (i < url.size() && (alpha(url[i]) || digit(url[i]) || url[i] == '+' || url[i] == '-' || url[i] == '.')) ++i;
  // Requiring two characters keeps drives out: for "C:\GAME" the run is "C", one letter, so the
  // result is empty.
  if (i >= url.size() || url[i] != ':' || i - first < 2) return {};
  return base::AsciiLower(url.substr(first, i - first));
}

PreparedUrl PrepareUrl(std::string_view url, commands::PathMacros& macros) {
  PreparedUrl prepared;
  const std::string scheme = UrlScheme(url);
  if (!scheme.empty() && scheme != "file") return prepared;
  std::string text(url);
  switch (macros.Expand(text, 1)) {
    case Expansion::kRewritten:
      prepared.action = PreparedUrl::Action::kRewritten;
      prepared.url = std::move(text);
      break;
    case Expansion::kFolderMissing:
      prepared.action = PreparedUrl::Action::kMissingFolder;
      break;
    case Expansion::kNone:
    case Expansion::kInMemory:
      break;
  }
  return prepared;
}

std::string HostModuleName(std::string_view current_folder) {
  // Trailing separators are cut first, so "C:\" becomes "C:" and gains exactly one "\".
  return std::string(base::WithoutTrailingSeparators(current_folder)) + "\\zozavova.swf";
}

uint32_t CopyTruncated(std::string_view text, char* buffer, uint32_t size) {
  if (!buffer || size == 0) return 0;
  // One byte is held back for the NUL. With size 5 and a 10-character text, 4 bytes are copied,
  // buffer[4] is set to 0, and the call returns 4.
  const size_t n = std::min<size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<uint32_t>(n);
}

}  // namespace runvex::intercept
