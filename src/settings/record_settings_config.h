// What the configuration record says about the user settings: defaults,
// the new-build reset and the forced values.
#pragma once

#include "payload/config_record.h"
#include "settings/user_settings.h"

namespace runvex::settings {

SettingsConfig SettingsConfigFromRecord(const payload::ConfigRecord& config);

}  // namespace runvex::settings
