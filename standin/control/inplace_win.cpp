// In-place activation (windowless with the host's IOleInPlaceSiteWindowless
// in Transparent mode, a child window of its own otherwise), repaint
// requests, window messages and the right-click menu.
#include <windowsx.h>

#include "standin/player/context_menu.h"
#include "standin/control/flash_control_win.h"
#include "standin/control/module_win.h"
#include "standin/control/popup_menu_win.h"
#include "standin/player/render_plan.h"
#include "standin/control/text_win.h"

namespace runvex::standin {
namespace {

// Window class name of the child window the control creates when it is not windowless;
// RegisterChildClass registers it and Activate creates windows of it.
constexpr wchar_t kChildWindowClass[] = L"MacromediaFlashPlayerActiveX";

// The function-local static runs the registration lambda once per process, on the first call, so
// later activations reuse the class. The window procedure captured on that first call is the one
// the class keeps. A failed registration is not tried again, and the atom is kept only to force
// that one-time run.
void RegisterChildClass(WNDPROC proc) {
  static const ATOM atom = [proc] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // CS_DBLCLKS makes the window receive double-click messages, which fall in the mouse range
    // that HandleMessage claims.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = ModuleHandle();
    wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kChildWindowClass;
    return ::RegisterClassExW(&wc);
  }();
  (void)atom;
}

// These two ranges decide, in ChildWindowProc and HandleMessage, which input messages the control
// claims.
bool IsMouseMessage(UINT msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST; }
bool IsKeyMessage(UINT msg) { return msg >= WM_KEYFIRST && msg <= WM_KEYLAST; }

}  // namespace

// The compare ignores case, so "transparent" in wmode_ also selects windowless activation and
// leaves the background to the host.
bool FlashControl::IsTransparent() const { return _wcsicmp(wmode_.c_str(), L"Transparent") == 0; }

