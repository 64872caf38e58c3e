/*
 * Implements the container's COM site for the Flash control. QueryInterface hands out one object
 * as client site, windowless in-place site and frame, and every window, rectangle and repaint
 * request is answered through the SiteHost. Activation records whether the control went
 * windowless. Capture, focus and the single device context are tracked here so that the control's
 * queries report what it last set.
 */
#include "flash/flash_site_win.h"

namespace runvex::flash {

STDMETHODIMP FlashSite::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Each interface is cast from its matching base so the pointer carries that base's vtable, and
  // IUnknown always yields the IOleClientSite pointer so identity comparisons agree.
  if (riid == IID_IUnknown || riid == IID_IOleClientSite) *out = static_cast<IOleClientSite*>(this);
  else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite || riid == IID_IOleInPlaceSiteEx ||
           riid == IID_IOleInPlaceSiteWindowless)
    *out = static_cast<IOleInPlaceSiteWindowless*>(this);
  else if (riid == IID_IOleInPlaceUIWindow || riid == IID_IOleInPlaceFrame)
    *out = static_cast<IOleInPlaceFrame*>(this);
  if (!*out) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) FlashSite::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&refs_)); }

STDMETHODIMP_(ULONG) FlashSite::Release() {
  const LONG n = ::InterlockedDecrement(&refs_);
  // The destructor is private, so the last Release is the only way this object is destroyed.
  if (n == 0) delete this;
  return static_cast<ULONG>(n);
}

STDMETHODIMP FlashSite::GetWindow(HWND* hwnd) {
  if (!hwnd) return E_POINTER;
  *hwnd = host_.SiteWindow();
  return *hwnd ? S_OK : E_FAIL;
}

STDMETHODIMP FlashSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT pos,
                                         LPRECT clip, LPOLEINPLACEFRAMEINFO info) {
  if (!frame || !doc || !pos || !clip || !info) return E_POINTER;
  *frame = static_cast<IOleInPlaceFrame*>(this);
  // The caller releases the frame it receives, so that reference is counted here; doc stays null
  // because there is no separate document window.
  AddRef();
  *doc = nullptr;
  *pos = host_.SiteRect();
  ::GetClientRect(host_.SiteWindow(), clip);
  info->fMDIApp = FALSE;
  info->hwndFrame = host_.SiteWindow();
  info->haccel = nullptr;
  info->cAccelEntries = 0;
  return S_OK;
}

STDMETHODIMP FlashSite::OnInPlaceActivateEx(BOOL* no_redraw, DWORD flags) {
  windowless_ = (flags & ACTIVATE_WINDOWLESS) != 0;
  if (no_redraw) *no_redraw = FALSE;
  return S_OK;
}

STDMETHODIMP FlashSite::SetCapture(BOOL capture) {
  capture_ = capture != FALSE;
  // Capture is released only when the site window still holds it, so another window's capture is
  // left alone.
  if (capture_) ::SetCapture(host_.SiteWindow());
  else if (::GetCapture() == host_.SiteWindow()) ::ReleaseCapture();
  return S_OK;
}

STDMETHODIMP FlashSite::SetFocus(BOOL focus) {
  focus_ = focus != FALSE;
  if (focus_) ::SetFocus(host_.SiteWindow());
  return S_OK;
}

STDMETHODIMP FlashSite::GetDC(LPCRECT, DWORD, HDC* dc) {
  if (!dc) return E_POINTER;
  if (dc_) return E_FAIL;  // one at a time
  dc_.emplace(host_.SiteWindow());
  // A device context that could not be obtained is dropped, so a later GetDC can try again instead
  // of failing as already handed out.
  if (!*dc_) dc_.reset();
  *dc = dc_ ? dc_->Get() : nullptr;
  return dc_ ? S_OK : E_FAIL;
}

STDMETHODIMP FlashSite::ReleaseDC(HDC dc) {
  // Only the device context handed out by GetDC is accepted back.
  if (!dc || !dc_ || dc != dc_->Get()) return E_INVALIDARG;
  dc_.reset();
  return S_OK;
}

STDMETHODIMP FlashSite::InvalidateRect(LPCRECT rect, BOOL) {
  host_.SiteInvalidate(rect);
  return S_OK;
}

STDMETHODIMP FlashSite::InvalidateRgn(HRGN rgn, BOOL) {
  RECT box;
  // A region is reduced to its bounding box; a null, empty or failing region passes a null
  // rectangle instead.
  if (rgn && ::GetRgnBox(rgn, &box) != NULLREGION) host_.SiteInvalidate(&box);
  else host_.SiteInvalidate(nullptr);
  return S_OK;
}

STDMETHODIMP FlashSite::OnDefWindowMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  if (!result) return E_POINTER;
  *result = ::DefWindowProcA(host_.SiteWindow(), msg, wp, lp);
  return S_OK;
}

}  // namespace runvex::flash
