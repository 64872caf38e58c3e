/*
 * Decides whether a key press or a loss of activation closes the program, using the record's
 * switches and the list of enabled shortcut identifiers.
 */
#include "desktop/close_rules.h"

#include <algorithm>

namespace runvex::desktop {

bool KeyCloses(uint32_t key, Modifiers held, int32_t escape_closes, std::span<const int32_t> enabled_shortcuts) {
  if (key == kKeyEscape) return escape_closes == 1;
  if (key != kKeyQ || !held.ctrl || held.shift || held.alt) return false;
  return std::find(enabled_shortcuts.begin(), enabled_shortcuts.end(), kShortcutQuit) != enabled_shortcuts.end();
}

bool DeactivationCloses(const Deactivation& d) {
  return d.close_on_deactivate != 0 && d.painted_once && !d.closing;
}

}  // namespace runvex::desktop
