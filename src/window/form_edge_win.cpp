/*
 * Builds and applies the skinned frame. LoadScheme reads the scheme, and Refresh composes a
 * picture of the client size, copies it into a 32-bit DIB section for Paint, makes an alpha copy
 * for layered drawing and, for a transparent scheme, the rectangles that become the window region.
 * Unhook drops all of this and removes the region, so hooked_ is set only by a Refresh that found
 * a usable frame. OnMessage answers WM_NCHITTEST from the same state: border points become sizing
 * codes and unclaimed client points become caption drags.
 */
#include "window/form_edge_win.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>

#include "base/colour.h"
#include "base/region_win.h"
#include "frame/frame_hit_test.h"
#include "frame/frame_picture.h"

namespace runvex::window {
namespace {

uint32_t SystemColour(int index) { return ::GetSysColor(index); }

// 0x00BBGGRR as the frame's pixels hold colours: 0x00RRGGBB.
uint32_t ToPixel(COLORREF c) { return GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c); }

}  // namespace

std::optional<std::string> TLoxFormEdge::LoadScheme(std::span<const uint8_t> bytes) {
  auto error = skins::ReadBorderScheme(bytes, scheme_);
  // Refresh runs even after a read error, so the frame follows whatever the scheme now holds;
  // while inactive it does nothing.
  Refresh();
  return error;
}

void TLoxFormEdge::SetActive(bool active) {
  // Setting the same value again does no work; deactivating drops the picture and the region
  // through Unhook.
  if (active == active_) return;
  active_ = active;
  if (active_) {
    Refresh();
  } else {
    Unhook();
  }
}

void TLoxFormEdge::SetSizingWidth(int32_t width) {
  if (width >= 0) sizing_width_ = width;
}

Size TLoxFormEdge::ClientSize() const {
  RECT client{};
  if (hwnd_) ::GetClientRect(hwnd_, &client);
  return {client.right, client.bottom};
}

