// A part of the main window that takes some of its messages: painting, input,
// the caption controls, the tray icon. The window procedure offers a message
// to its parts in a fixed order; a part that declines lets the next one, and
// finally the default handling, have it.
#pragma once

#include <windows.h>

#include <optional>

namespace runvex::window {

class WindowPart {
 public:
  virtual ~WindowPart() = default;
  // The message's result when this part handled it; nothing to pass it on.
  virtual std::optional<LRESULT> OnMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) = 0;
};

}  // namespace runvex::window
