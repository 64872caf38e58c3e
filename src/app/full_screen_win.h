// Full screen: the main window stretched over its monitor without caption or
// frame, the display switched to the mode FullScreenDepth asks for when it
// asks for one. Entering saves the window's bounds, style, state and frame;
// leaving puts them back together with the display's mode. The movie's
// commands, message 1144, the maximise and restore toggles, the close
// sequence and the destroy handler all go through Set or End.
// While full screen is on, the window gives the movie a mouse move whenever
// the cursor moves (at every timer message) or the window moves.
// A run that ends while the display mode is switched leaves a mark in the
// user's settings key; the next start of the program switches the display
// back unless that run still goes on.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>

#include "desktop/display_mode.h"
#include "window/window_part_win.h"

namespace runvex::app {

class TfrmMain;

class FullScreen final : public window::WindowPart {
 public:
  explicit FullScreen(TfrmMain& w);
  ~FullScreen() override;
  FullScreen(const FullScreen&) = delete;
  FullScreen& operator=(const FullScreen&) = delete;

  // The one way in and out. While AlwaysFullScreen is set every request
  // counts as on; a request for the current state does nothing.
  void Set(bool on);
  // Leaves full screen whatever AlwaysFullScreen says: the end of the run.
  void End();
  // The window's style, bounds and mode change: its size changes are not
  // the movie area's to follow meanwhile.
  bool switching() const { return switching_; }
  // The display whose mode full screen switches (the system's unless a test
  // gives another).
  void SetDisplay(std::unique_ptr<desktop::Display> display) { display_ = std::move(display); }
  // At start: a display mode left switched by an earlier run of this
  // program that ended without switching it back goes back to the
  // desktop's, unless that run still goes on.
  void RestoreLeftoverMode();

  // Message 1144, the timer messages and WM_MOVE in full screen, the menu
  // loop, the mouse position, and the postponed full-screen start.
  std::optional<LRESULT> OnMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  struct Saved {
    RECT bounds{};
    LONG style = 0;
    bool maximized = false;
    bool frame_active = false;
  };

  void Enter();
  void Leave();
  // The switch FullScreenDepth asks for; the mode set, or nothing.
  std::optional<desktop::DisplayMode> SwitchMode();
  void RestoreMode();
  // The control sees a mouse move at the cursor when it moved since the
  // last timer message.
  void FollowCursor();

  TfrmMain& w_;
  std::unique_ptr<desktop::Display> display_;
  Saved saved_;
  bool mode_changed_ = false;
  bool switching_ = false;
  bool menu_open_ = false;
  std::optional<POINT> last_mouse_;  // the last mouse message's position
};

}  // namespace runvex::app
