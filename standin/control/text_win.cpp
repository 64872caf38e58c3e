/*
 * Converts between byte strings in a given code page and UTF-16 in two calls each: the first
 * measures the output and the second fills a string of that size. Empty input, input longer than
 * INT_MAX and conversion failure all give an empty string.
 */
#include "standin/control/text_win.h"

#include <climits>

namespace runvex::standin {

std::wstring Widen(std::string_view text, UINT code_page) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int n = ::MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

std::string Narrow(std::wstring_view text, UINT code_page) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int n =
      ::WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace runvex::standin
