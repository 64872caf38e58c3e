/*
 * Builds the Setup dialog's content from the configuration record and the settings table, and
 * turns the boxes' checked states back into a table. DescribeSetupForm reads texts, fonts, colours
 * and sizes from the record, then decides each box's visibility and check from the forced values
 * and the table. Box i and setting i share an index throughout, which the static_asserts at the
 * end tie to the two enums.
 */
#include "dialogs/setup_form.h"

#include <algorithm>

#include "settings/user_settings.h"

namespace runvex::dialogs {

// Record slots run in a different order from the boxes: KeyboardInteraction is box 1 but slot 5,
// for example. A value outside the enum falls through to the main text slot.
SetupFontSlot FontSlotOf(SetupBox box) {
  switch (box) {
    case SetupBox::MouseInteraction: return SetupFontSlot::kMouseInteraction;
    case SetupBox::KeyboardInteraction: return SetupFontSlot::kKeyboardInteraction;
    case SetupBox::DisplayRight: return SetupFontSlot::kDisplayRight;
    case SetupBox::Mute: return SetupFontSlot::kMute;
    case SetupBox::MidiMute: return SetupFontSlot::kMidiMute;
    case SetupBox::Desktop_Icon: return SetupFontSlot::kDesktopIcon;
    case SetupBox::SystemTray_Icon: return SetupFontSlot::kSystemTrayIcon;
    case SetupBox::AlwaysOnTop: return SetupFontSlot::kAlwaysOnTop;
    case SetupBox::Windows_Startup: return SetupFontSlot::kWindowsStartup;
  }
  return SetupFontSlot::kMainText;
}

SetupFormContent DescribeSetupForm(const payload::ConfigRecord& config, const settings::SettingsTable& settings,
                                   int32_t pixels_per_inch) {
  SetupFormContent f;
  f.caption = std::string(config.SetupCaption());
  f.main_text = std::string(config.SetupMainText());
  // Listed in SetupBox order, because label_texts is filled by the same index i.
  const std::string_view labels[kSetupBoxCount] = {
      config.SetupLabelMouseInteraction(), config.SetupLabelKeyboardInteraction(), config.SetupLabelDisplayRight(),
      config.SetupLabelMute(),             config.SetupLabelMidiMute(),            config.SetupLabelDesktopIcon(),
      config.SetupLabelSystemTrayIcon(),   config.SetupLabelAlwaysOnTop(),         config.SetupLabelWindowsStartup()};
  const auto fonts = ReadSetupFonts(config.Area(payload::Field::SetupFonts), pixels_per_inch);
  for (size_t i = 0; i < kSetupBoxCount; ++i) {
    f.label_texts[i] = std::string(labels[i]);
    f.label_fonts[i] = fonts[static_cast<size_t>(FontSlotOf(static_cast<SetupBox>(i)))];
  }
  f.main_text_font = fonts[static_cast<size_t>(SetupFontSlot::kMainText)];
  f.colour = config.SetupColor();
  f.separator_colour = config.SetupSeparatorColor();
  // Negative sizes become 0 and anything above 16000 becomes 16000.
  f.outer_width = std::clamp(config.SetupWidth(), 0, kMaxSetupOuterSize);
  f.outer_height = std::clamp(config.SetupHeight(), 0, kMaxSetupOuterSize);

  const settings::SettingsConfig sc = settings::SettingsConfigFromRecord(config);
  for (size_t i = 0; i < kSetupBoxCount; ++i) {
    // The box is shown only when no forced value exists; otherwise it displays the forced value.
    // Only a value of exactly 1 checks it, so any other stored number leaves it unchecked.
    const auto forced = ForcedValue(sc, static_cast<settings::Setting>(i));
    f.boxes[i].visible = !forced.has_value();
    f.boxes[i].checked = (forced ? *forced : settings.values[i]) == 1;
  }
  return f;
}

settings::SettingsTable TableFromBoxes(const std::array<bool, kSetupBoxCount>& checked) {
  settings::SettingsTable t;
  // Every box maps to 1 or 0, so a setting stored with another value comes back normalised after
  // the dialog closes.
  for (size_t i = 0; i < kSetupBoxCount; ++i) t.values[i] = checked[i] ? 1 : 0;
  return t;
}

}  // namespace runvex::dialogs

// Box i edits setting i.
static_assert(static_cast<size_t>(runvex::dialogs::SetupBox::MidiMute) ==
              static_cast<size_t>(runvex::settings::Setting::AudioMute));
// These checks keep the casts between SetupBox and settings::Setting in DescribeSetupForm pointing
// at the same setting.
static_assert(static_cast<size_t>(runvex::dialogs::SetupBox::Windows_Startup) ==
              static_cast<size_t>(runvex::settings::Setting::WindowsStartup));
static_assert(runvex::dialogs::kSetupBoxCount == runvex::settings::kSettingCount);
