// The main window's input: every key and mouse message passes here. Key-down
// and key-up keep the held-key set that the control's GetKeyState reads, and
// a windowless control receives the mouse and key messages it takes.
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

  std::optional<LRESULT> OnMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  flash::TShockwaveFlash* control_ = nullptr;
  HeldKeys held_keys_;
};

}  // namespace runvex::window
