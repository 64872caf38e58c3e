// The main window's input: every key and mouse message passes here. Key-down
// and key-up keep the held-key set that the control's GetKeyState reads, and
// a windowless control receives the mouse and key messages it takes.
// In full screen the control lives in the whole screen area even while the
// window shows only part of it: mouse positions are moved by the window's
// offset inside the screen area before the control sees them.
#pragma once

#include <windows.h>

#include <optional>

#include "window/held_keys.h"
#include "window/window_part_win.h"

namespace runvex::flash {
class TShockwaveFlash;
}

namespace runvex::window {

class InputFilter final : public WindowPart {
 public:
  void SetControl(flash::TShockwaveFlash* control) { control_ = control; }
  const HeldKeys& held_keys() const { return held_keys_; }
  // The screen area the control lives in while the window is in full
  // screen; nothing otherwise.
  void SetScreenArea(std::optional<RECT> area) { screen_area_ = area; }

  std::optional<LRESULT> OnMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  flash::TShockwaveFlash* control_ = nullptr;
  HeldKeys held_keys_;
  std::optional<RECT> screen_area_;
};

}  // namespace runvex::window
