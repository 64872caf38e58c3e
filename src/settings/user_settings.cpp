/*
 * Builds the settings table in three layers: configuration defaults, then the registry's values,
 * then the forced values. It also writes a table back to the per-executable key. Forced values are
 * applied last, so no stored value can override them. The save functions write whatever the table
 * holds, forced values included.
 */
#include "settings/user_settings.h"

#include "base/paths.h"

namespace runvex::settings {

std::string SettingsKeyPath(const std::string& executable_path) {
  // Only the file name is appended, so copies of one executable in different folders share a key.
  return "Software\\Pomvale\\K2\\" + std::string(base::FileNameOf(executable_path));
}

std::optional<int32_t> ForcedValue(const SettingsConfig& c, Setting s) {
  auto forced = [](int32_t v, bool inverted) -> std::optional<int32_t> {
    // Any value below 2, negatives included, forces. Inverted, a force_sound of 1 gives Mute 0 and
    // 0 gives Mute 1.
    if (v >= 2) return std::nullopt;
    return inverted ? 1 - v : v;
  };
  switch (s) {
    case Setting::MouseInteraction: return forced(c.force_mouse_interaction, false);
    case Setting::KeyboardInteraction: return forced(c.force_keyboard_interaction, false);
    case Setting::DisplayRight: return forced(c.force_display_right, false);
    case Setting::Mute: return forced(c.force_sound, true);
    case Setting::AudioMute: return forced(c.force_midi_sound, true);
    case Setting::Desktop_Icon: return forced(c.force_desktop_icon, false);
    case Setting::SystemTray_Icon: return forced(c.force_system_tray_icon, false);
    case Setting::AlwaysOnTop: return forced(c.force_always_on_top, false);
    case Setting::WindowsStartup:
      // Start-up can only be forced off, never on: 0 gives 0, and any other value leaves it to the
      // user.
      return c.allow_windows_startup == 0 ? std::optional<int32_t>(0) : std::nullopt;
  }
  // Reached only for a value outside the enum.
  return std::nullopt;
}

SettingsTable LoadSettingsFromRegistry(const SettingsConfig& config, SettingsKey& key) {
  SettingsTable t;
  for (size_t i = 0; i < kSettingCount; ++i) t.values[i] = config.defaults[i];
  // The build token is a value name. Writing it as 1 marks this build as reset, so the next start
  // reads the user's values instead of resetting again.
  if (config.reset_on_new_build != 0 && !key.HasValue(config.build_token)) {
    key.WriteDword(config.build_token, 1);
    for (size_t i = 0; i < kSettingCount; ++i) key.WriteDword(kSettingNames[i], t.values[i]);
  } else {
    for (size_t i = 0; i < kSettingCount; ++i)
      if (auto v = key.ReadDword(kSettingNames[i])) t.values[i] = *v;
  }
  // Applied after either branch, so after a reset the registry holds the defaults while the table
  // holds the forced values.
  for (size_t i = 0; i < kSettingCount; ++i)
    if (auto v = ForcedValue(config, static_cast<Setting>(i))) t.values[i] = *v;
  return t;
}

void SaveSettingsToRegistry2(const SettingsTable& t, SettingsKey& key) {
  for (Setting s : {Setting::Mute, Setting::AudioMute, Setting::AlwaysOnTop, Setting::WindowsStartup})
    key.WriteDword(kSettingNames[static_cast<size_t>(s)], t[s]);
}

void SaveSettingsToRegistry(const SettingsTable& t, SettingsKey& key) {
  // Forced values are written as the table holds them.
  for (size_t i = 0; i < kSettingCount; ++i) key.WriteDword(kSettingNames[i], t.values[i]);
}

SettingsConfig SettingsConfigFromRecord(const payload::ConfigRecord& config) {
  SettingsConfig sc;
  const auto defaults = config.DefaultSettings();
  // At most nine defaults are copied; a short list leaves the rest 0.
  for (size_t i = 0; i < kSettingCount && i < defaults.size(); ++i) sc.defaults[i] = defaults[i];
  sc.reset_on_new_build = config.ResetSettingsOnNewBuild();
  sc.build_token = std::string(config.BuildToken());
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
