/*
 * Decodes "_XX" escapes into raw bytes, reads those bytes as loose UTF-8 into UTF-16, and converts
 * the result to the code page. EscapeDecode builds the bytes, DecodeUtf8Loosely widens them, and
 * CodePage::FromWide produces the final text.
 */
#include "commands/escape_decoding.h"

namespace runvex::commands {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::u16string DecodeUtf8Loosely(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    // The bounds test keeps the three-byte read in range; e.g. E2 82 AC gives 0x2000 | 0x80 | 0x2C
    // = U+20AC.
    if ((b0 & 0xF0) == 0xE0 && i + 2 < bytes.size()) {
      const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
      const auto b2 = static_cast<unsigned char>(bytes[i + 2]);
      out.push_back(static_cast<char16_t>((b0 & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F)));
      i += 3;
    } else if ((b0 & 0xE0) == 0xC0 && i + 1 < bytes.size()) {
      const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
      out.push_back(static_cast<char16_t>((b0 & 0x1F) << 6 | (b1 & 0x3F)));
      i += 2;
    } else {
      out.push_back(static_cast<char16_t>(b0));
      ++i;
    }
  }
  return out;
}

std::optional<std::string> EscapeDecode(std::string_view text, size_t start, const base::CodePage& code_page) {
  if (start < 1) start = 1;
  // Start is clamped to the text, so a start past the end decodes no escapes, though the whole
  // text still goes through the UTF-8 and code-page steps.
  const size_t from = start - 1 < text.size() ? start - 1 : text.size();
  std::string bytes(text.substr(0, from));
  bytes.reserve(text.size());
  for (size_t i = from; i < text.size();) {
    if (text[i] == '_' && i + 2 < text.size()) {
      const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
      // One bad escape abandons the whole text rather than copying the underscore.
      if (hi < 0 || lo < 0) return std::nullopt;
      bytes.push_back(static_cast<char>(hi << 4 | lo));
      i += 3;
    } else {
      bytes.push_back(text[i]);
      ++i;
    }
  }
  return code_page.FromWide(DecodeUtf8Loosely(bytes));
}

}  // namespace runvex::commands
