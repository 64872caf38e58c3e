/*
 * Builds the main window's style bits from the frame configuration, starting from a borderless
 * popup and adding layering, frame, caption, boxes and tool-window flags as the settings ask.
 */
#include "app/window_params.h"

namespace runvex::app {

WindowParams DecideWindowParams(const FrameConfig& c, bool layered_available) {
  WindowParams p;
  // A borderless form to start with.
  p.style = kWsPopup | kWsClipChildren;
  p.layered_available = layered_available && c.layered_transparency != 0 && c.opaque_window == 0;
  if (p.layered_available) p.ex_style |= kWsExLayered;
  // With a system frame but no caption bar, the style is reset to a plain popup, which drops
  // WS_CLIPCHILDREN.
  if (c.no_system_frame == 0 && c.no_caption_bar == 1) p.style = kWsPopup;
  if (c.no_system_frame != 1) {
    p.style |= c.resizable_frame == 1 ? kWsThickFrame : kWsDlgFrame;
    if (c.no_caption_bar != 1) {
      p.style |= kWsCaption;
      if (c.minimize_box) p.style |= kWsMinimizeBox;
      if (c.maximize_box) p.style |= kWsMaximizeBox;
    }
    p.style |= kWsSysMenu;
  }
  // Docking on any edge makes the window a tool window.
  if (c.dock_top == 1 || c.dock_left == 1 || c.dock_bottom == 1 || c.dock_right == 1) p.ex_style |= kWsExToolWindow;
  return p;
}

}  // namespace runvex::app
