/*
 * Converts between UTF-16 and the system ANSI code page with two calls per conversion: one to
 * measure, one to fill a buffer of that size. Empty or failing input gives an empty result.
 */
#include "commands/code_page_win.h"

#include <windows.h>

#include <climits>

namespace runvex::commands {

std::string AnsiCodePage::FromWide(std::u16string_view wide) const {
  // Limits the input so its length fits the int the API takes, with room left for multi-byte
  // output.
  if (wide.empty() || wide.size() > INT_MAX / 4) return {};
  // char16_t and wchar_t are both 16-bit UTF-16 units on Windows, so the data is passed as it is.
  const auto* src = reinterpret_cast<const wchar_t*>(wide.data());
  const int n = ::WideCharToMultiByte(CP_ACP, 0, src, static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, src, static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::u16string AnsiCodePage::ToWide(std::string_view text) const {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int n = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return {};
  std::u16string out(static_cast<size_t>(n), u'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), reinterpret_cast<wchar_t*>(out.data()), n);
  return out;
}

}  // namespace runvex::commands
