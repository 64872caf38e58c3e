/*
 * Builds the tray menu as a flat list of command, caption and check. The engine items switched on
 * come first, then window items chosen by whether the main window is shown and maximized, then
 * Close, which is added whatever its switch says.
 */
#include "menu/tray_menu.h"

#include "base/engine_ids.h"

namespace runvex::menu {

std::vector<TrayMenuItem> TrayMenuItems(const ControlMenuConfig& config, const MenuSettings& settings,
                                        bool window_visible, bool maximized) {
  auto on = [&](EngineItem item) { return config.switches[static_cast<size_t>(item)] == 1; };
  // Captions are used as stored, without the 127-byte cut and NUL trim of MenuCaption.
  auto caption = [&](EngineItem item) { return config.captions[static_cast<size_t>(item)]; };
  std::vector<TrayMenuItem> items;
  if (on(EngineItem::Setup)) items.push_back({ids::kCmdSetup, caption(EngineItem::Setup), false});
  if (on(EngineItem::AlwaysOnTop))
    items.push_back({ids::kCmdAlwaysOnTop, caption(EngineItem::AlwaysOnTop), settings.always_on_top == 1});
  if (on(EngineItem::Sound)) items.push_back({ids::kCmdSound, caption(EngineItem::Sound), settings.mute == 0});
  if (on(EngineItem::Midi)) items.push_back({ids::kCmdMidi, caption(EngineItem::Midi), settings.audio_mute == 0});
  if (on(EngineItem::Startup))
    items.push_back({ids::kCmdWindowsStartup, caption(EngineItem::Startup), settings.windows_startup == 1});
  // Minimize appears for any visible window, whatever its own switch says; Maximize needs only a
  // nonzero switch.
  if (window_visible) {
    items.push_back({ids::kCmdMinimize, caption(EngineItem::Minimize), false});
    if (config.switches[static_cast<size_t>(EngineItem::Maximize)] != 0) {
      if (maximized) {
        // While maximized, Restore with restore_caption and kCmdRestore takes Maximize's place.
        items.push_back({ids::kCmdRestore, config.restore_caption, false});
      } else {
        items.push_back({ids::kCmdMaximize, caption(EngineItem::Maximize), false});
      }
    }
  } else {
    items.push_back({ids::kCmdRestore, config.restore_caption, false});
  }
  items.push_back({ids::kCmdClose, caption(EngineItem::Close), false});
  return items;
}

}  // namespace runvex::menu
