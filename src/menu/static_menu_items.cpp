/*
 * Turns MenuItemsText into numbered static items. SplitMenuLines breaks the text into lines, and
 * KeptStaticMenuItems numbers them from 41000 by line index and drops repeats.
 * StaticMenuItemCaption builds that list again to find a clicked id's caption.
 */
#include "menu/static_menu_items.h"

namespace runvex::menu {
namespace {

bool Blank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

std::vector<std::string> SplitMenuLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t begin = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(text.substr(begin, i - begin));
      // CR LF counts as one break. "A\r\nB" gives two lines, while "A\r\rB" gives three with an
      // empty middle line.
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      begin = i;
    } else {
      ++i;
    }
  }
  if (begin < text.size()) lines.emplace_back(text.substr(begin));
  return lines;
}

std::vector<StaticMenuItem> KeptStaticMenuItems(std::string_view menu_items_text) {
  std::vector<StaticMenuItem> kept;
  const std::vector<std::string> lines = SplitMenuLines(menu_items_text);
  for (size_t index = 0; index < lines.size(); ++index) {
    // The id comes from the index before any skipping, so a skipped line still uses up an id.
    // Lines "A", "A", "B" keep A as 41000 and B as 41002.
    const uint64_t id = kFirstStaticItemId + index;
    if (id > kLastStaticItemId) break;
    // Empty lines and lines of only spaces and tabs both become "-".
    std::string caption = Blank(lines[index]) ? std::string("-") : lines[index];
    if (!kept.empty() && kept.back().caption == caption) continue;
    kept.push_back({static_cast<uint32_t>(id), std::move(caption)});
  }
  return kept;
}

std::optional<std::string> StaticMenuItemCaption(std::string_view menu_items_text, uint32_t id) {
  for (StaticMenuItem& item : KeptStaticMenuItems(menu_items_text))
    if (item.id == id) return std::move(item.caption);
  return std::nullopt;
}

}  // namespace runvex::menu
