// The main window's own right-click menu, built afresh each time it opens:
// the playback items of a Flash player (when the user shows them), the
// movie's own items, the record's static items and the engine's items.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "menu/control_menu.h"
#include "menu/custom_menu_items.h"

namespace runvex::menu {

// The playback items' identifiers, as the Flash player numbers them (so that
// the record's removed-item list names them); the quality submenu counts as
// -2 there.
enum PlaybackId : uint32_t {
  kZoomIn = 20042,
  kZoomOut = 20030,
  kZoom100 = 20046,
  kPlay = 20039,
  kLoop = 20043,
  kRewind = 20025,
  kForward = 20040,
  kBack = 20041,
  // The quality submenu's own items.
  kQualityLow = 20071,
  kQualityMedium = 20072,
  kQualityHigh = 20073,
};
inline constexpr uint32_t kQualitySubmenuId = static_cast<uint32_t>(-2);
// The movie's own items: this plus their index in the list.
inline constexpr uint32_t kFirstDynamicItemId = 42000;

struct EngineMenuItem {
  enum class Kind { kItem, kSeparator, kSubmenu };
  Kind kind = Kind::kItem;
  uint32_t id = 0;  // a playback id, a main-window command code, a static or a dynamic item id
  std::string caption;
  bool checked = false;
  bool enabled = true;
  std::vector<EngineMenuItem> children;  // the submenu's items
};

// What the menu shows of the window, the control and the user's choices.
struct EngineMenuState {
  bool display_right = false;    // user setting DisplayRight is 1
  int zoom_level = 0;
  bool zoom_100 = false;
  std::string quality;           // the control's quality text
  bool loop = false;
  bool setup_visible = false;
  bool maximized_or_full_screen = false;
};

std::vector<EngineMenuItem> BuildEngineMenu(const ControlMenuConfig& config, const MenuSettings& settings,
                                            const EngineMenuState& state, const std::vector<CustomMenuItem>& dynamic);

// The caption of a static or dynamic item the user chose; empty for others.
std::string CustomItemCaption(const ControlMenuConfig& config, const std::vector<CustomMenuItem>& dynamic,
                              uint32_t id);

}  // namespace runvex::menu
