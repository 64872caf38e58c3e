// The system ANSI code page (CP_ACP) for the movie commands.
#pragma once

#include "commands/code_page.h"

namespace runvex::commands {

class AnsiCodePage final : public CodePage {
 public:
  std::string FromWide(std::u16string_view wide) const override;
  std::u16string ToWide(std::string_view text) const override;
};

}  // namespace runvex::commands
