// The nine user settings: defaults from the configuration record, the
// user's values from the registry, and the configuration's forced values on
// top. One process-wide table; a setting is on only when it equals 1.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "payload/config_record.h"

namespace runvex::settings {

enum class Setting {
  MouseInteraction,
  KeyboardInteraction,
  DisplayRight,
  Mute,
  AudioMute,
  Desktop_Icon,
  SystemTray_Icon,
  AlwaysOnTop,
  WindowsStartup,
};
inline constexpr size_t kSettingCount = 9;
inline constexpr std::array<const char*, kSettingCount> kSettingNames = {
    "MouseInteraction", "KeyboardInteraction", "DisplayRight",  "Mute",          "AudioMute",
    "Desktop_Icon",     "SystemTray_Icon",     "AlwaysOnTop",   "WindowsStartup"};

struct SettingsTable {
  std::array<int32_t, kSettingCount> values{};
  int32_t& operator[](Setting s) { return values[static_cast<size_t>(s)]; }
  int32_t operator[](Setting s) const { return values[static_cast<size_t>(s)]; }
  bool On(Setting s) const { return (*this)[s] == 1; }
};

// What the configuration record says about the settings.
struct SettingsConfig {
  std::array<uint8_t, kSettingCount> defaults{};
  uint8_t reset_on_new_build = 0;
  std::string build_token;
  // 0 or 1 forces the setting; 2 or more leaves it to the user. The two sound
  // fields are inverted: 0 forces mute on.
  int32_t force_mouse_interaction = 2, force_keyboard_interaction = 2, force_display_right = 2;
  int32_t force_sound = 2, force_midi_sound = 2, force_desktop_icon = 2, force_system_tray_icon = 2;
  int32_t force_always_on_top = 2;
  int32_t allow_windows_startup = 1;  // 0 forces Windows start-up off
};

// The settings key of one executable, already opened (created when missing).
class SettingsKey {
 public:
  virtual ~SettingsKey() = default;
  // A 32-bit value of this name; nothing when absent or not a 32-bit value.
  virtual std::optional<int32_t> ReadDword(const std::string& name) = 0;
  virtual bool HasValue(const std::string& name) = 0;
  virtual void WriteDword(const std::string& name, int32_t value) = 0;
};

// "Software\Pomvale\K2\" + the executable's file name (no folder).
std::string SettingsKeyPath(const std::string& executable_path);

// Defaults, then the user's values (or, for a new build that resets them, the
// defaults written back), then the forced values.
SettingsTable LoadSettingsFromRegistry(const SettingsConfig& config, SettingsKey& key);

// Writes Mute, AudioMute, AlwaysOnTop and WindowsStartup from the table.
void SaveSettingsToRegistry2(const SettingsTable& table, SettingsKey& key);

// Writes all nine values (the Setup dialog's check boxes).
void SaveSettingsToRegistry(const SettingsTable& table, SettingsKey& key);

// The value a forced setting has, or nothing when the user decides.
std::optional<int32_t> ForcedValue(const SettingsConfig& config, Setting s);

// What the configuration record says about the user settings: defaults,
// the new-build reset and the forced values.
SettingsConfig SettingsConfigFromRecord(const payload::ConfigRecord& config);

}  // namespace runvex::settings
