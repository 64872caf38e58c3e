/*
 * Builds the bytes of a Windows VS_VERSIONINFO resource from a VersionInfo, along with helpers
 * that parse and print four-part version numbers and turn UTF-8 into UTF-16. VersionResource
 * drives the local Block writer. Each Open appends a block header and returns its offset, the
 * contents follow, and the matching Close, called after every child is written, stores the
 * finished length back at that offset. Blocks therefore have to be closed innermost first.
 */
#include "builder/version_info.h"

#include <charconv>

namespace runvex::builder {
namespace {

constexpr uint32_t kFixedSignature = 0xFEEF04BD;
constexpr uint32_t kFixedStructVersion = 0x00010000;
constexpr uint32_t kOsNtWindows32 = 0x00040004;
constexpr uint32_t kFileTypeApp = 1;
constexpr uint32_t kFileFlagsMask = 0x3F;

// Writes the nested blocks of VS_VERSIONINFO: each a length, a value
// length, a type (0 binary, 1 text), a key, padding to 32 bits, the value,
// padding, and the children; the length covers them all.
class Block {
 public:
  explicit Block(std::vector<uint8_t>& out) : out_(out) {}

  // Writes a zero length for Close to fill in later, and aligns both the header and the value to
  // 32 bits. Example: the root key is 15 characters plus its zero, 32 bytes, so header and key
  // reach 38 bytes and padding puts the value at offset 40.
  size_t Open(std::u16string_view key, uint16_t value_length, uint16_t type) {
    Pad();
    const size_t at = out_.size();
    Put16(0);
    Put16(value_length);
    Put16(type);
    for (char16_t c : key) Put16(c);
    Put16(0);
    Pad();
    return at;
  }
  // The length runs from the block's start to the current end, so it covers the value and every
  // child written so far; only its low 16 bits are stored.
  void Close(size_t at) {
    const size_t length = out_.size() - at;
    out_[at] = static_cast<uint8_t>(length);
    out_[at + 1] = static_cast<uint8_t>(length >> 8);
  }
  void Put16(uint16_t v) {
    out_.push_back(static_cast<uint8_t>(v));
    out_.push_back(static_cast<uint8_t>(v >> 8));
  }
  void Put32(uint32_t v) {
    Put16(static_cast<uint16_t>(v));
    Put16(static_cast<uint16_t>(v >> 16));
  }
  void Pad() {
    while (out_.size() % 4) out_.push_back(0);
  }

 private:
  std::vector<uint8_t>& out_;
};

uint32_t High(const VersionNumber& v) { return static_cast<uint32_t>(v[0]) << 16 | v[1]; }
uint32_t Low(const VersionNumber& v) { return static_cast<uint32_t>(v[2]) << 16 | v[3]; }

}  // namespace

// Missing trailing parts stay 0, so "1.2" gives 1.2.0.0. Each part must be a non-empty run of
// digits, because from_chars on an unsigned type takes no sign. A value above 65535, an empty part
// as in "1..2", or a fifth part yields nullopt.
std::optional<VersionNumber> ParseVersionNumber(std::string_view text) {
  VersionNumber v{0, 0, 0, 0};
  size_t part = 0;
  size_t at = 0;
  while (true) {
    if (part == 4) return std::nullopt;
    const size_t dot = text.find('.', at);
    const std::string_view number = text.substr(at, dot == std::string_view::npos ? std::string_view::npos : dot - at);
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (number.empty() || ec != std::errc() || end != number.data() + number.size() || value > 0xFFFF) return std::nullopt;
    v[part++] = static_cast<uint16_t>(value);
    if (dot == std::string_view::npos) return v;
    at = dot + 1;
  }
}

std::string VersionText(const VersionNumber& v) {
  return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." + std::to_string(v[3]);
}

// The lead byte fixes the sequence length and its payload bits, and each continuation byte adds
// six more. Code points from U+10000 up become a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
// which gives 0xD83D and 0xDE00.
std::u16string Utf16Of(std::string_view utf8) {
  std::u16string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    uint32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < n && i + k < utf8.size(); ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += n;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::vector<uint8_t> VersionResource(const VersionInfo& info) {
  std::vector<uint8_t> out;
  Block b(out);
  // The value length 52 is the thirteen 32-bit fields written below.
  const size_t root = b.Open(u"VS_VERSION_INFO", 52, 0);
  b.Put32(kFixedSignature);
  b.Put32(kFixedStructVersion);
  b.Put32(High(info.file_version));
  b.Put32(Low(info.file_version));
  b.Put32(High(info.product_version));
  b.Put32(Low(info.product_version));
  b.Put32(kFileFlagsMask);
  b.Put32(0);  // flags: a release build
  b.Put32(kOsNtWindows32);
  b.Put32(kFileTypeApp);
  b.Put32(0);  // subtype
  b.Put32(0);  // date, high
  b.Put32(0);  // date, low

  const size_t string_info = b.Open(u"StringFileInfo", 0, 1);
  // The key is the language 0409 followed by code page 1200 (0x04B0) in hex, the same pair the
  // Translation block holds.
  const size_t table = b.Open(u"040904B0", 0, 1);
  for (const auto& [key, value] : info.strings) {
    // The value length counts UTF-16 units with the terminating zero.
    const size_t entry = b.Open(Utf16Of(key), static_cast<uint16_t>(value.size() + 1), 1);
    for (char16_t c : value) b.Put16(c);
    b.Put16(0);
    b.Close(entry);
  }
  b.Close(table);
  b.Close(string_info);

  const size_t var_info = b.Open(u"VarFileInfo", 0, 1);
  // Its 4-byte value holds the language and the code page, 16 bits each.
  const size_t translation = b.Open(u"Translation", 4, 0);
  b.Put16(kVersionLanguage);
  b.Put16(kVersionCodePage);
  b.Close(translation);
  b.Close(var_info);
  b.Close(root);
  return out;
}

}  // namespace runvex::builder
