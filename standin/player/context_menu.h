// The control's right-click menu: its items, their command ids and their
// check and grey states. The Win32 side turns it into a native popup menu.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace runvex::standin {

namespace menu_id {
inline constexpr uint32_t kZoomIn = 20042;
inline constexpr uint32_t kZoomOut = 20030;
inline constexpr uint32_t kShowAll = 20046;  // "100%"
inline constexpr uint32_t kQualityLow = 20035;
inline constexpr uint32_t kQualityMedium = 20036;
inline constexpr uint32_t kQualityHigh = 20037;
inline constexpr uint32_t kPlay = 20039;
inline constexpr uint32_t kLoop = 20043;
inline constexpr uint32_t kRewind = 20025;
inline constexpr uint32_t kForward = 20040;
inline constexpr uint32_t kBack = 20041;
inline constexpr uint32_t kSettings = 20058;
inline constexpr uint32_t kAbout = 20059;
}  // namespace menu_id

struct MenuItem {
  uint32_t id = 0;  // 0 for separators and submenus
  std::string text;
  bool separator = false;
  bool checked = false;
  bool grayed = false;
  std::vector<MenuItem> submenu;
};

struct MenuState {
  bool full = true;  // the Menu property: false leaves only Settings and About
  bool playing = false;
  bool loop = true;
  bool zoomed = false;
  std::string quality = "High";  // "Low", "Medium" or "High" get a check mark
  int major_version = 8;
};

std::vector<MenuItem> BuildContextMenu(const MenuState& state);

// Whether an id is one of the menu's own commands.
bool IsMenuCommand(uint32_t id);

}  // namespace runvex::standin
