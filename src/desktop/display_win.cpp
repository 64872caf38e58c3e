/*
 * Implements Display over the Windows display settings of the primary screen. Queries read DEVMODE
 * records. Changes set only width, height and bits per pixel, so the refresh rate and the other
 * fields are left to the system.
 */
#include "desktop/display_win.h"

#include <windows.h>

#include <algorithm>

namespace runvex::desktop {
namespace {

std::optional<DisplayMode> ModeOf(DWORD which) {
  DEVMODEA dm{};
  dm.dmSize = sizeof dm;
  if (!::EnumDisplaySettingsA(nullptr, which, &dm)) return std::nullopt;
  return DisplayMode{static_cast<int32_t>(dm.dmPelsWidth), static_cast<int32_t>(dm.dmPelsHeight),
                     static_cast<int32_t>(dm.dmBitsPerPel)};
}

LONG Change(const DisplayMode& mode, DWORD flags) {
  DEVMODEA dm{};
  dm.dmSize = sizeof dm;
  dm.dmPelsWidth = static_cast<DWORD>(mode.width);
  dm.dmPelsHeight = static_cast<DWORD>(mode.height);
  dm.dmBitsPerPel = static_cast<DWORD>(mode.depth);
  dm.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
  return ::ChangeDisplaySettingsA(&dm, flags);
}

}  // namespace

std::optional<DisplayMode> SystemDisplay::CurrentMode() { return ModeOf(ENUM_CURRENT_SETTINGS); }

std::optional<DisplayMode> SystemDisplay::DesktopMode() { return ModeOf(ENUM_REGISTRY_SETTINGS); }

std::vector<DisplayMode> SystemDisplay::Modes() {
  std::vector<DisplayMode> modes;
  // A display lists each size and depth once per refresh rate.
  for (DWORD i = 0; i < 4096; ++i) {
    const auto mode = ModeOf(i);
    if (!mode) break;
    if (std::find(modes.begin(), modes.end(), *mode) == modes.end()) modes.push_back(*mode);
  }
  return modes;
}

bool SystemDisplay::TestMode(const DisplayMode& mode) { return Change(mode, CDS_TEST) == DISP_CHANGE_SUCCESSFUL; }

// For this run only: the desktop's windows and icons keep their places.
bool SystemDisplay::SetMode(const DisplayMode& mode) { return Change(mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL; }

// A null mode with no flags makes the system return to the registry mode, which is the mode
// DesktopMode reads.
bool SystemDisplay::RestoreMode() { return ::ChangeDisplaySettingsA(nullptr, 0) == DISP_CHANGE_SUCCESSFUL; }

}  // namespace runvex::desktop
