#include "window/input_filter_win.h"

#include "flash/shockwave_flash_win.h"

namespace runvex::window {

std::optional<LRESULT> InputFilter::OnMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_KEYDOWN && wp < 256) held_keys_.Press(static_cast<uint32_t>(wp));
  if (msg == WM_KEYUP && wp < 256) held_keys_.Release(static_cast<uint32_t>(wp));
  const bool input = (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || (msg >= WM_KEYFIRST && msg <= WM_KEYLAST);
  if (!input || !control_ || !control_->Windowless()) return std::nullopt;
  // The wheel's position is a screen position already.
  if (screen_area_ && msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL && msg != WM_MOUSEHWHEEL) {
    POINT origin{0, 0};
    ::ClientToScreen(hwnd, &origin);
    const int x = static_cast<short>(LOWORD(lp)) + origin.x - screen_area_->left;
    const int y = static_cast<short>(HIWORD(lp)) + origin.y - screen_area_->top;
    lp = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
  }
  LRESULT result = 0;
  if (control_->OnWindowMessage(msg, wp, lp, &result) != S_FALSE) return result;
  return std::nullopt;
}

}  // namespace runvex::window
