// The main window's styles, decided from the configuration before the window
// exists: layered or not, frame and caption, tool window when it may dock.
#pragma once

#include <cstdint>

namespace runvex::app {

// Window style bits, with their Windows values.
inline constexpr uint32_t kWsPopup = 0x80000000u, kWsCaption = 0x00C00000u, kWsDlgFrame = 0x00400000u,
                          kWsSysMenu = 0x00080000u, kWsThickFrame = 0x00040000u, kWsMinimizeBox = 0x00020000u,
                          kWsMaximizeBox = 0x00010000u, kWsClipChildren = 0x02000000u;
inline constexpr uint32_t kWsExLayered = 0x00080000u, kWsExToolWindow = 0x00000080u;

struct FrameConfig {
  uint8_t layered_transparency = 0;
  uint8_t opaque_window = 0;
  int32_t no_system_frame = 0;
  int32_t no_caption_bar = 0;
  int32_t resizable_frame = 0;
  uint8_t minimize_box = 0;
  uint8_t maximize_box = 0;
  int32_t dock_top = 0, dock_left = 0, dock_bottom = 0, dock_right = 0;
};

struct WindowParams {
  uint32_t style = 0;
  uint32_t ex_style = 0;
  bool layered_available = false;  // the process-wide switch after this decision
};

// `layered_available` is the process-wide switch as initialised (Windows 5 or
// later with at least 15 bits per pixel); the result may clear it.
WindowParams DecideWindowParams(const FrameConfig& c, bool layered_available);

}  // namespace runvex::app
