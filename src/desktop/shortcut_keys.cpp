/*
 * Finds the shortcut for a key by scanning a fixed table of key, identifier and action, and
 * returns the action only when its identifier is among the enabled ones.
 */
#include "desktop/shortcut_keys.h"

#include <algorithm>

namespace runvex::desktop {

Shortcut ShortcutFor(uint32_t key, Modifiers held, std::span<const int32_t> enabled) {
  // Ctrl must be held alone, so Ctrl+Shift+A or Ctrl+Alt+A gives kNone before any lookup.
  if (!held.ctrl || held.shift || held.alt) return Shortcut::kNone;
  struct Entry {
    uint32_t key;
    int32_t id;
    Shortcut action;
  };
  static constexpr Entry kTable[] = {
      {0x0D, 20039, Shortcut::kPlayOrStop},  {0x25, 20041, Shortcut::kBack},     {0x27, 20040, Shortcut::kForward},
      {'A', 20034, Shortcut::kShowAll},      {'F', 20048, Shortcut::kFullScreen}, {'H', 20037, Shortcut::kHighQuality},
      {'R', 20025, Shortcut::kRewind},
  };
  for (const Entry& e : kTable)
    if (e.key == key) return std::find(enabled.begin(), enabled.end(), e.id) != enabled.end() ? e.action : Shortcut::kNone;
  return Shortcut::kNone;
}

}  // namespace runvex::desktop
