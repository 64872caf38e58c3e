// The static custom menu items: the configuration's MenuItemsText, one
// caption per line. The Flash control's rewritten context menu appends them
// ("append" mode) and hands their clicks back here ("click" mode), which
// gives the caption to the menu notification.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runvex::menu {

// Item identifiers: 41000 plus the line's index in the text (0-based,
// counting every line). Only 41000 to 41999 reach the click handler.
inline constexpr uint32_t kFirstStaticItemId = 41000;
inline constexpr uint32_t kLastStaticItemId = 41999;

struct StaticMenuItem {
  uint32_t id = 0;
  std::string caption;  // "-" for a blank line
};

// The text's lines, split at CR LF, CR or LF; a final line break does not
// start another line.
std::vector<std::string> SplitMenuLines(std::string_view text);

// The lines the menu shows, in order: a blank line reads "-"; a line equal to
// the caption kept just before it is skipped, so runs of separators and
// immediately repeated captions collapse. Lines whose identifier would lie
// beyond 41999 are left out: no click could ever reach them.
std::vector<StaticMenuItem> KeptStaticMenuItems(std::string_view menu_items_text);

// Click mode: the caption of the kept item with this identifier.
std::optional<std::string> StaticMenuItemCaption(std::string_view menu_items_text, uint32_t id);

inline bool IsStaticMenuItemId(uint32_t id) { return id >= kFirstStaticItemId && id <= kLastStaticItemId; }

}  // namespace runvex::menu
