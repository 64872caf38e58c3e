// The "_XX" escapes of movie texts. Flash controls of version 6 and later
// hand the engine texts in which a byte may be written as an underscore and
// two hexadecimal digits; the bytes are UTF-8 and are brought back to the
// system code page. Used for "exec" arguments and for path macros.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/code_page.h"

namespace runvex::commands {

// Decodes `text` from position `start` (1-based; the characters before it
// are copied unchanged). An underscore with at least two characters after it
// stands with them for the byte they give in hexadecimal; an underscore among
// the last two characters is copied. The resulting bytes are read as UTF-8
// (below) and converted to the code page. Nothing when an underscore is
// followed by a character that is not a hexadecimal digit: the caller keeps
// the text as it was.
std::optional<std::string> EscapeDecode(std::string_view text, size_t start, const base::CodePage& code_page);

// The UTF-8 step: a byte 1110xxxx starts a three-byte sequence, 110xxxxx a
// two-byte one, and the following bytes are taken as its continuation without
// checking their form. Every other byte stands for the character of the same
// value. A sequence cut off by the end of the text is not decoded: its lead
// byte and the bytes after it each stand for themselves, so no byte of the
// text is lost.
std::u16string DecodeUtf8Loosely(std::string_view bytes);

}  // namespace runvex::commands
