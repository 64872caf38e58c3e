#include "base/code_page_win.h"

#include <windows.h>

#include <climits>

namespace runvex::win {

namespace {

// wchar_t and char16_t are both UTF-16 units here; one conversion serves the
// std::wstring of the Win32 code and the std::u16string of the commands.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

template <typename Wide>
Wide WidenTo(std::string_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int length = static_cast<int>(text.size());
  const int n = ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
  if (n <= 0) return {};
  Wide out(static_cast<size_t>(n), 0);
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, reinterpret_cast<wchar_t*>(out.data()), n);
  return out;
}

std::string NarrowFrom(const wchar_t* text, size_t size) {
  // Up to four bytes a character in the multi-byte code pages.
  if (size == 0 || size > INT_MAX / 4) return {};
  const int length = static_cast<int>(size);
  const int n = ::WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, text, length, out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

std::wstring Widen(std::string_view text) { return WidenTo<std::wstring>(text); }

std::string Narrow(std::wstring_view text) { return NarrowFrom(text.data(), text.size()); }

std::string Narrow(const wchar_t* text) { return text ? Narrow(std::wstring_view(text)) : std::string(); }

std::string AnsiCodePage::FromWide(std::u16string_view wide) const {
  return NarrowFrom(reinterpret_cast<const wchar_t*>(wide.data()), wide.size());
}

std::u16string AnsiCodePage::ToWide(std::string_view text) const { return WidenTo<std::u16string>(text); }

}  // namespace runvex::win
