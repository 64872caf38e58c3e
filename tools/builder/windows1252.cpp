/*
 * Converts between UTF-8 text and Windows-1252 bytes, and changes the case of such bytes. Bytes
 * below 0x80 and from 0xA0 up are their own code points. Only 0x80 to 0x9F go through
 * kHighControls, which CharOf reads one way and ByteOf searches the other, so the two conversions
 * invert each other.
 */
#include "builder/windows1252.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace runvex::builder {
namespace {

// Characters of the bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char32_t CharOf(uint8_t b) { return b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : b; }

// Searches the 32 entries one by one. A code point that is neither Latin-1 nor in the table has no
// byte and yields nullopt.
std::optional<uint8_t> ByteOf(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<uint8_t>(c);
  for (size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == c) return static_cast<uint8_t>(0x80 + i);
  return std::nullopt;
}

std::string Describe(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

// Three bytes are enough, since every value CharOf returns is below U+10000.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::optional<std::string> Utf8ToWindows1252(std::string_view in, std::string* bad) {
  std::string out;
  out.reserve(in.size());
  size_t i = 0;
  while (i < in.size()) {
    const auto b0 = static_cast<uint8_t>(in[i]);
    // A continuation byte or a lead byte of 0xF8 or above gets length 0 and is refused below; so
    // is a sequence cut off by the end of the text.
    size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    char32_t c = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    bool ok = len != 0 && i + len <= in.size();
    for (size_t k = 1; ok && k < len; ++k) {
      const auto b = static_cast<uint8_t>(in[i + k]);
      ok = (b & 0xC0) == 0x80;
      c = (c << 6) | (b & 0x3F);
    }
    // Overlong forms and surrogates are not characters.
    constexpr char32_t kMinOf[5] = {0, 0, 0x80, 0x800, 0x10000};
    // For example, C0 80 decodes to 0, which is under the two-byte minimum of 0x80, so it is
    // refused.
    if (ok && (c < kMinOf[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
    if (!ok) {
      if (bad) *bad = "a broken UTF-8 sequence at byte " + std::to_string(i);
      return std::nullopt;
    }
    const std::optional<uint8_t> byte = ByteOf(c);
    if (!byte) {
      // The message quotes the character's own UTF-8 bytes together with its code point in U+XXXX
      // form.
      if (bad) *bad = "the character " + std::string(in.substr(i, len)) + " (" + Describe(c) + ")";
      return std::nullopt;
    }
    out += static_cast<char>(*byte);
    i += len;
  }
  return out;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) AppendUtf8(out, CharOf(static_cast<uint8_t>(ch)));
  return out;
}

std::string AnsiUpper(std::string_view bytes) {
  std::string out(bytes);
  for (char& ch : out) {
    const auto b = static_cast<uint8_t>(ch);
    // Latin-1 lower-case letters 0xE0 to 0xFE sit 0x20 above their capitals, so 0xE9 becomes 0xC9;
    // 0xF7 is not a letter and is skipped.
    if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7)) ch = static_cast<char>(b - 0x20);
    else if (b == 0x9A || b == 0x9C || b == 0x9E) ch = static_cast<char>(b - 0x10);  // š œ ž
    else if (b == 0xFF) ch = static_cast<char>(0x9F);                                 // ÿ
  }
  return out;
}

std::string AnsiLower(std::string_view bytes) {
  std::string out(bytes);
  for (char& ch : out) {
    const auto b = static_cast<uint8_t>(ch);
    // Mirrors AnsiUpper: bytes 0xC0 to 0xDE, except 0xD7, move up by 0x20, so 0xC9 becomes 0xE9.
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7)) ch = static_cast<char>(b + 0x20);
    else if (b == 0x8A || b == 0x8C || b == 0x8E) ch = static_cast<char>(b + 0x10);  // Š Œ Ž
    else if (b == 0x9F) ch = static_cast<char>(0xFF);                                 // Ÿ
  }
  return out;
}

}  // namespace runvex::builder
