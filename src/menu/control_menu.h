// The rewrite of the Flash control's own context menu before it opens: the
// control's items filtered by the configuration, the static custom items,
// and the engine's items with their checks and captions. Also the map from
// the engine items' menu ids to the main window's command codes.
//
// The menu is reached through MenuEditor so that the rules run on any menu;
// on Windows it wraps an HMENU.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "menu/static_menu_items.h"

namespace runvex::payload {
class ConfigRecord;
}

namespace runvex::menu {

// One item as the filter sees it.
struct MenuItemView {
  bool separator = false;
  bool submenu = false;
  uint32_t id = 0;
};

class MenuEditor {
 public:
  virtual ~MenuEditor() = default;
  virtual int Count() = 0;
  // Nothing when the item cannot be read.
  virtual std::optional<MenuItemView> ItemAt(int position) = 0;
  virtual void DeleteAt(int position) = 0;
  virtual void InsertSeparatorAt(int position) = 0;
  virtual void AppendSeparator() = 0;
  virtual void AppendItem(uint32_t id, const std::string& caption, bool checked) = 0;
};

// The engine's items, in the order they are appended.
enum class EngineItem { Setup, AlwaysOnTop, Sound, Midi, Startup, Minimize, Maximize, Close };
inline constexpr size_t kEngineItemCount = 8;

// What the configuration and the user settings say about the menu.
struct ControlMenuConfig {
  int32_t force_display_right = 0;  // 0: every item of the control goes
  int32_t removed_id_count = 0;     // the used entries of removed_ids
  std::array<int32_t, 50> removed_ids{};
  // Per EngineItem: the switch (nonzero shows the item) and its caption.
  std::array<int32_t, kEngineItemCount> switches{};
  std::array<std::string, kEngineItemCount> captions{};
  std::string restore_caption;  // the Maximize item's caption while maximized or full screen
  std::string menu_items_text;  // the static custom items
};

// The user settings the checks read, each on only when it equals 1.
struct MenuSettings {
  int32_t always_on_top = 0;
  int32_t mute = 0;
  int32_t audio_mute = 0;
  int32_t windows_startup = 0;
};

// The menu's part of the configuration record.
ControlMenuConfig ControlMenuConfigFrom(const payload::ConfigRecord& record);

// A caption field read as NUL-terminated text of at most 127 bytes.
std::string MenuCaption(std::string_view field);

// The menu id of an engine item.
uint32_t EngineItemId(EngineItem item);

// The command code the main window acts on for a menu id of the engine's
// items (40006 close 141, 40007 setup 143, 40008 minimize 142, 40009
// maximize 144, 40012 always on top 135, 40013 sound 136, 40014 start-up 137,
// 40015 MIDI 138); nothing for any other id.
std::optional<uint32_t> MainWindowCodeOf(uint32_t menu_id);

// Rewrites the control's menu in place.
void RewriteControlMenu(MenuEditor& menu, const ControlMenuConfig& config, const MenuSettings& settings,
                        bool maximized_or_full_screen);

}  // namespace runvex::menu