// The first call performs in-place activation. Later calls, with inplace_active_ already set, skip
// to optional UI activation and a repaint, so calling it repeatedly does no harm.
HRESULT FlashControl::Activate(IOleClientSite* site, bool ui_activate) {
  if (!inplace_active_) {
    if (!site) return E_UNEXPECTED;
    win::ComPtr<IOleInPlaceSite> inplace;
    if (FAILED(site->QueryInterface(IID_IOleInPlaceSite, inplace.PutVoid()))) return E_NOINTERFACE;
    bool windowless = false;
    win::ComPtr<IOleInPlaceSiteWindowless> wl;
    // Windowless activation needs all three: Transparent mode, a site offering
    // IOleInPlaceSiteWindowless, and an exact S_OK from CanWindowlessActivate. An S_FALSE falls
    // through to the windowed path.
    if (IsTransparent() && SUCCEEDED(site->QueryInterface(IID_IOleInPlaceSiteWindowless, wl.PutVoid())) &&
        wl->CanWindowlessActivate() == S_OK) {
      BOOL no_redraw = FALSE;
      // A failure here returns before any member changes, so the control stays inactive and a
      // later call can try again.
      if (FAILED(wl->OnInPlaceActivateEx(&no_redraw, ACTIVATE_WINDOWLESS))) return E_FAIL;
      windowless = true;
    } else {
      if (inplace->CanInPlaceActivate() != S_OK) return E_FAIL;
      win::ComPtr<IOleInPlaceSiteEx> ex;
      BOOL no_redraw = FALSE;
      // The Ex notification, with no flags, is preferred when the site supports it; otherwise the
      // plain OnInPlaceActivate is used.
      const HRESULT hr = SUCCEEDED(inplace->QueryInterface(IID_IOleInPlaceSiteEx, ex.PutVoid()))
                             ? ex->OnInPlaceActivateEx(&no_redraw, 0)
                             : inplace->OnInPlaceActivate();
      if (FAILED(hr)) return hr;
    }
    HWND host = nullptr;
    // If GetWindow fails, host stays null. Then no child window is created below, and menus get no
    // owner window.
    inplace->GetWindow(&host);
    win::ComPtr<IOleInPlaceFrame> frame;
    win::ComPtr<IOleInPlaceUIWindow> doc;
    RECT pos{}, clip{};
    OLEINPLACEFRAMEINFO info{};
    info.cb = sizeof info;
    // If GetWindowContext fails, pos_rect_ keeps its earlier value, and that value sizes the child
    // window.
    if (SUCCEEDED(inplace->GetWindowContext(frame.Put(), doc.Put(), &pos, &clip, &info))) pos_rect_ = pos;
    inplace_site_ = inplace;
    windowless_site_ = windowless ? wl : win::ComPtr<IOleInPlaceSiteWindowless>();
    windowless_ = windowless;
    host_window_ = host;
    inplace_active_ = true;
    if (!windowless_ && host_window_) {
      RegisterChildClass(&FlashControl::ChildWindowProc);
      // The window takes its place from pos_rect_ in the host's client area. For example,
      // (10,20)-(410,320) gives a 400 by 300 window at 10,20.
      window_ = ::CreateWindowExW(0, kChildWindowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                                  pos_rect_.left, pos_rect_.top, pos_rect_.right - pos_rect_.left,
                                  pos_rect_.bottom - pos_rect_.top, host_window_, nullptr, ModuleHandle(), nullptr);
      // Until this pointer is stored, ChildWindowProc sees zero user data. Messages sent during
      // CreateWindowExW therefore go to DefWindowProc.
      if (window_) ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    log_.Write("activate", {{"windowless", windowless_},
                            {"window", window_ != nullptr},
                            {"rect", {pos_rect_.left, pos_rect_.top, pos_rect_.right, pos_rect_.bottom}}});
  }
  // UI activation happens once, until UIDeactivate clears ui_active_. It needs a stored site, so
  // on a repeated call it can still run after an earlier in-place activation.
  if (ui_activate && !ui_active_ && inplace_site_) {
    ui_active_ = true;
    inplace_site_->OnUIActivate();
  }
  // Runs on every call, including when the control was already active.
  Repaint();
  return S_OK;
}

// Undoes Activate in order: UI state first, then the window, then the stored site pointers, and
// only then the notification to the site. Returns S_OK at once when the control is not active.
STDMETHODIMP FlashControl::InPlaceDeactivate() {
  if (!inplace_active_) return S_OK;
  UIDeactivate();
  inplace_active_ = false;
  if (window_) {
    const HWND w = window_;
    // window_ is cleared and the user data zeroed before DestroyWindow, so messages sent during
    // destruction go to DefWindowProc instead of this object.
    window_ = nullptr;
    ::SetWindowLongPtrW(w, GWLP_USERDATA, 0);
    ::DestroyWindow(w);
  }
  // The local reference keeps the site usable for the notification after the members are reset.
  auto site = inplace_site_;
  // Captured before the reset so that the log records the mode that was active.
  const bool was_windowless = windowless_;
  inplace_site_.Reset();
  windowless_site_.Reset();
  windowless_ = false;
  if (site) {
    win::ComPtr<IOleInPlaceSiteEx> ex;
    // The Ex form is preferred when the site has it; TRUE is passed as its no-redraw flag.
    if (SUCCEEDED(site->QueryInterface(IID_IOleInPlaceSiteEx, ex.PutVoid()))) ex->OnInPlaceDeactivateEx(TRUE);
    else site->OnInPlaceDeactivate();
  }
  log_.Write("deactivate", {{"windowless", was_windowless}});
  return S_OK;
}

// The site hears OnUIDeactivate only on the change from UI-active, so repeated calls do nothing.
STDMETHODIMP FlashControl::UIDeactivate() {
  if (!ui_active_) return S_OK;
  ui_active_ = false;
  if (inplace_site_) inplace_site_->OnUIDeactivate(FALSE);
  return S_OK;
}

// The clip rectangle is ignored. A windowless control has no window to move; it draws at the
// stored pos_rect_.
STDMETHODIMP FlashControl::SetObjectRects(LPCRECT pos, LPCRECT) {
  if (!pos) return E_POINTER;
  pos_rect_ = *pos;
  if (window_)
    ::MoveWindow(window_, pos->left, pos->top, pos->right - pos->left, pos->bottom - pos->top, TRUE);
  Repaint();
  return S_OK;
}

// In windowless mode window_ is null, so the method stores null and answers E_FAIL.
STDMETHODIMP FlashControl::GetWindow(HWND* hwnd) {
  if (!hwnd) return E_POINTER;
  *hwnd = window_;
  return window_ ? S_OK : E_FAIL;
}

STDMETHODIMP FlashControl::GetDropTarget(IDropTarget** target) {
  if (target) *target = nullptr;
  return E_NOTIMPL;
}

// The host's windowless message path. A null result pointer is replaced by a local, so
// HandleMessage can always write through it.
STDMETHODIMP FlashControl::OnWindowMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  LRESULT ignored = 0;
  return HandleMessage(msg, wp, lp, result ? result : &ignored);
}

