// The version information of a projector (the RT_VERSION resource): the
// fixed file and product versions and the strings Windows shows in a file's
// properties, in US English with Unicode text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace runvex::builder {

// Longest value of one version string, in UTF-16 units.
inline constexpr size_t kMaxVersionText = 255;

using VersionNumber = std::array<uint16_t, 4>;

struct VersionInfo {
  VersionNumber file_version{1, 0, 0, 0};
  VersionNumber product_version{1, 0, 0, 0};
  // (key, UTF-16 value) in the order they are stored: CompanyName,
  // FileDescription, FileVersion, InternalName, LegalCopyright,
  // OriginalFilename, ProductName, ProductVersion.
  std::vector<std::pair<std::string, std::u16string>> strings;
};

// "1", "1.2", "1.2.3" or "1.2.3.4", each number 0 to 65535; nullopt otherwise.
std::optional<VersionNumber> ParseVersionNumber(std::string_view text);
std::string VersionText(const VersionNumber& v);

// UTF-16 of a UTF-8 text (which the caller has checked is valid UTF-8).
std::u16string Utf16Of(std::string_view utf8);

// The VS_VERSIONINFO block, as the RT_VERSION resource holds it.
std::vector<uint8_t> VersionResource(const VersionInfo& info);

// US English, Unicode: the language of the resource and its string table.
inline constexpr uint16_t kVersionLanguage = 0x0409;
inline constexpr uint16_t kVersionCodePage = 1200;

}  // namespace runvex::builder
