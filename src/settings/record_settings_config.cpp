/*
 * Copies the configuration record's settings fields into a SettingsConfig, one field at a time.
 */
#include "settings/record_settings_config.h"

namespace runvex::settings {

SettingsConfig SettingsConfigFromRecord(const payload::ConfigRecord& config) {
  SettingsConfig sc;
  const auto defaults = config.DefaultSettings();
  // At most nine defaults are copied: a shorter list leaves the rest 0, and extra entries are
  // ignored.
  for (size_t i = 0; i < kSettingCount && i < defaults.size(); ++i) sc.defaults[i] = defaults[i];
  sc.reset_on_new_build = config.ResetSettingsOnNewBuild();
  sc.build_token = std::string(config.BuildToken());
  // The force fields are copied unchanged; ForcedValue later reads 0 or 1 as forced and 2 or more
  // as the user's choice.
  sc.force_mouse_interaction = config.ForceMouseInteraction();
  sc.force_keyboard_interaction = config.ForceKeyboardInteraction();
  sc.force_display_right = config.ForceDisplayRight();
  sc.force_sound = config.ForceSound();
  sc.force_midi_sound = config.ForceMidiSound();
  sc.force_desktop_icon = config.ForceDesktopIcon();
  sc.force_system_tray_icon = config.ForceSystemTrayIcon();
  sc.force_always_on_top = config.ForceAlwaysOnTop();
  sc.allow_windows_startup = config.AllowWindowsStartup();
  return sc;
}

}  // namespace runvex::settings
