/*
 * Connects the window's messages to a windowless control. Remap normalises a message, and
 * OnMessage applies FilterInput's side effects (held keys, menu, refocus), then answers, defers to
 * standard handling, or offers the message to the control, moved into the screen area when needed.
 */
#include "window/input_filter_win.h"

#include "base/engine_ids.h"
#include "flash/shockwave_flash_win.h"

namespace runvex::window {

Message InputFilter::Remap(UINT msg, WPARAM wp, LPARAM lp) const {
  // A negative GetKeyState result, its high bit set, means Alt is down now.
  return RemapInput({msg, wp, lp}, rules_, ::GetKeyState(VK_MENU) < 0);
}

void InputFilter::Refocus(HWND hwnd) {
  if (!control_ || !control_->Windowless()) return;
  LRESULT ignored = 0;
  // Killing focus before SetFocus and setting it after gives the control a full focus cycle,
  // whatever SetFocus itself sends.
  control_->OnWindowMessage(WM_KILLFOCUS, 0, 0, &ignored);
  ::SetFocus(hwnd);
  control_->OnWindowMessage(WM_SETFOCUS, 0, 0, &ignored);
}

std::optional<LRESULT> InputFilter::OnMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (!control_ || !control_->Windowless()) return std::nullopt;
  const InputDecision d = FilterInput({msg, wp, lp}, rules_);
  // The side effects apply before the verdict, so an answered or swallowed key still updates the
  // held-key set.
  if (d.press_key >= 0) held_keys_.Press(static_cast<uint32_t>(d.press_key));
  if (d.release_key >= 0) held_keys_.Release(static_cast<uint32_t>(d.release_key));
  if (d.set_menu) control_->SetMenu(true);
  if (d.post_refocus) ::PostMessageA(hwnd, ids::kMsgRefocus, 0, 0);
  switch (d.verdict) {
    case InputVerdict::kAnswer:
      return d.answer;
    case InputVerdict::kStandard:
      return std::nullopt;
    case InputVerdict::kOffer:
      break;
  }
  Message offered = d.message;
  // In full screen the control's positions count from the screen area's
  // corner; the wheel's position is a screen position already.
  if (screen_area_ && offered.id >= WM_MOUSEFIRST && offered.id <= WM_MOUSELAST && offered.id != WM_MOUSEWHEEL &&
      offered.id != WM_MOUSEHWHEEL) {
    POINT origin{0, 0};
    ::ClientToScreen(hwnd, &origin);
    // The short casts keep negative coordinates. Example: client point (10,20), client origin on
    // screen (300,200) and area corner (0,0) give (310,220).
    const int x = static_cast<short>(LOWORD(offered.lp)) + origin.x - screen_area_->left;
    const int y = static_cast<short>(HIWORD(offered.lp)) + origin.y - screen_area_->top;
    offered.lp = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
  }
  LRESULT result = 0;
  // S_FALSE means the control left the message unhandled, so standard handling runs.
  if (control_->OnWindowMessage(offered.id, offered.wp, offered.lp, &result) == S_FALSE) return std::nullopt;
  // Returning TRUE for a handled WM_SETCURSOR stops the default handler from setting the cursor
  // again.
  if (msg == WM_SETCURSOR) return TRUE;
  return result;
}

}  // namespace runvex::window
