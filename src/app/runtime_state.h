// What changes while the movie runs: the switches and values that start from
// the configuration record and that movie commands change afterwards, and the
// state the commands keep for other parts of the engine (movement,
// notifications, the full-screen mode, the programmed move). The
// configuration record itself is read-only after start-up.
#pragma once

#include <cstdint>
#include <string>

#include "base/geometry.h"
#include "commands/command_host.h"
#include "payload/config_record.h"

namespace runvex::app {

struct RuntimeState {
  // Taken from the configuration record at start, then changed by commands.
  int32_t drag_window = 0;
  int32_t movement = 0;
  int32_t on_top_bounce = 0;
  int32_t bounce_speed = 0;
  int32_t follow_speed = 0;
  int32_t full_screen_depth = 0;  // the display-mode code
  int32_t always_full_screen = 0;
  int32_t opaque_window = 0;
  int32_t always_at_bottom = 0;
  int32_t keep_aspect_ratio = 0;  // off while the window docks at an edge
  // Set while full screen waits for the window to show (AlwaysFullScreen,
  // or the movie asked before the window was shown): it enters full screen
  // once the window is visible and not minimised.
  bool full_screen_restore_pending = false;

  // Kept by the commands.
  int32_t bounce_step_x = 0, bounce_step_y = 0;
  bool movement_disabled = false;
  bool close_enabled = true;
  bool full_screen = false;  // the window is in full screen
  // The zoom of the window's own menu: steps in, and whether 100% was chosen.
  int32_t zoom_level = 0;
  bool zoom_100 = false;
  // The program is minimised (to the taskbar or the tray).
  bool minimized = false;
  // A double click on the tray icon was seen; the button-up that ends it
  // opens no menu.
  bool tray_double_click_seen = false;
  int32_t full_screen_width = 0, full_screen_height = 0, full_screen_mode_depth = 0;
  int32_t drag_key = 0, resize_key = 0, dock_key = 0, move_key = 0, menu_key = 0;
  std::wstring drag_variable, dock_variable, width_variable, height_variable;
  std::wstring move_horizontal_variable, move_vertical_variable, menu_variable;
  std::wstring bounds_target, bounds_function, bounds_argument;
  bool joystick1_disabled = false, joystick2_disabled = false;
  commands::ProgrammedMove move;

  // Placement and the end of the run. The maximised start comes from the
  // record unless a remembered placement says otherwise; the docking edge
  // (0 left, 1 top, 2 right, 3 bottom, 5 floating) and the floating
  // rectangle are saved with the placement. Closing, once begun, is never
  // undone.
  int32_t start_maximized = 0;
  int32_t dock_edge = 5;
  Rect floating_rect;
  bool closing = false;

  static RuntimeState FromConfig(const payload::ConfigRecord& config) {
    RuntimeState s;
    s.drag_window = config.DragWindow();
    s.movement = config.Movement();
    s.on_top_bounce = config.OnTopBounce();
    s.bounce_speed = config.BounceSpeed();
    s.follow_speed = config.FollowSpeed();
    s.full_screen_depth = config.FullScreenDepth();
    s.always_full_screen = config.AlwaysFullScreen();
    s.opaque_window = config.OpaqueWindow();
    s.always_at_bottom = config.AlwaysAtBottom();
    s.keep_aspect_ratio = config.KeepAspectRatio();
    s.start_maximized = config.StartMaximized();
    return s;
  }
};

}  // namespace runvex::app
