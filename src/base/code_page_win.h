// The system ANSI code page (CP_ACP): the code page of the movie commands,
// and Widen/Narrow for the Win32 code that holds std::wstring texts (paths
// and URLs of the wide file replacements, captions, variable names). All go
// by length as base/code_page.h states: embedded NULs are kept.
#pragma once

#include <string>
#include <string_view>

#include "base/code_page.h"

namespace runvex::win {

class AnsiCodePage final : public base::CodePage {
 public:
  std::string FromWide(std::u16string_view wide) const override;
  std::u16string ToWide(std::string_view text) const override;
};

std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);
// A text handed over as a pointer, up to its terminating NUL; null gives "".
std::string Narrow(const wchar_t* text);

}  // namespace runvex::win
