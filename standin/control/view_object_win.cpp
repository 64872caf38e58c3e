// IViewObjectEx: drawing the movie into a DC the host gives (also OleDraw).
#include "standin/control/flash_control_win.h"
#include "standin/control/gdi_renderer_win.h"
#include "standin/player/render_plan.h"

namespace runvex::standin {

// Draws the current frame into the host's DC. The target device, information DC, window bounds and
// continue callback are ignored. It picks the bounds, sets edge mode and background from the
// quality and mode, and renders a plan built for that same rectangle.
STDMETHODIMP FlashControl::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds, LPCRECTL,
                                BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) {
  if (aspect != DVASPECT_CONTENT && aspect != DVASPECT_OPAQUE && aspect != DVASPECT_TRANSPARENT)
    return DV_E_DVASPECT;
  if (!dc) return E_INVALIDARG;
  RECT r;
  // Bounds from the host take priority. Without them, only an active windowless object can draw,
  // at its stored place; anything else gets E_INVALIDARG.
  if (bounds) {
    r = {bounds->left, bounds->top, bounds->right, bounds->bottom};
  } else if (inplace_active_ && windowless_) {
    r = pos_rect_;  // a windowless object draws at its place in the host's window
  } else {
    return E_INVALIDARG;
  }
  DrawRequest request;
  request.bounds = r;
  // Low quality draws without anti-aliasing; every other quality smooths edges.
  if (_wcsicmp(quality_.c_str(), L"Low") == 0) request.edges = EdgeMode::kAliased;
  // Transparent mode leaves the background to the host; the other modes paint it.
  if (!IsTransparent()) {
    // A negative background_override_ means no override. Otherwise the low three bytes are red,
    // green and blue: 0x336699 gives 0x33, 0x66, 0x99 with alpha 255.
    if (background_override_ >= 0) {
      const long c = background_override_;
      request.background = Rgba{static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c), 255};
    } else {
      request.background = player_.background();
    }
  }
  // The view is computed for the same rectangle the plan is drawn into, so the movie scales to
  // wherever the host draws it.
  RenderPlanToDc(dc, request, BuildRenderPlan(player_, ViewFor(r)), back_buffer_, log_);
  return S_OK;
}

STDMETHODIMP FlashControl::GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** set) {
  if (set) *set = nullptr;
  return S_FALSE;
}

// Replaces any earlier sink, and a null sink just clears it. The sink is AddRef'd before being
// handed to Adopt, so view_sink_ holds a reference of its own.
STDMETHODIMP FlashControl::SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) {
  view_aspects_ = aspects;
  view_flags_ = flags;
  view_sink_.Reset();
  if (sink) {
    sink->AddRef();
    view_sink_ = win::ComPtr<IAdviseSink>::Adopt(sink);
  }
  return S_OK;
}

STDMETHODIMP FlashControl::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) {
  if (aspects) *aspects = view_aspects_;
  if (flags) *flags = view_flags_;
  // The returned sink is AddRef'd for the caller, and null is returned when no sink is set.
  if (sink) {
    *sink = view_sink_.Get();
    if (*sink) (*sink)->AddRef();
  }
  return S_OK;
}

STDMETHODIMP FlashControl::GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) {
  return GetExtent(aspect, size);
}

STDMETHODIMP FlashControl::GetRect(DWORD aspect, LPRECTL rect) {
  if (!rect) return E_POINTER;
  // Only the content aspect is answered, always with the stored pos_rect_, whether or not there is
  // a child window.
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  *rect = {pos_rect_.left, pos_rect_.top, pos_rect_.right, pos_rect_.bottom};
  return S_OK;
}

STDMETHODIMP FlashControl::GetViewStatus(DWORD* status) {
  // Transparent mode reports only a transparent aspect, so the host paints behind the control.
  // Other modes report opaque with a solid background, matching Draw painting the background
  // itself.
  if (!status) return E_POINTER;
  *status = IsTransparent() ? VIEWSTATUS_DVASPECTTRANSPARENT : (VIEWSTATUS_OPAQUE | VIEWSTATUS_SOLIDBKGND |
                                                                 VIEWSTATUS_DVASPECTOPAQUE);
  return S_OK;
}

STDMETHODIMP FlashControl::QueryHitPoint(DWORD aspect, LPCRECT bounds, POINT pt, LONG, DWORD* result) {
  if (!bounds || !result) return E_POINTER;
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  *result = ::PtInRect(bounds, pt) ? HITRESULT_HIT : HITRESULT_OUTSIDE;
  return S_OK;
}

STDMETHODIMP FlashControl::QueryHitRect(DWORD aspect, LPCRECT bounds, LPCRECT rect, LONG, DWORD* result) {
  if (!bounds || !rect || !result) return E_POINTER;
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  RECT overlap;
  *result = ::IntersectRect(&overlap, bounds, rect) ? HITRESULT_HIT : HITRESULT_OUTSIDE;
  return S_OK;
}

}  // namespace runvex::standin
