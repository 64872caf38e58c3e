/*
 * Tests DescribeSetupForm, TableFromBoxes and ResolveColour. A config record and the user's
 * settings table go in, and out comes the form content: each box's visibility and check state, the
 * texts, fonts and colours, and the outer size. UnforcedRecord gives a baseline where no box is
 * forced, and each case changes one field to check that only the matching box differs.
 */
#include <gtest/gtest.h>

#include "base/colour.h"
#include "payload/config_record.h"
#include "dialogs/setup_form.h"

using namespace runvex;
using namespace runvex::settings;
using namespace runvex::dialogs;
using payload::ConfigRecord;
using payload::Field;

namespace {

// All force fields at 2 (left to the user) and Windows start-up allowed.
ConfigRecord UnforcedRecord() {
  ConfigRecord r;
  // The first test's cases show that 2 leaves a box to the user. AllowWindowsStartup is set
  // non-zero so the start-up box shows as well.
  for (Field f : {Field::ForceMouseInteraction, Field::ForceKeyboardInteraction, Field::ForceDisplayRight,
                  Field::ForceSound, Field::ForceMidiSound, Field::ForceDesktopIcon, Field::ForceSystemTrayIcon,
                  Field::ForceAlwaysOnTop})
    r.Set<int32_t>(f, 2);
  r.Set<int32_t>(Field::AllowWindowsStartup, 1);
  return r;
}

// Values are indexed like the boxes, as the form test's loop reads user.values[i] for box i.
SettingsTable Table(std::array<int32_t, kSettingCount> v) {
  SettingsTable t;
  t.values = v;
  return t;
}

}  // namespace

