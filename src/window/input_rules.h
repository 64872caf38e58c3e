// What the main window does with a mouse or key message before the movie
// sees it: the right button taken as the left, system keys without Alt
// taken as plain keys, and the user's switches for mouse, keyboard and the
// right-click menu, the Tab key and the clipboard shortcuts.
#pragma once

#include <cstdint>

namespace runvex::window {

// The Windows message numbers these rules speak of.
namespace msg {
inline constexpr uint32_t kActivate = 0x0006, kSetCursor = 0x0020, kNcHitTest = 0x0084;
inline constexpr uint32_t kKeyDown = 0x0100, kKeyUp = 0x0101, kChar = 0x0102, kDeadChar = 0x0103;
inline constexpr uint32_t kSysKeyDown = 0x0104, kSysKeyUp = 0x0105, kSysChar = 0x0106, kSysDeadChar = 0x0107;
inline constexpr uint32_t kLastKey = 0x0108;
inline constexpr uint32_t kCommand = 0x0111;
inline constexpr uint32_t kFirstMouse = 0x0200, kLastMouse = 0x020A;
inline constexpr uint32_t kLButtonDown = 0x0201, kLButtonUp = 0x0202, kLButtonDblClk = 0x0203;
inline constexpr uint32_t kRButtonDown = 0x0204, kRButtonUp = 0x0205, kRButtonDblClk = 0x0206;
inline constexpr uintptr_t kMkLButton = 0x0001, kMkRButton = 0x0002;
inline constexpr uint32_t kHtClient = 1;
}  // namespace msg

// The edit commands a windowless control takes for the clipboard keys.
inline constexpr uint32_t kEditPaste = 0xE125, kEditCut = 0xE123, kEditCopy = 0xE122, kEditSelectAll = 0xE12A;

struct InputRules {
  bool mouse_interaction = true;     // user setting MouseInteraction
  bool keyboard_interaction = true;  // user setting KeyboardInteraction
  bool display_right = true;         // user setting DisplayRight: the control's menu at a right click
  bool right_button_as_left = false; // record field RightButtonAsLeft
  bool block_tab_key = false;        // record field BlockTabKey
  bool custom_cursor = false;        // the payload's cursor is in force
};

struct Message {
  uint32_t id = 0;
  uintptr_t wp = 0;
  intptr_t lp = 0;
  friend bool operator==(const Message&, const Message&) = default;
};

// The message as the window handles it from here on: with the right button
// as the left, right-button messages and key flags become left-button ones;
// with keyboard interaction on, a system key message that is not an
// extended-key prefix (lParam bit 25 clear) keeps its Alt bit (29) while Alt
// is down, and otherwise loses it and becomes its plain twin.
Message RemapInput(Message m, const InputRules& rules, bool alt_down);

enum class InputVerdict {
  kStandard,  // the window's default handling
  kAnswer,    // handled here: answer `answer`, nothing more
  kOffer,     // offered to the windowless control (`message` as changed here)
};

struct InputDecision {
  InputVerdict verdict = InputVerdict::kStandard;
  intptr_t answer = 0;
  Message message;
  bool set_menu = false;       // a right press: the control's Menu property goes on
  bool post_refocus = false;   // an activation: the window refocuses the control
  int press_key = -1;          // the held-key set: a key that went down
  int release_key = -1;        // ... or up
};

// The filter for one message (already remapped) that reaches it.
InputDecision FilterInput(const Message& m, const InputRules& rules);

}  // namespace runvex::window
