/*
 * Rewrites a Flash control's context menu through MenuEditor in three passes. First the control's
 * own items are filtered against the configuration's removed-id list. Then the static custom items
 * from menu_items_text are appended, set off by a separator. Last come the engine items the
 * switches turn on, with checks from the user settings and captions from the record.
 * ControlMenuConfigFrom fills the configuration from the record, and MainWindowCodeOf maps the
 * engine items' menu ids to the command codes that the window-side procedure posts.
 */
#include "menu/control_menu.h"

#include <algorithm>

#include "payload/config_record.h"

namespace runvex::menu {
namespace {

// Indexed in EngineItem order, e.g. Setup is 40007 and Close is 40006. Each id must also appear in
// kCodes, or a click on that item reaches no main-window command.
constexpr std::array<uint32_t, kEngineItemCount> kEngineItemIds = {40007, 40012, 40013, 40015,
                                                                   40014, 40008, 40009, 40006};

struct CodeOfId {
  uint32_t menu_id;
  uint32_t code;
};
constexpr CodeOfId kCodes[] = {{40006, 141}, {40007, 143}, {40008, 142}, {40009, 144},
                               {40012, 135}, {40013, 136}, {40014, 137}, {40015, 138}};

bool Removed(const ControlMenuConfig& config, uint32_t id) {
  // The count comes from the record and is clamped to the 50-entry array. A count of 80 reads 50
  // ids, and a negative count reads none.
  const size_t used = static_cast<size_t>(std::clamp<int32_t>(config.removed_id_count, 0, 50));
  for (size_t i = 0; i < used; ++i)
    if (static_cast<uint32_t>(config.removed_ids[i]) == id) return true;
  return false;
}

bool LastIsSeparator(MenuEditor& menu) {
  const int n = menu.Count();
  if (n <= 0) return false;
  const auto item = menu.ItemAt(n - 1);
  return item && item->separator;
}

// A separator that is the menu's only item goes. Answers whether the last
// item was a separator.
bool TrimTrailingSeparator(MenuEditor& menu) {
  const bool last_separator = LastIsSeparator(menu);
  // Only a separator that is the sole item is deleted. A trailing separator after other items
  // stays and is reported instead, so the caller adds no second one.
  if (last_separator && menu.Count() == 1) menu.DeleteAt(0);
  return last_separator;
}

void FilterControlItems(MenuEditor& menu, const ControlMenuConfig& config) {
  // Zero removes every item of the control, walking from the end so that the positions still to
  // visit stay valid.
  if (config.force_display_right == 0) {
    for (int pos = menu.Count() - 1; pos >= 0; --pos) menu.DeleteAt(pos);
    return;
  }
  const int count = menu.Count();
  // Starting true deletes a leading separator, and any separator right after another (or after
  // only deleted items) goes too. The position stays put on a deletion because the next item
  // slides into it.
  bool previous_separator = true;
  int pos = 0;
  // count is not lowered on deletion; the walk instead ends when ItemAt fails past the menu's real
  // end.
  while (pos < count) {
    const auto item = menu.ItemAt(pos);
    if (!item) break;
    if (item->separator) {
      if (previous_separator) {
        menu.DeleteAt(pos);
      } else {
        previous_separator = true;
        ++pos;
      }
      continue;
    }
    // A submenu is looked up in the removed list as -2, whatever its own id is.
    const uint32_t id = item->submenu ? static_cast<uint32_t>(-2) : item->id;
    if (Removed(config, id)) {
      menu.DeleteAt(pos);
    } else {
      previous_separator = false;
      ++pos;
    }
  }
}

}  // namespace

std::string MenuCaption(std::string_view field) {
  // Cuts to 127 bytes first, then stops at the first NUL, e.g. "Setup\0xyz" gives "Setup".
  field = field.substr(0, std::min<size_t>(field.size(), 127));
  return std::string(field.substr(0, field.find('\0')));
}

ControlMenuConfig ControlMenuConfigFrom(const payload::ConfigRecord& r) {
  ControlMenuConfig c;
  c.force_display_right = r.ForceDisplayRight();
  c.removed_id_count = r.RemovedMenuIdCount();
  const payload::Int32List ids = r.RemovedMenuIds();
  // Copies at most 50 ids, fewer when the record lists fewer; the rest stay zero.
  for (size_t i = 0; i < c.removed_ids.size() && i < ids.size(); ++i) c.removed_ids[i] = ids[i];
  c.switches = {r.MenuSetup(), r.MenuAlwaysOnTop(), r.MenuSound(), r.MenuMidi(),
                r.MenuStartup(), r.MenuMinimize(), r.MenuMaximize(), r.MenuClose()};
  c.captions = {MenuCaption(r.MenuSetupCaption()),    MenuCaption(r.MenuAlwaysOnTopCaption()),
                MenuCaption(r.MenuSoundCaption()),    MenuCaption(r.MenuMidiCaption()),
                MenuCaption(r.MenuStartupCaption()),  MenuCaption(r.MenuMinimizeCaption()),
                MenuCaption(r.MenuMaximizeCaption()), MenuCaption(r.MenuCloseCaption())};
  c.restore_caption = MenuCaption(r.MenuRestoreCaption());
  c.menu_items_text = std::string(r.MenuItemsText());
  return c;
}

uint32_t EngineItemId(EngineItem item) { return kEngineItemIds[static_cast<size_t>(item)]; }

std::optional<uint32_t> MainWindowCodeOf(uint32_t menu_id) {
  for (const CodeOfId& c : kCodes)
    if (c.menu_id == menu_id) return c.code;
  return std::nullopt;
}

void RewriteControlMenu(MenuEditor& menu, const ControlMenuConfig& config, const MenuSettings& settings,
                        bool maximized_or_full_screen) {
  FilterControlItems(menu, config);
  const bool last_separator = TrimTrailingSeparator(menu);

  // The static custom items, set off from the control's items. A menu that is
  // still empty gets no separator at its top.
  const int before_custom = menu.Count();
  int added = 0;
  for (const menu::StaticMenuItem& item : menu::KeptStaticMenuItems(config.menu_items_text)) {
    menu.AppendItem(item.id, item.caption, false);
    ++added;
  }
  // The separator goes at the old end, before the first custom item. It is skipped when the
  // control's part is empty or already ends with a separator.
  if (added > 0 && !last_separator && before_custom > 0) menu.InsertSeparatorAt(before_custom);

  const bool any_engine_item =
      std::any_of(config.switches.begin(), config.switches.end(), [](int32_t s) { return s != 0; });
  if (!any_engine_item) return;
  // The second trim either drops a lone separator or reports a trailing one. A separator is
  // appended only when the menu has items and does not already end with one.
  if (!TrimTrailingSeparator(menu) && menu.Count() > 0) menu.AppendSeparator();
  for (size_t i = 0; i < kEngineItemCount; ++i) {
    // Any nonzero switch shows the item here, while the tray and main-window menus require exactly
    // 1.
    if (config.switches[i] == 0) continue;
    const auto item = static_cast<EngineItem>(i);
    bool checked = false;
    std::string caption = MenuCaption(config.captions[i]);
    switch (item) {
      case EngineItem::AlwaysOnTop: checked = settings.always_on_top == 1; break;
      // Sound and MIDI are checked while their setting is 0 (not muted). Always on Top and Startup
      // are checked when theirs is 1.
      case EngineItem::Sound: checked = settings.mute == 0; break;
      case EngineItem::Midi: checked = settings.audio_mute == 0; break;
      case EngineItem::Startup: checked = settings.windows_startup == 1; break;
      case EngineItem::Maximize:
        // Only the caption changes; the id stays 40009, so the click still maps to code 144.
        if (maximized_or_full_screen) caption = MenuCaption(config.restore_caption);
        break;
      default: break;
    }
    menu.AppendItem(EngineItemId(item), caption, checked);
  }
}

}  // namespace runvex::menu
