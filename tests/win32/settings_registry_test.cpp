// The user settings against the real registry of the Wine prefix.
#include <windows.h>
#include <gtest/gtest.h>

#include "settings/settings_key_win.h"

using namespace runvex::settings;

TEST(SettingsRegistry, RoundTripsThroughTheUsersKeyAndIgnoresForeignTypes) {
  // The executable path is made up and carries the process id, so every run gets its own settings
  // key and parallel runs cannot collide; SettingsKeyPath turns that path into a key path that the
  // raw calls below open under HKEY_CURRENT_USER.
  const std::string path = SettingsKeyPath("C:\\x\\runvex-settings-test-" + std::to_string(::GetCurrentProcessId()) + ".exe");
  {
    // The scope ends before the raw handle opens the same key, so the settings key object is gone
    // by the time its writes are checked from outside.
    auto key = OpenSettingsKey(path);
    ASSERT_TRUE(key);
    SettingsConfig c;
    c.defaults = {1, 1, 1, 0, 0, 0, 0, 0, 0};
    c.build_token = "tok";
    c.reset_on_new_build = 1;
    SettingsTable t = LoadSettingsFromRegistry(c, *key);
    t[Setting::Mute] = 1;
    SaveSettingsToRegistry2(t, *key);
  }
  HKEY raw = nullptr;
  ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ | KEY_WRITE, &raw), ERROR_SUCCESS);
  // size starts at the 4 bytes of v, and RegQueryValueExA writes back how many bytes it stored.
  DWORD v = 0, size = sizeof v, type = 0;
  ASSERT_EQ(::RegQueryValueExA(raw, "Mute", nullptr, &type, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(v, 1u);
  ::RegSetValueExA(raw, "AlwaysOnTop", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2);  // a foreign type
  ::RegCloseKey(raw);

  auto key = OpenSettingsKey(path);
  EXPECT_EQ(key->ReadDword("Mute"), 1);
  // A REG_SZ value must not be read as a number even though its text is "1": ReadDword gives
  // nothing for a value of another type.
  EXPECT_EQ(key->ReadDword("AlwaysOnTop"), std::nullopt);
  // Loading with a build token leaves a value named after that token in the key.
  EXPECT_TRUE(key->HasValue("tok"));
  ::RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str());
}
