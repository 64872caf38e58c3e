/*
 * Converts between the wide and 8-bit texts in the ANSI code page, each up to its first NUL. The
 * length of -1 makes the system count the terminating NUL.
 */
#include "base/ansi_text_win.h"

#include <windows.h>

namespace runvex::win {

std::string Narrow(const wchar_t* text) {
  const int n = ::WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // 0 is a failed conversion and 1 is the terminator alone; both give an empty text.
  if (n <= 1) return {};
  std::string out(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), n, nullptr, nullptr);
  // Drops the terminator, so "ab" gives n = 3 and a length of 2.
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

std::wstring Widen(const std::string& text) {
  const int n = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  if (n <= 1) return {};
  std::wstring out(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, out.data(), n);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

}  // namespace runvex::win
