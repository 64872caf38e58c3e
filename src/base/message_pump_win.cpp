/*
 * Drains the thread's queue without blocking, translating and dispatching each message, and
 * reposts a quit message so the outer loop still ends.
 */
#include "base/message_pump_win.h"

#include <windows.h>

namespace runvex::win {

bool ProcessPendingMessages() {
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  return true;
}

}  // namespace runvex::win
