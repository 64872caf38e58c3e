/*
 * Remaps one window message and decides who handles it. RemapInput runs first: it turns
 * right-button messages into left-button ones and, with keyboard interaction on, system keys
 * pressed without Alt into plain keys. FilterInput then takes the remapped message and picks a
 * verdict: the window's default handling, an answer given here, or an offer to the control,
 * possibly as an edit command. It also flags menu, refocus and held-key side effects.
 */
#include "window/input_rules.h"

namespace runvex::window {
namespace {

bool IsMouse(uint32_t id) { return id >= msg::kFirstMouse && id <= msg::kLastMouse; }
bool IsKey(uint32_t id) { return id >= msg::kKeyDown && id <= msg::kLastKey; }

}  // namespace

Message RemapInput(Message m, const InputRules& rules, bool alt_down) {
  if (rules.right_button_as_left && IsMouse(m.id)) {
    // Swaps only the right-button flag in wParam: 0x0002 becomes 0x0001, and 0x0003 stays 0x0003.
    if (m.wp & msg::kMkRButton) m.wp = (m.wp & ~msg::kMkRButton) | msg::kMkLButton;
    switch (m.id) {
      case msg::kRButtonDown: m.id = msg::kLButtonDown; break;
      case msg::kRButtonUp: m.id = msg::kLButtonUp; break;
      case msg::kRButtonDblClk: m.id = msg::kLButtonDblClk; break;
      default: break;
    }
  }
  const bool system_key = m.id == msg::kSysKeyDown || m.id == msg::kSysKeyUp || m.id == msg::kSysChar ||
                          m.id == msg::kSysDeadChar;
  constexpr intptr_t kExtendedPrefix = intptr_t{1} << 25, kAltBit = intptr_t{1} << 29;
  if (rules.keyboard_interaction && system_key && (m.lp & kExtendedPrefix) == 0) {
    if (alt_down) {
      m.lp |= kAltBit;
    } else {
      m.lp &= ~kAltBit;
      // The sys range sits 4 above the plain one, so 0x0104→0x0100, 0x0105→0x0101, 0x0106→0x0102
      // and 0x0107→0x0103.
      m.id -= msg::kSysKeyDown - msg::kKeyDown;  // WM_SYSKEYDOWN -> WM_KEYDOWN and so on
    }
  }
  return m;
}

InputDecision FilterInput(const Message& in, const InputRules& rules) {
  InputDecision d;
  d.message = in;
  const uint32_t id = in.id;
  // Right presses without the control's menu, hit tests and cursor questions
  // outside the client area (or under the payload's cursor) are the window's.
  if (!rules.display_right && (id == msg::kRButtonDown || id == msg::kRButtonUp)) return d;
  if (id == msg::kNcHitTest) return d;
  // The low word of lParam is the hit-test code, and only client-area hits without the custom
  // cursor go on.
  if (id == msg::kSetCursor && ((static_cast<uintptr_t>(in.lp) & 0xFFFF) != msg::kHtClient || rules.custom_cursor))
    return d;

  if (IsMouse(id) && !rules.mouse_interaction) {
    d.verdict = InputVerdict::kAnswer;  // dropped without a word
    return d;
  }
  if (id == msg::kRButtonDown) d.set_menu = true;
  if (id == msg::kActivate && (in.wp & 0xFFFF) != 0) d.post_refocus = true;
  if (IsKey(id)) {
    if (!rules.keyboard_interaction) {
      d.verdict = InputVerdict::kAnswer;
      d.answer = 1;
      return d;
    }
    if (id == msg::kKeyDown && in.wp < 256) d.press_key = static_cast<int>(in.wp);
    if (id == msg::kKeyUp && in.wp < 256) d.release_key = static_cast<int>(in.wp);
    // Runs after the press or release is recorded, so a blocked Tab still updates the held-key
    // set.
    if (in.wp == 0 || (in.wp == 9 && rules.block_tab_key)) {
      d.verdict = InputVerdict::kAnswer;
      d.answer = 1;
      return d;
    }
  }
  if (id == msg::kChar) {
    uint32_t command = 0;
    switch (in.wp) {
      // The Ctrl+V, Ctrl+X, Ctrl+C and Ctrl+A control characters.
      case 22: command = kEditPaste; break;
      case 24: command = kEditCut; break;
      case 3: command = kEditCopy; break;
      case 1: command = kEditSelectAll; break;
      default: break;
    }
    if (command) d.message = {msg::kCommand, command, 0};
  }
  // Checks the changed message, so a character turned into a command is offered.
  const bool offered = IsMouse(id) || IsKey(id) || id == msg::kSetCursor || d.message.id == msg::kCommand;
  d.verdict = offered ? InputVerdict::kOffer : InputVerdict::kStandard;
  return d;
}

}  // namespace runvex::window