RECT TLoxFormEdge::InteriorRect() const {
  const Size client = ClientSize();
  if (!hooked_) return {0, 0, client.width, client.height};
  const Rect r = frame::Interior(scheme_, client);
  // The max calls keep the rect from inverting when the frame is larger than the client: left 10
  // and right 6 give right 10, an empty rect.
  return {r.left, r.top, std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

Size TLoxFormEdge::Insets() const {
  if (!hooked_) return {};
  const auto& side = scheme_.Picture(skins::FramePicture::kEdgeSide);
  // The one side picture serves both the left and the right edge, hence twice its width.
  return {2 * side.width, scheme_.Picture(skins::FramePicture::kEdgeTop).height +
                              scheme_.Picture(skins::FramePicture::kEdgeBottom).height};
}

int32_t TLoxFormEdge::EdgeTopHeight() const {
  return hooked_ ? scheme_.Picture(skins::FramePicture::kEdgeTop).height : 0;
}

void TLoxFormEdge::Unhook() {
  // The old state is kept because the region and the repaint matter only if the frame had been
  // showing.
  const bool was_hooked = hooked_;
  hooked_ = false;
  picture_.Reset();
  layered_.clear();
  shape_.clear();
  picture_size_ = {};
  if (!was_hooked || !hwnd_) return;
  // Only a transparent scheme sets a region, so only then is one removed.
  if (scheme_.transparent) ::SetWindowRgn(hwnd_, nullptr, TRUE);
  ::InvalidateRect(hwnd_, nullptr, FALSE);
}

void TLoxFormEdge::Refresh() {
  if (!active_ || !hwnd_) return;
  if (!frame::IsFrameSet(scheme_)) {
    Unhook();  // the window falls back to its plain look
    return;
  }
  const Size client = ClientSize();
  skins::Image composed = frame::ComposeFrame(scheme_, client, ToPixel(form_colour_));
  // hooked_ stays true here, so insets and hit tests still follow the scheme, and any region set
  // earlier is left as it was.
  if (composed.pixels.empty()) {
    // A window too small for anything: nothing to show, no shape to cut.
    picture_.Reset();
    layered_.clear();
    picture_size_ = {};
    hooked_ = true;
    return;
  }
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = composed.width;
  // A negative height makes the section top-down, matching the composed pixel order, so one memcpy
  // fills it.
  bi.bmiHeader.biHeight = -composed.height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  picture_.Reset(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!picture_ || !bits) {
    Unhook();
    return;
  }
  std::memcpy(bits, composed.pixels.data(), composed.pixels.size() * sizeof(uint32_t));
  picture_size_ = {composed.width, composed.height};
  hooked_ = true;

  // The layered picture: opaque frame pixels, transparent key-coloured ones
  // when the frame cuts the window.
  layered_.resize(composed.pixels.size());
  const frame::KeyRange range = frame::KeyColourRange(ResolveColour(scheme_.transparent_colour, SystemColour),
                                               ResolveColour(scheme_.tolerance, SystemColour));
  for (size_t i = 0; i < composed.pixels.size(); ++i) {
    const uint32_t p = composed.pixels[i];
    // Keyed pixels become 0, transparent black. Every other pixel gets alpha 0xFF, and an opaque
    // pixel is already premultiplied.
    layered_[i] = scheme_.transparent && frame::IsKeyed(p, range) ? 0u : (p | 0xFF000000u);
  }
  shape_.clear();
  if (scheme_.transparent) shape_ = frame::KeyedRects(composed, range);
  ApplyTransparency();
  ::InvalidateRect(hwnd_, nullptr, FALSE);
}

void TLoxFormEdge::ApplyTransparency() {
  if (!scheme_.transparent) {
    ::SetWindowRgn(hwnd_, nullptr, TRUE);
    return;
  }
  std::vector<Rect> rects = shape_;
  // The region is in window coordinates; the frame is painted in the client
  // area.
  RECT window{};
  ::GetWindowRect(hwnd_, &window);
  POINT origin{0, 0};
  ::ClientToScreen(hwnd_, &origin);
  // The offset of the client origin inside the window rect. Example: window at (100,100) and
  // client origin at (108,131) gives (8,31), and each rect moves by that.
  const int32_t dx = origin.x - window.left, dy = origin.y - window.top;
  if (dx || dy)
    for (Rect& r : rects) r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
  if (HRGN region = win::RegionFromRects(rects)) ::SetWindowRgn(hwnd_, region, TRUE);  // the system owns it
}

void TLoxFormEdge::Paint(HDC dc, POINT offset) const {
  if (!hooked_ || !picture_) return;
  win::MemoryDc mem(dc);
  if (!mem) return;
  // Destruction runs in reverse order, so the bitmap is deselected before the memory DC is
  // released.
  const win::SelectionRestore selected(mem.Get(), picture_.Get());
  if (draw_background_) {
    ::BitBlt(dc, offset.x, offset.y, picture_size_.width, picture_size_.height, mem.Get(), 0, 0, SRCCOPY);
    return;
  }
  // Without background drawing only the frame's parts are painted: the
  // interior is left to the window's content.
  const RECT inner = InteriorRect();
  // The full-width top and bottom bands come first, then the left and right pieces between them,
  // so no corner is drawn twice. Example: a 200x100 picture with interior 8,30,192,92 blits
  // 200x30, 200x8, 8x62 and 8x62.
  const RECT parts[4] = {{0, 0, picture_size_.width, inner.top},
                         {0, inner.bottom, picture_size_.width, picture_size_.height},
                         {0, inner.top, inner.left, inner.bottom},
                         {inner.right, inner.top, picture_size_.width, inner.bottom}};
  // A band is empty when the interior touches that edge or has collapsed; those bands are skipped.
  for (const RECT& r : parts)
    if (r.right > r.left && r.bottom > r.top)
      ::BitBlt(dc, offset.x + r.left, offset.y + r.top, r.right - r.left, r.bottom - r.top, mem.Get(), r.left, r.top,
               SRCCOPY);
}

std::optional<LRESULT> TLoxFormEdge::OnMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_NCHITTEST || !hooked_) return std::nullopt;
  POINT client{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  ::ScreenToClient(hwnd, &client);
  LRESULT result = HTCLIENT;
  // A sizing width of 0 skips the zones, so every point starts as client.
  if (sizing_width_ > 0) {
    const Size size = ClientSize();
    frame::HitZones zones;
    zones.sizing_width = sizing_width_;
    zones.edge_top_height = EdgeTopHeight();
    zones.maximized = ::IsZoomed(hwnd) != FALSE;
    // The control test lets points over caption controls stay client instead of sizing.
    result = frame::SizingHitTest(client.x, client.y, size, zones, host_.ControlAt(client));
  }
  if (result == HTCLIENT) result = ::DefWindowProcA(hwnd, msg, wp, lp);
  // Only points that are still client after default processing can drag the window, and only when
  // the host's drag query agrees.
  if (result == HTCLIENT && window_dragging_ && host_.AllowFrameDrag(client)) result = HTCAPTION;
  return result;
}

}  // namespace runvex::window
