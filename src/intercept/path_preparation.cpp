#include "intercept/path_preparation.h"

#include <algorithm>
#include <cstring>

#include "base/ascii_case.h"
#include "base/paths.h"

namespace runvex::intercept {

PreparedPath PreparePath(std::string_view caller_path, commands::PathMacros& macros) {
  PreparedPath prepared;
  std::string text = base::AsciiUpper(caller_path);
  if (macros.Expand(text, 1)) {
    prepared.rewritten = true;
    prepared.real_path = std::move(text);
  } else {
    prepared.real_path.assign(caller_path);
    prepared.lookup_text = std::move(text);
  }
  return prepared;
}

std::string HostModuleName(std::string_view current_folder) {
  return std::string(base::WithoutTrailingSeparators(current_folder)) + "\\zozavova.swf";
}

uint32_t CopyTruncated(std::string_view text, char* buffer, uint32_t size) {
  if (!buffer || size == 0) return 0;
  const size_t n = std::min<size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<uint32_t>(n);
}

}  // namespace runvex::intercept
