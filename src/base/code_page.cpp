/*
 * Maps each UTF-16 unit to one byte and each byte to one unit.
 */
#include "base/code_page.h"

namespace runvex::base {

std::string Latin1CodePage::FromWide(std::u16string_view wide) const {
  std::string out;
  out.reserve(wide.size());
  // A surrogate pair gives two '?'.
  for (char16_t c : wide) out.push_back(c < 0x100 ? static_cast<char>(c) : '?');
  return out;
}

std::u16string Latin1CodePage::ToWide(std::string_view text) const {
  std::u16string out;
  out.reserve(text.size());
  // Going through unsigned char makes bytes 0x80 to 0xFF U+0080 to U+00FF.
  for (char c : text) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace runvex::base