// Used after every change of place, zoom or activation to force a full redraw.
void FlashControl::Repaint() {
  shown_.reset();
  InvalidateWhole();
}

void FlashControl::InvalidateWhole() {
  // While not in-place active there is no window or site to invalidate. The advise sink from
  // SetAdvise, if any, is told instead that the content view changed (lindex -1 covers all of it).
  if (!inplace_active_) {
    if (view_sink_) view_sink_->OnViewChange(DVASPECT_CONTENT, -1);
    return;
  }
  // Windowless invalidation goes through the site because the control owns no window; FALSE asks
  // for no background erase.
  if (windowless_ && windowless_site_) windowless_site_->InvalidateRect(nullptr, FALSE);
  else if (window_) ::InvalidateRect(window_, nullptr, FALSE);
}

// The child window's client rectangle starts at 0,0, whereas pos_rect_ is in the host window's
// coordinates. HandleMessage converts the cursor point into the matching space.
RECT FlashControl::StageRect() const {
  if (window_) {
    RECT r{};
    ::GetClientRect(window_, &r);
    return r;
  }
  return pos_rect_;
}

ViewTransform FlashControl::ViewFor(const RECT& bounds) const {
  const Movie* m = player_.movie();
  // The view is the zoomed view when there is one, otherwise the movie's whole frame, otherwise a
  // default ZoomView when no movie is loaded.
  const ZoomView view = zoom_ ? *zoom_ : m ? ZoomView::Of(m->frame_rect) : ZoomView{};
  return ComputeView(view, {bounds.left, bounds.top, bounds.right, bounds.bottom}, scale_mode_);
}

// A percent of zero or less goes back to the whole frame; the Show All command passes 0. Otherwise
// ZoomBy derives a new view from the current one and the frame rectangle. The menu passes 50 and
// 200.
void FlashControl::Zoom(int percent) {
  const Movie* m = player_.movie();
  if (!m) return;
  if (percent <= 0) zoom_.reset();
  else zoom_ = ZoomBy(zoom_ ? *zoom_ : ZoomView::Of(m->frame_rect), percent, m->frame_rect);
  Repaint();
}

