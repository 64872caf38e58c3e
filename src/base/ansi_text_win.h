// Forwarding header: win::Widen and win::Narrow live in base/code_page_win.h.
// Include that header instead; this one goes once nothing includes it.
#pragma once

#include "base/code_page_win.h"
