// The user's settings key in the registry under HKEY_CURRENT_USER.
#pragma once

#include <memory>
#include <string>

#include "settings/user_settings.h"

namespace runvex::settings {

// Opens (creating when missing) HKCU\<path>; nullptr when that fails.
std::unique_ptr<SettingsKey> OpenSettingsKey(const std::string& path);
// Opens HKCU\<path> for reading only when it exists; nullptr otherwise.
std::unique_ptr<SettingsKey> OpenExistingSettingsKey(const std::string& path);

}  // namespace runvex::settings
