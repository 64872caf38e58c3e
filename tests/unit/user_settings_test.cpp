/*
 * Checks how LoadSettingsFromRegistry layers configured defaults, values stored under the key and
 * forced values. It also covers how a new build token resets stored values once, and which names
 * SaveSettingsToRegistry2 writes. MemoryKey replaces the registry key with a map and logs each
 * written name in order, so tests can check both results and writes.
 */
#include <gtest/gtest.h>

#include <map>

#include "settings/user_settings.h"

using namespace runvex::settings;

namespace {

struct MemoryKey : SettingsKey {
  std::map<std::string, int32_t> values;
  // Every WriteDword appends its name, repeats included, so the count and order of writes can be
  // checked.
  std::vector<std::string> writes;
  std::optional<int32_t> ReadDword(const std::string& n) override {
    auto it = values.find(n);
    return it == values.end() ? std::nullopt : std::optional<int32_t>(it->second);
  }
  bool HasValue(const std::string& n) override { return values.count(n) > 0; }
  void WriteDword(const std::string& n, int32_t v) override {
    values[n] = v;
    writes.push_back(n);
  }
};

SettingsConfig Defaults() {
  SettingsConfig c;
  // Nine defaults, one for each slot of the settings table.
  c.defaults = {1, 1, 1, 0, 0, 0, 0, 0, 0};
  c.build_token = "build-42";
  return c;
}

}  // namespace

TEST(UserSettings, DefaultsThenUserValuesThenForcedValues) {
  MemoryKey key;
  key.values = {{"Mute", 1}, {"AlwaysOnTop", 1}, {"DisplayRight", 0}};
  SettingsConfig c = Defaults();
  SettingsTable t = LoadSettingsFromRegistry(c, key);
  // Only the three stored names override their defaults, and a load without reset writes nothing.
  EXPECT_EQ(t.values, (std::array<int32_t, 9>{1, 1, 0, 1, 0, 0, 0, 1, 0}));
  EXPECT_TRUE(key.writes.empty());

  c.force_sound = 1;            // inverted: sound forced on -> Mute 0
  c.force_midi_sound = 0;       // MIDI forced off -> AudioMute 1
  c.force_display_right = 1;
  c.force_always_on_top = 2;    // left to the user
  c.allow_windows_startup = 0;
  // This stored value must lose, since startup is disallowed.
  key.values["WindowsStartup"] = 1;
  t = LoadSettingsFromRegistry(c, key);
  EXPECT_EQ(t[Setting::Mute], 0);
  EXPECT_EQ(t[Setting::AudioMute], 1);
  EXPECT_EQ(t[Setting::DisplayRight], 1);
  EXPECT_EQ(t[Setting::AlwaysOnTop], 1);
  EXPECT_EQ(t[Setting::WindowsStartup], 0);
}

TEST(UserSettings, NewBuildResetsTheUsersValuesOnce) {
  MemoryKey key;
  key.values = {{"MouseInteraction", 0}};
  SettingsConfig c = Defaults();
  c.reset_on_new_build = 1;
  SettingsTable t = LoadSettingsFromRegistry(c, key);
  EXPECT_EQ(t[Setting::MouseInteraction], 1);
  EXPECT_EQ(key.values.at("build-42"), 1);
  EXPECT_EQ(key.values.at("MouseInteraction"), 1);
  // With no value under the build token, the load resets the settings and stores the token, ten
  // writes in all, including MouseInteraction and the token.
  EXPECT_EQ(key.writes.size(), 10u);
  // The same build later reads what the user chose.
  key.values["MouseInteraction"] = 0;
  EXPECT_EQ(LoadSettingsFromRegistry(c, key)[Setting::MouseInteraction], 0);
}

TEST(UserSettings, SaveWritesTheFourMenuSettingsAndTheKeyIsPerExecutable) {
  MemoryKey key;
  SettingsTable t;
  t[Setting::Mute] = 1;
  SaveSettingsToRegistry2(t, key);
  // Exactly four names, in this order, whatever the table holds.
  EXPECT_EQ(key.writes, (std::vector<std::string>{"Mute", "AudioMute", "AlwaysOnTop", "WindowsStartup"}));
  // Only the executable's file name enters the key path.
  EXPECT_EQ(SettingsKeyPath("C:\\Games\\Demo.exe"), "Software\\Pomvale\\K2\\Demo.exe");
}
