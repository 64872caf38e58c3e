// Texts between UTF-16 and the system ANSI code page, up to the first NUL:
// paths and URLs of the wide file replacements, captions and variable names.
#pragma once

#include <string>

namespace runvex::win {

std::string Narrow(const wchar_t* text);
std::wstring Widen(const std::string& text);

}  // namespace runvex::win
