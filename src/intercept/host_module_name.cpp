/*
 * Builds the host file name reported to the control from a folder, and copies text into fixed-size
 * caller buffers.
 */
#include "intercept/host_module_name.h"

#include <algorithm>
#include <cstring>

#include "base/paths.h"

namespace runvex::intercept {

std::string HostModuleName(std::string_view current_folder) {
  return std::string(base::WithoutTrailingSeparators(current_folder)) + "\\zozavova.swf";
}

uint32_t CopyTruncated(std::string_view text, char* buffer, uint32_t size) {
  if (!buffer || size == 0) return 0;
  // For "abcdef" with size 4: n = 3, giving "abc" plus NUL; size 1 gives an empty string.
  const size_t n = std::min<size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<uint32_t>(n);
}

}  // namespace runvex::intercept
