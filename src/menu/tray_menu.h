// The tray icon's menu: the engine's items the configuration switches on,
// with their captions and checks, and the window items that fit the main
// window's state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "menu/control_menu.h"

namespace runvex::menu {

struct TrayMenuItem {
  uint16_t command = 0;  // the main window's command code
  std::string caption;
  bool checked = false;
  friend bool operator==(const TrayMenuItem&, const TrayMenuItem&) = default;
};

// In order: Setup, Always on Top, Sound, MIDI, Run on Windows startup (each
// when its switch is exactly 1); for a visible window Minimize and, with the
// Maximize switch, Restore or Maximize; for a hidden one Restore; Close
// always. Sound and MIDI are checked while they are not muted.
std::vector<TrayMenuItem> TrayMenuItems(const ControlMenuConfig& config, const MenuSettings& settings,
                                        bool window_visible, bool maximized);

}  // namespace runvex::menu
