/*
 * Formats a FlashVersion as comma-separated text and parses tester text into one, accepting either
 * separator and trimming the blanks around it.
 */
#include "standin/player/flash_version.h"

namespace runvex::standin {

std::string FlashVersion::Text() const {
  return std::to_string(major) + "," + std::to_string(minor) + "," + std::to_string(release) + "," +
         std::to_string(build);
}

std::optional<FlashVersion> ParseFlashVersion(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // Trailing CR and LF are trimmed as well as blanks, but only spaces and tabs are trimmed at the
  // front.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  int parts[4] = {0, 0, 0, 0};
  int count = 0;
  size_t i = 0;
  while (true) {
    // Each part must start with a digit, so empty text, "7,", ",7" or a fifth part all give
    // nothing.
    if (count == 4 || i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
    long v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      v = v * 10 + (text[i++] - '0');
      // Checked after every digit, so v never grows past 65535 plus one digit's worth.
      if (v > 65535) return std::nullopt;
    }
    parts[count++] = static_cast<int>(v);
    // Parts not given stay 0: "7.1" gives 7,1,0,0.
    if (i == text.size()) break;
    if (text[i] != ',' && text[i] != '.') return std::nullopt;
    ++i;
  }
  // Only the major part is range-checked beyond the 65535 cap.
  if (parts[0] < 1 || parts[0] > 99) return std::nullopt;
  return FlashVersion{parts[0], parts[1], parts[2], parts[3]};
}

}  // namespace runvex::standin
