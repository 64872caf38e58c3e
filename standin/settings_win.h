// What the tester chooses for the control: the version it reports (the
// environment variable RUNVEX_STANDIN_FLASH_VERSION, else the value
// "FlashVersion" under HKEY_CURRENT_USER\Software\Runvex\StandInFlash, else
// 8,0,0,0) and the event log file (RUNVEX_STANDIN_LOG).
#pragma once

#include <string>

#include "standin/flash_version.h"

namespace runvex::standin {

inline constexpr const char* kVersionVariable = "RUNVEX_STANDIN_FLASH_VERSION";
inline constexpr const char* kSettingsKey = "Software\\Runvex\\StandInFlash";
inline constexpr const char* kVersionValue = "FlashVersion";

FlashVersion ConfiguredVersion();
std::string ConfiguredLogPath();

}  // namespace runvex::standin
