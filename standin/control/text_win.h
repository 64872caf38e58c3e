// Conversions between the movie's byte strings and Windows' UTF-16 text.
// Movies of version 6 and later use UTF-8, older ones the system code page.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace runvex::standin {

std::wstring Widen(std::string_view text, UINT code_page);
std::string Narrow(std::wstring_view text, UINT code_page);
inline std::string Utf8(std::wstring_view text) { return Narrow(text, CP_UTF8); }
// The UTF-8 form of movie text, for the event log.
inline std::string LogText(std::string_view movie_text, UINT code_page) {
  return code_page == CP_UTF8 ? std::string(movie_text) : Utf8(Widen(movie_text, code_page));
}

}  // namespace runvex::standin
