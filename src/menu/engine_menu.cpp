/*
 * Builds the main window's context menu as a plain vector in four sections: the playback items
 * when display_right is set, the movie's dynamic items, the record's static lines, and the engine
 * items switched on. Each section that follows a nonempty one is set off by a separator. The
 * removed-id list hides playback items just as it filters the control's own menu.
 * CustomItemCaption maps a chosen id back to its caption, so it must get the same dynamic list the
 * menu was built from.
 */
#include "menu/engine_menu.h"

#include <algorithm>

#include "base/engine_ids.h"
#include "menu/static_menu_items.h"

namespace runvex::menu {
namespace {

using Kind = EngineMenuItem::Kind;

// Same clamp as the control menu's filter: at most 50 ids are read, and a negative count reads
// none.
bool Removed(const ControlMenuConfig& c, uint32_t id) {
  const size_t used = static_cast<size_t>(std::clamp<int32_t>(c.removed_id_count, 0, 50));
  for (size_t i = 0; i < used; ++i)
    if (static_cast<uint32_t>(c.removed_ids[i]) == id) return true;
  return false;
}

EngineMenuItem Item(uint32_t id, std::string caption, bool checked = false, bool enabled = true) {
  EngineMenuItem item;
  item.id = id;
  item.caption = std::move(caption);
  item.checked = checked;
  item.enabled = enabled;
  return item;
}

EngineMenuItem Separator() {
  EngineMenuItem s;
  s.kind = Kind::kSeparator;
  return s;
}

// The main-window command of each engine item, in menu order.
constexpr uint16_t kEngineCommands[kEngineItemCount] = {ids::kCmdSetup,    ids::kCmdAlwaysOnTop, ids::kCmdSound,
                                                         ids::kCmdMidi,     ids::kCmdWindowsStartup,
                                                         ids::kCmdMinimize, ids::kCmdMaximize,  ids::kCmdClose};

}  // namespace

std::vector<EngineMenuItem> BuildEngineMenu(const ControlMenuConfig& config, const MenuSettings& settings,
                                            const EngineMenuState& state, const std::vector<CustomMenuItem>& dynamic) {
  std::vector<EngineMenuItem> menu;
  bool playback_added = false;
  if (state.display_right) {
    // Four groups; a separator before a group that follows an earlier one.
    std::vector<std::vector<EngineMenuItem>> groups(4);
    if (!Removed(config, kZoomIn)) groups[0].push_back(Item(kZoomIn, "Zoom In"));
    // Zoom Out is disabled at zoom level 0 or below.
    if (!Removed(config, kZoomOut)) groups[0].push_back(Item(kZoomOut, "Zoom Out", false, state.zoom_level > 0));
    // The third argument is the check, so zoom_100 checks the 100% item rather than disabling it.
    if (!Removed(config, kZoom100)) groups[0].push_back(Item(kZoom100, "100%", state.zoom_100));
    if (!Removed(config, kQualitySubmenuId)) {
      EngineMenuItem quality = Item(kQualitySubmenuId, "Quality");
      quality.kind = Kind::kSubmenu;
      // Each level is checked only on an exact match with the control's text, e.g. "high" checks
      // none.
      quality.children = {Item(kQualityLow, "Low", state.quality == "Low"),
                          Item(kQualityMedium, "Medium", state.quality == "Medium"),
                          Item(kQualityHigh, "High", state.quality == "High")};
      groups[1].push_back(std::move(quality));
    }
    if (!Removed(config, kPlay)) groups[2].push_back(Item(kPlay, "Play"));
    if (!Removed(config, kLoop)) groups[2].push_back(Item(kLoop, "Loop", state.loop));
    if (!Removed(config, kRewind)) groups[3].push_back(Item(kRewind, "Rewind"));
    if (!Removed(config, kForward)) groups[3].push_back(Item(kForward, "Forward"));
    if (!Removed(config, kBack)) groups[3].push_back(Item(kBack, "Back"));
    for (auto& group : groups) {
      if (group.empty()) continue;
      if (!menu.empty()) menu.push_back(Separator());
      for (auto& item : group) menu.push_back(std::move(item));
    }
    // Stays false when every playback item was removed, so the dynamic items then get no separator
    // above them.
    playback_added = !menu.empty();
  }

  if (!dynamic.empty()) {
    if (playback_added) menu.push_back(Separator());
    for (size_t i = 0; i < dynamic.size(); ++i)
      menu.push_back(Item(kFirstDynamicItemId + static_cast<uint32_t>(i), dynamic[i].caption, dynamic[i].checked));
  }

  const std::vector<StaticMenuItem> statics = KeptStaticMenuItems(config.menu_items_text);
  if (!statics.empty()) {
    // An automatic separator counts as a "-" line: runs collapse.
    bool last_was_separator = false;
    if (!menu.empty()) {
      menu.push_back(Separator());
      last_was_separator = true;
    }
    for (const StaticMenuItem& line : statics) {
      // A "-" line right after any separator is dropped. For example, lines "-" and "A" after the
      // dynamic items give one separator and then A.
      if (line.caption == "-") {
        if (last_was_separator) continue;
        menu.push_back(Separator());
        last_was_separator = true;
      } else {
        menu.push_back(Item(line.id, line.caption));
        last_was_separator = false;
      }
    }
  }

  bool engine_added = false;
  for (size_t i = 0; i < kEngineItemCount; ++i) {
    // Only a switch of exactly 1 shows the item here.
    if (config.switches[i] != 1) continue;
    // One separator goes before the first engine item, unless the menu is empty or already ends on
    // a separator.
    if (!engine_added && !menu.empty() && menu.back().kind != Kind::kSeparator) menu.push_back(Separator());
    engine_added = true;
    const auto item = static_cast<EngineItem>(i);
    std::string caption = MenuCaption(config.captions[i]);
    bool checked = false, enabled = true;
    switch (item) {
      // Setup is greyed out while the setup window is open.
      case EngineItem::Setup: enabled = !state.setup_visible; break;
      case EngineItem::AlwaysOnTop: checked = settings.always_on_top == 1; break;
      // Checked unless mute is exactly 1. A mute of 2 is checked here but not in the control menu,
      // which tests for 0.
      case EngineItem::Sound: checked = settings.mute != 1; break;
      case EngineItem::Midi: checked = settings.audio_mute != 1; break;
      case EngineItem::Startup: checked = settings.windows_startup == 1; break;
      case EngineItem::Maximize:
        if (state.maximized_or_full_screen) caption = MenuCaption(config.restore_caption);
        break;
      default: break;
    }
    menu.push_back(Item(kEngineCommands[i], caption, checked, enabled));
  }
  return menu;
}

std::string CustomItemCaption(const ControlMenuConfig& config, const std::vector<CustomMenuItem>& dynamic,
                              uint32_t id) {
  // The lower bound is checked before subtracting, so the unsigned difference cannot wrap. For
  // example, 42003 with three items gives offset 3, out of range, and falls through.
  if (id >= kFirstDynamicItemId && id - kFirstDynamicItemId < dynamic.size()) return dynamic[id - kFirstDynamicItemId].caption;
  if (IsStaticMenuItemId(id)) return StaticMenuItemCaption(config.menu_items_text, id).value_or("");
  return "";
}

}  // namespace runvex::menu
