// The engine's Ctrl shortcuts for the movie: each works only while its
// identifier is among the record's enabled shortcut identifiers, and only
// with Ctrl alone held.
#pragma once

#include <cstdint>
#include <span>

#include "desktop/close_rules.h"

namespace runvex::desktop {

enum class Shortcut { kNone, kPlayOrStop, kBack, kForward, kShowAll, kFullScreen, kHighQuality, kRewind };

// Ctrl+Enter 20039, Ctrl+Left 20041, Ctrl+Right 20040, Ctrl+A 20034,
// Ctrl+F 20048, Ctrl+H 20037, Ctrl+R 20025 (Ctrl+Q closes: KeyCloses).
Shortcut ShortcutFor(uint32_t virtual_key, Modifiers held, std::span<const int32_t> enabled_shortcuts);

}  // namespace runvex::desktop
