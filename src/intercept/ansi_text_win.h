// Texts between UTF-16 and the system ANSI code page, as the replacements of
// the wide functions pass paths and URLs through the ANSI path macros.
#pragma once

#include <string>

namespace runvex::intercept {

std::string Narrow(const wchar_t* text);
std::wstring Widen(const std::string& text);

}  // namespace runvex::intercept