TEST(SetupForm, ForcedBoxesAreHiddenAndShowTheForcedValue) {
  struct Case {
    const char* name;
    Field field;
    int32_t value;
    SetupBox box;
    SetupBoxState state;
  };
  // The user's table has every setting at 1 except Mute (0).
  const Case cases[] = {
      {"mouse forced off", Field::ForceMouseInteraction, 0, SetupBox::MouseInteraction, {false, false}},
      {"mouse forced on", Field::ForceMouseInteraction, 1, SetupBox::MouseInteraction, {false, true}},
      {"mouse left to the user", Field::ForceMouseInteraction, 2, SetupBox::MouseInteraction, {true, true}},
      {"mouse, large value", Field::ForceMouseInteraction, 77, SetupBox::MouseInteraction, {true, true}},
      {"keyboard forced off", Field::ForceKeyboardInteraction, 0, SetupBox::KeyboardInteraction, {false, false}},
      {"menu forced off", Field::ForceDisplayRight, 0, SetupBox::DisplayRight, {false, false}},
      // The sound fields say whether sound plays: 0 forces the mute box on.
      {"sound forced off", Field::ForceSound, 0, SetupBox::Mute, {false, true}},
      {"sound forced on", Field::ForceSound, 1, SetupBox::Mute, {false, false}},
      {"sound left to the user", Field::ForceSound, 2, SetupBox::Mute, {true, false}},
      {"MIDI forced on", Field::ForceMidiSound, 1, SetupBox::MidiMute, {false, false}},
      {"MIDI forced off", Field::ForceMidiSound, 0, SetupBox::MidiMute, {false, true}},
      {"desktop icon forced off", Field::ForceDesktopIcon, 0, SetupBox::Desktop_Icon, {false, false}},
      {"tray forced off", Field::ForceSystemTrayIcon, 0, SetupBox::SystemTray_Icon, {false, false}},
      {"topmost forced on", Field::ForceAlwaysOnTop, 1, SetupBox::AlwaysOnTop, {false, true}},
      {"start-up not allowed", Field::AllowWindowsStartup, 0, SetupBox::Windows_Startup, {false, false}},
      {"start-up allowed (any non-zero)", Field::AllowWindowsStartup, 5, SetupBox::Windows_Startup, {true, true}},
  };
  const SettingsTable user = Table({1, 1, 1, 0, 1, 1, 1, 1, 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigRecord r = UnforcedRecord();
    r.Set<int32_t>(c.field, c.value);
    const SetupFormContent f = DescribeSetupForm(r, user, 96);
    for (size_t i = 0; i < kSetupBoxCount; ++i) {
      // Every other box must stay shown, with its check taken from the user's value, so a forced
      // field that leaks into a neighbouring box fails.
      const SetupBoxState expected =
          static_cast<SetupBox>(i) == c.box ? c.state : SetupBoxState{true, user.values[i] == 1};
      EXPECT_EQ(f.boxes[i], expected) << i;
    }
  }
  // Only 1 checks a box.
  const SetupFormContent odd = DescribeSetupForm(UnforcedRecord(), Table({2, -1, 0, 1, 0, 0, 0, 0, 0}), 96);
  // Values 2 and -1 leave boxes 0 and 1 unchecked, while the 1 at index 3 checks that box.
  EXPECT_FALSE(odd.boxes[0].checked);
  EXPECT_FALSE(odd.boxes[1].checked);
  EXPECT_TRUE(odd.boxes[3].checked);
}

TEST(SetupForm, TextsFontsColoursAndSizeComeFromTheirFields) {
  ConfigRecord r = UnforcedRecord();
  r.SetText(Field::SetupCaption, "Settings");
  r.SetText(Field::SetupMainText, "Choose how the movie behaves.");
  // Listed in box order, so label_texts[i] can be compared with label i.
  const Field label_fields[kSetupBoxCount] = {
      Field::SetupLabelMouseInteraction, Field::SetupLabelKeyboardInteraction, Field::SetupLabelDisplayRight,
      Field::SetupLabelMute,             Field::SetupLabelMidiMute,            Field::SetupLabelDesktopIcon,
      Field::SetupLabelSystemTrayIcon,   Field::SetupLabelAlwaysOnTop,         Field::SetupLabelWindowsStartup};
  for (size_t i = 0; i < kSetupBoxCount; ++i) r.SetText(label_fields[i], "label " + std::to_string(i));
  // Font record k gets colour k + 1; the records are in their own order.
  for (size_t k = 0; k < kSetupFontCount; ++k)
    payload::StoreInt32(r.MutableBytes().data() + 35632 + 1044 * k, static_cast<int32_t>(k + 1));
  r.Set<int32_t>(Field::SetupColor, static_cast<int32_t>(0x8000000F));
  r.Set<int32_t>(Field::SetupSeparatorColor, 0x808080);
  r.Set<int32_t>(Field::SetupWidth, 420);
  r.Set<int32_t>(Field::SetupHeight, 1000000);

  const SetupFormContent f = DescribeSetupForm(r, SettingsTable{}, 96);
  EXPECT_EQ(f.caption, "Settings");
  EXPECT_EQ(f.main_text, "Choose how the movie behaves.");
  for (size_t i = 0; i < kSetupBoxCount; ++i) EXPECT_EQ(f.label_texts[i], "label " + std::to_string(i));
  // Records: mouse, menu, MIDI, tray, start-up, keyboard, mute, desktop, topmost, main text.
  const int32_t expected_colour[kSetupBoxCount] = {1, 6, 2, 7, 3, 8, 4, 9, 5};
  for (size_t i = 0; i < kSetupBoxCount; ++i) EXPECT_EQ(f.label_fonts[i].colour, expected_colour[i]) << i;
  EXPECT_EQ(f.main_text_font.colour, 10);
  // The form keeps a colour with the high bit set as stored; it is not resolved at this stage.
  EXPECT_EQ(f.colour, static_cast<int32_t>(0x8000000F));
  EXPECT_EQ(f.separator_colour, 0x808080);
  EXPECT_EQ(f.outer_width, 420);
  // The height of 1000000 is capped at kMaxSetupOuterSize, and the width of -5 below comes out as
  // 0.
  EXPECT_EQ(f.outer_height, kMaxSetupOuterSize);
  r.Set<int32_t>(Field::SetupWidth, -5);
  EXPECT_EQ(DescribeSetupForm(r, SettingsTable{}, 96).outer_width, 0);
}

TEST(SetupForm, BoxesBecomeATableAndColoursResolve) {
  // Checking boxes 0, 4 and 8 gives 1 in those settings and 0 everywhere else.
  std::array<bool, kSetupBoxCount> checked{};
  checked[0] = checked[4] = checked[8] = true;
  EXPECT_EQ(TableFromBoxes(checked).values, (std::array<int32_t, kSettingCount>{1, 0, 0, 0, 1, 0, 0, 0, 1}));

  // Every case expects only the low 24 bits, so the lambda's 0xAB top byte never appears in a
  // result.
  auto system = [](int index) { return 0xAB000000u | static_cast<uint32_t>(index); };
  EXPECT_EQ(ResolveColour(0x00123456, system), 0x123456u);
  EXPECT_EQ(ResolveColour(0x1FFFFFFF, system), 0xFFFFFFu);  // bits above the blue byte dropped
  EXPECT_EQ(ResolveColour(static_cast<int32_t>(0x8000000F), system), 0x00000Fu);
  EXPECT_EQ(ResolveColour(static_cast<int32_t>(0xFF000005), system), 0x000005u);
}
