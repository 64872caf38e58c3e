// When a request closes the program: the keys that close it, and the loss
// of activation for a window that closes when the user turns away from it.
#pragma once

#include <cstdint>
#include <span>

namespace runvex::desktop {

// Virtual-key codes of the closing keys.
inline constexpr uint32_t kKeyEscape = 0x1B;
inline constexpr uint32_t kKeyQ = 0x51;
// The identifier that enables Ctrl+Q among the record's shortcut identifiers.
inline constexpr int32_t kShortcutQuit = 20007;

struct Modifiers {
  bool ctrl = false, shift = false, alt = false;
};

// Escape closes when `escape_closes` is 1, whatever modifiers are held;
// Q closes with Ctrl alone held, while the quit shortcut is among
// `enabled_shortcuts` (the used entries of the record's list).
bool KeyCloses(uint32_t virtual_key, Modifiers held, int32_t escape_closes, std::span<const int32_t> enabled_shortcuts);

struct Deactivation {
  uint8_t close_on_deactivate = 0;  // the record's switch: nonzero closes
  bool painted_once = false;        // the window has shown the movie
  bool closing = false;             // the close sequence has begun
};

// When the program loses activation it closes, if the record asks for
// that, once the movie has shown and unless closing has begun.
bool DeactivationCloses(const Deactivation& d);

}  // namespace runvex::desktop