// Answers S_OK for messages the control takes and S_FALSE for those the host should handle. Each
// message is logged with that decision first; only cursor, right-button-up and command messages
// then have an effect.
HRESULT FlashControl::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  *result = 0;
  nlohmann::ordered_json entry = {{"msg", msg}, {"wparam", static_cast<uint32_t>(wp)},
                                  {"lparam", static_cast<int32_t>(lp)}};
  HRESULT hr = S_FALSE;
  if (IsKeyMessage(msg)) {
    // What the key state functions tell the control while it handles the key.
    nlohmann::ordered_json keys = nlohmann::ordered_json::object();
    // For key-down and key-up messages, the low byte of wParam is the virtual key. That key's
    // state and the three modifiers' states are logged under their numeric codes; Shift, for
    // example, appears as "16".
    const int vk[] = {static_cast<int>(wp & 0xFF), VK_SHIFT, VK_CONTROL, VK_MENU};
    for (int k : vk) keys[std::to_string(k)] = static_cast<int>(::GetKeyState(k));
    entry["keys"] = std::move(keys);
    // Alt combinations are the host's: its menus and its close key.
    const bool system_key = msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP || msg == WM_SYSCHAR || msg == WM_SYSDEADCHAR;
    // Non-system key messages are claimed. Alt combinations are returned, so ChildWindowProc hands
    // them to DefWindowProc.
    hr = system_key ? S_FALSE : S_OK;
  } else if (IsMouseMessage(msg)) {
    entry["x"] = GET_X_LPARAM(lp);
    entry["y"] = GET_Y_LPARAM(lp);
    hr = S_OK;
  } else if (msg == WM_SETCURSOR || msg == WM_COMMAND) {
    // WM_COMMAND is claimed here provisionally; below it is given back as S_FALSE for ids that are
    // not on the control's menu.
    hr = S_OK;
  }
  entry["taken"] = hr == S_OK;
  log_.Write("message", std::move(entry));

  if (msg == WM_SETCURSOR) {
    POINT pt{};
    ::GetCursorPos(&pt);
    // The point has to be in the same space as StageRect: child-window client coordinates when
    // there is a window, otherwise host client coordinates, where pos_rect_ lives.
    if (window_) ::ScreenToClient(window_, &pt);
    else if (host_window_) ::ScreenToClient(host_window_, &pt);
    // Adding 0.5 hit-tests the centre of the pixel under the cursor.
    const DisplayObject* o = ObjectAt(player_, ViewFor(StageRect()), pt.x + 0.5, pt.y + 0.5);
    // The hand cursor is shown only over an object whose name begins with "btn". compare(0, 3,
    // ...) also works for names shorter than three characters.
    const bool hand = o && o->name.compare(0, 3, "btn") == 0;
    ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(hand ? IDC_HAND : IDC_ARROW)));
    log_.Write("cursor", {{"cursor", hand ? "hand" : "arrow"}, {"x", pt.x}, {"y", pt.y}});
    *result = TRUE;
  } else if (msg == WM_RBUTTONUP) {
    // The position is in client coordinates of the window that received the message;
    // ShowContextMenu converts it to screen coordinates.
    ShowContextMenu({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
  } else if (msg == WM_COMMAND) {
    const uint32_t id = LOWORD(wp);
    if (IsMenuCommand(id)) DoMenuCommand(id);
    else hr = S_FALSE;
  }
  return hr;
}

// Collects the player's and control's state into a MenuState for the menu builder. Then it shows
// the popup modally and acts on the chosen id.
void FlashControl::ShowContextMenu(POINT client) {
  MenuState state;
  state.full = menu_;
  state.playing = player_.playing();
  state.loop = player_.loop();
  state.zoomed = zoom_.has_value();
  state.quality = Utf8(quality_);
  state.major_version = version_.major;
  POINT screen = client;
  const HWND origin = window_ ? window_ : host_window_;
  // With neither window present, the client point is used unchanged as the screen position.
  if (origin) ::ClientToScreen(origin, &screen);
  // The extra reference keeps the object alive through the modal menu loop and the command that
  // follows, in case the host releases the control meanwhile.
  AddRef();
  const uint32_t id = ShowPopupMenu(host_window_, screen, BuildContextMenu(state), log_);
  log_.Write("menu_chosen", {{"id", id}});
  // Ids on the control's menu are handled here. Any other nonzero id is posted to the host window
  // as WM_COMMAND. An id of 0 means the menu was dismissed.
  if (id && IsMenuCommand(id)) DoMenuCommand(id);
  else if (id && host_window_) ::PostMessageW(host_window_, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  Release();
}

// The quality commands only change quality_ and request no repaint, so the new quality shows on
// the next draw.
void FlashControl::DoMenuCommand(uint32_t id) {
  switch (id) {
    case menu_id::kZoomIn: Zoom(50); break;
    case menu_id::kZoomOut: Zoom(200); break;
    case menu_id::kShowAll: Zoom(0); break;
    case menu_id::kQualityLow: quality_ = L"Low"; break;
    case menu_id::kQualityMedium: quality_ = L"Medium"; break;
    case menu_id::kQualityHigh: quality_ = L"High"; break;
    case menu_id::kPlay:
      if (player_.playing()) player_.Stop();
      else player_.Play();
      break;
    case menu_id::kLoop: player_.SetLoop(!player_.loop()); break;
    case menu_id::kRewind: player_.Rewind(); break;
    case menu_id::kForward: player_.Forward(); break;
    case menu_id::kBack: player_.Back(); break;
    default: break;  // Settings and About show nothing
  }
}

// Paints through Draw, reports the background as already erased, and forwards input, cursor and
// command messages to HandleMessage. Anything not answered with S_OK goes to DefWindowProc, as
// does every message before GWLP_USERDATA is set.
LRESULT CALLBACK FlashControl::ChildWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<FlashControl*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return ::DefWindowProcW(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC dc = ::BeginPaint(hwnd, &ps);
      RECT client{};
      ::GetClientRect(hwnd, &client);
      RECTL bounds{client.left, client.top, client.right, client.bottom};
      // Draw gets the client rectangle as bounds, so the movie fills the child window whatever
      // pos_rect_ says.
      self->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0);
      ::EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Returning nonzero tells Windows the background is erased, so it does not fill it before
      // WM_PAINT.
      return 1;
    default:
      break;
  }
  if (IsMouseMessage(msg) || IsKeyMessage(msg) || msg == WM_SETCURSOR || msg == WM_COMMAND) {
    LRESULT result = 0;
    // WM_SETCURSOR over a non-client part such as a border keeps the default cursor handling.
    if (msg == WM_SETCURSOR && LOWORD(lp) != HTCLIENT) return ::DefWindowProcW(hwnd, msg, wp, lp);
    if (self->HandleMessage(msg, wp, lp, &result) == S_OK) return result;
  }
  return ::DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace runvex::standin
