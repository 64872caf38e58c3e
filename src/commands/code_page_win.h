// Forwarding header: the ANSI code page lives in base/code_page_win.h as
// win::AnsiCodePage. Include that header instead; this one goes once nothing
// includes it.
#pragma once

#include "base/code_page_win.h"

namespace runvex::commands {

using win::AnsiCodePage;

}  // namespace runvex::commands
