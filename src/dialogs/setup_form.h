// What the Setup dialog (TSetupFrm) shows, taken from the configuration
// record and the settings table: caption, texts, fonts, colours, size, and
// for each check box whether it is shown and checked. Also the table its
// boxes stand for when it closes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "payload/config_record.h"
#include "dialogs/setup_fonts.h"
#include "dialogs/setup_layout.h"
#include "settings/user_settings.h"

namespace runvex::dialogs {

struct SetupBoxState {
  bool visible = true;
  bool checked = false;
  friend bool operator==(const SetupBoxState&, const SetupBoxState&) = default;
};

struct SetupFormContent {
  std::string caption;    // SetupCaption
  std::string main_text;  // SetupMainText
  std::array<std::string, kSetupBoxCount> label_texts;  // by SetupBox
  std::array<LabelFont, kSetupBoxCount> label_fonts;    // by SetupBox
  LabelFont main_text_font;
  int32_t colour = 0;            // SetupColor, as stored
  int32_t separator_colour = 0;  // SetupSeparatorColor, as stored
  int32_t outer_width = 0;       // SetupWidth, SetupHeight
  int32_t outer_height = 0;
  std::array<SetupBoxState, kSetupBoxCount> boxes;
};

// Largest outer size taken from the record; larger values are limited to it.
inline constexpr int32_t kMaxSetupOuterSize = 16000;

// A box with a forced setting is hidden and shows the forced value (the two
// sound boxes the inverted force field); the Windows start-up box is hidden
// and unchecked when AllowWindowsStartup is 0; every other box is shown and
// checked when its setting is 1. Sizes below zero count as zero.
SetupFormContent DescribeSetupForm(const payload::ConfigRecord& config, const settings::SettingsTable& settings,
                                   int32_t pixels_per_inch);

// The record's font slot of each box's label.
SetupFontSlot FontSlotOf(SetupBox box);

// The settings the boxes stand for: 1 where checked, 0 elsewhere.
settings::SettingsTable TableFromBoxes(const std::array<bool, kSetupBoxCount>& checked);

}  // namespace runvex::dialogs
