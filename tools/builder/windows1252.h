// Project files are UTF-8; the configuration record and the payload headers
// hold ANSI (Windows-1252) bytes. Every one of the 256 bytes has a character:
// the five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// stand for U+0081 and so on, so any byte string survives the way back and forth.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace runvex::builder {

// The Windows-1252 bytes of a UTF-8 text. On failure returns nullopt and sets
// `bad` to a description of the first character Windows-1252 cannot hold
// (or of the broken UTF-8 sequence).
std::optional<std::string> Utf8ToWindows1252(std::string_view utf8, std::string* bad = nullptr);

// The UTF-8 text of Windows-1252 bytes; never fails.
std::string Windows1252ToUtf8(std::string_view bytes);

// Upper-casing and lower-casing of Windows-1252 bytes, as the system's ANSI
// case functions do it on a Western code page.
std::string AnsiUpper(std::string_view bytes);
std::string AnsiLower(std::string_view bytes);

}  // namespace runvex::builder
