// The main window's input: every mouse and key message passes here on its
// way to a windowless control. The user's switches drop mouse or key input,
// the right press may open the control's menu, key-down and key-up keep the
// held-key set that the control's GetKeyState reads, Tab and key code 0 can
// be swallowed, the clipboard keys become edit commands, and what remains is
// offered to the control.
// In full screen the control lives in the whole screen area even while the
// window shows only part of it: mouse positions are moved by the window's
// offset inside the screen area before the control sees them.
#pragma once

#include <windows.h>

#include <optional>

#include "window/held_keys.h"
#include "window/input_rules.h"
#include "window/window_part_win.h"

namespace runvex::flash {
class TShockwaveFlash;
}

namespace runvex::window {

class InputFilter final : public WindowPart {
 public:
  void SetControl(flash::TShockwaveFlash* control) { control_ = control; }
  // The switches in force; set at start and whenever the user settings change.
  void SetRules(const InputRules& rules) { rules_ = rules; }
  const InputRules& rules() const { return rules_; }
  const HeldKeys& held_keys() const { return held_keys_; }
  // The screen area the control lives in while the window is in full
  // screen; nothing otherwise.
  void SetScreenArea(std::optional<RECT> area) { screen_area_ = area; }

  // The message as the window handles it (right button as left, system
  // keys without Alt as plain keys); the window remaps before any handling.
  Message Remap(UINT msg, WPARAM wp, LPARAM lp) const;
  // The control takes the keyboard again (after an activation).
  void Refocus(HWND hwnd);

  std::optional<LRESULT> OnMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  flash::TShockwaveFlash* control_ = nullptr;
  InputRules rules_;
  HeldKeys held_keys_;
  std::optional<RECT> screen_area_;
};

}  // namespace runvex::window
