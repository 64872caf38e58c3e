// What the tester chooses for the control: the version it reports and the
// event log file (RUNVEX_STANDIN_LOG). The version is taken from the first
// of: the environment variable RUNVEX_STANDIN_FLASH_VERSION; under
// HKEY_CURRENT_USER\Software\Runvex\StandInFlash the value named after the
// host program's file name (e.g. "runvex.exe"), then the value
// "FlashVersion"; else 8,0,0,0.
#pragma once

#include <string>

#include "standin/player/flash_version.h"

namespace runvex::standin {

inline constexpr const char* kVersionVariable = "RUNVEX_STANDIN_FLASH_VERSION";
inline constexpr const char* kSettingsKey = "Software\\Runvex\\StandInFlash";
inline constexpr const wchar_t* kVersionValue = L"FlashVersion";

FlashVersion ConfiguredVersion();
std::string ConfiguredLogPath();

}  // namespace runvex::standin
