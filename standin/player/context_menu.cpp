/*
 * Builds the right-click menu as a tree of MenuItem from a MenuState, and tells whether an id is
 * one of its commands. With full false the menu holds only Settings and About. Check marks follow
 * playing, loop and quality, and Zoom Out is greyed unless the view is zoomed. Separators and the
 * Quality submenu keep id 0, for which IsMenuCommand answers false.
 */
#include "standin/player/context_menu.h"

namespace runvex::standin {
namespace {

MenuItem Item(uint32_t id, std::string text, bool checked = false, bool grayed = false) {
  MenuItem m;
  m.id = id;
  m.text = std::move(text);
  m.checked = checked;
  m.grayed = grayed;
  return m;
}

MenuItem Separator() {
  MenuItem m;
  m.separator = true;
  return m;
}

}  // namespace

std::vector<MenuItem> BuildContextMenu(const MenuState& s) {
  std::vector<MenuItem> menu;
  if (s.full) {
    menu.push_back(Item(menu_id::kZoomIn, "Zoom In"));
    // Greyed while the view is not zoomed.
    menu.push_back(Item(menu_id::kZoomOut, "Zoom Out", false, !s.zoomed));
    menu.push_back(Item(menu_id::kShowAll, "100%"));
    menu.push_back(Separator());
    MenuItem quality;
    quality.text = "Quality";
    // The match is on the exact text, so any other quality string leaves all three items
    // unchecked.
    quality.submenu = {Item(menu_id::kQualityLow, "Low", s.quality == "Low"),
                       Item(menu_id::kQualityMedium, "Medium", s.quality == "Medium"),
                       Item(menu_id::kQualityHigh, "High", s.quality == "High")};
    menu.push_back(std::move(quality));
    menu.push_back(Separator());
    menu.push_back(Item(menu_id::kPlay, "Play", s.playing));
    menu.push_back(Item(menu_id::kLoop, "Loop", s.loop));
    menu.push_back(Separator());
    menu.push_back(Item(menu_id::kRewind, "Rewind"));
    menu.push_back(Item(menu_id::kForward, "Forward"));
    menu.push_back(Item(menu_id::kBack, "Back"));
    menu.push_back(Separator());
  }
  menu.push_back(Item(menu_id::kSettings, "Settings..."));
  // Example: a major_version of 7 gives "About Flash Player 7...".
  menu.push_back(Item(menu_id::kAbout, "About Flash Player " + std::to_string(s.major_version) + "..."));
  return menu;
}

bool IsMenuCommand(uint32_t id) {
  // Lists the same thirteen ids that BuildContextMenu uses, so an id added to the menu must also
  // be added here.
  switch (id) {
    case menu_id::kZoomIn: case menu_id::kZoomOut: case menu_id::kShowAll:
    case menu_id::kQualityLow: case menu_id::kQualityMedium: case menu_id::kQualityHigh:
    case menu_id::kPlay: case menu_id::kLoop: case menu_id::kRewind: case menu_id::kForward:
    case menu_id::kBack: case menu_id::kSettings: case menu_id::kAbout:
      return true;
    default:
      return false;
  }
}

}  // namespace runvex::standin
