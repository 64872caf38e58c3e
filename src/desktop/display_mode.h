// The display-mode switch of the full-screen display: which resolution and
// colour depth configuration field FullScreenDepth asks for, the order in
// which modes are tried when the display refuses one, and the switch itself
// over a narrow display interface, so that a switch that fails at any step
// leaves the desktop in the mode it had.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace runvex::desktop {

struct DisplayMode {
  int32_t width = 0, height = 0;
  int32_t depth = 0;  // bits per pixel
  friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};

// The screen whose mode full screen changes.
class Display {
 public:
  virtual ~Display() = default;
  // The mode the screen shows now; nothing when the display cannot tell.
  virtual std::optional<DisplayMode> CurrentMode() = 0;
  // The desktop's own mode, which RestoreMode returns to.
  virtual std::optional<DisplayMode> DesktopMode() = 0;
  // Every mode the display offers; empty when it cannot list them.
  virtual std::vector<DisplayMode> Modes() = 0;
  // Whether the display would take `mode`, without changing anything.
  virtual bool TestMode(const DisplayMode& mode) = 0;
  // Switches to `mode` for this run only.
  virtual bool SetMode(const DisplayMode& mode) = 0;
  // Back to the desktop's own mode.
  virtual bool RestoreMode() = 0;
};

// What FullScreenDepth asks for: a mode (depth 0 stands for the screen's
// current depth) and how many resolutions may be tried.
struct ModeRequest {
  DisplayMode mode;
  int attempts = 1;
  friend bool operator==(const ModeRequest&, const ModeRequest&) = default;
};

// The FullScreenDepth code: the low 31 bits choose the resolution (0 none,
// 1 320x200, 2 320x240, 3 512x384, 4 640x480, 5 800x600, 6 1024x768,
// 7 1280x1024, 0x7FFFFFFF the stored mode, any other 1600x1200); bit 31 asks
// for 16 bits per pixel, except with the stored mode, whose own depth
// counts. A positive code allows a second resolution. Nothing when no
// switch is asked for, or the stored mode has no size.
std::optional<ModeRequest> RequestedMode(int32_t code, const DisplayMode& stored);

// The modes tried in order: the requested one, then the same resolution at
// the neighbouring depth (24 and 32, 16 and 15); with a second attempt
// allowed the same again at the fallback resolution (320x240 and 320x200
// swap, widths 512 and 800 fall back to 640x480, width 640 to 512x384).
// A mode already tried is not tried again.
std::vector<DisplayMode> ModeAttempts(const ModeRequest& request, int32_t current_depth);

// Switches the display to the first mode of ModeAttempts it offers, takes
// and shows as asked; that mode, or nothing when every attempt failed. A
// failed attempt that left the screen in another mode than before puts the
// desktop's mode back.
std::optional<DisplayMode> SwitchDisplayMode(Display& display, const ModeRequest& request);

// A run that switched the mode and ended without switching back leaves the
// screen in its mode. Unless that run still goes on, the desktop's own mode
// comes back; true when the display was switched back.
bool RestoreLeftoverMode(Display& display, bool switching_run_still_runs);

}  // namespace runvex::desktop
