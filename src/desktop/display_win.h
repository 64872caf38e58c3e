// The primary display's modes through the system's display settings: the
// full-screen display switches it for the run only, and the desktop's own
// mode (the one the user chose) is what it returns to.
#pragma once

#include "desktop/display_mode.h"

namespace runvex::desktop {

class SystemDisplay final : public Display {
 public:
  std::optional<DisplayMode> CurrentMode() override;
  std::optional<DisplayMode> DesktopMode() override;
  std::vector<DisplayMode> Modes() override;
  bool TestMode(const DisplayMode& mode) override;
  bool SetMode(const DisplayMode& mode) override;
  bool RestoreMode() override;
};

}  // namespace runvex::desktop
