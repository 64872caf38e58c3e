#include "window/painter_win.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "base/dynamic_api_win.h"
#include "base/engine_ids.h"
#include "base/region_win.h"
#include "flash/shockwave_flash_win.h"
#include "paint/pixels.h"
#include "paint/region_rects.h"

namespace runvex::window {
namespace {

// Posted once per process at the first handled paint.
std::atomic<bool> g_first_paint_posted{false};

// A COLORREF (0x00BBGGRR) as a buffer pixel (0xAARRGGBB) with alpha 0.
paint::Pixel PixelOf(COLORREF c) {
  return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

// Raises the GUI thread's priority while the window's shape and picture
// change, so that the two appear together.
class PriorityBoost {
 public:
  PriorityBoost() { ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL); }
  ~PriorityBoost() { ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_NORMAL); }
  PriorityBoost(const PriorityBoost&) = delete;
  PriorityBoost& operator=(const PriorityBoost&) = delete;
};

// A nested paint finds the flag set and paints nothing.
class PaintingGuard {
 public:
  explicit PaintingGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~PaintingGuard() { flag_ = false; }
  PaintingGuard(const PaintingGuard&) = delete;
  PaintingGuard& operator=(const PaintingGuard&) = delete;

 private:
  bool& flag_;
};

}  // namespace

bool OffscreenBuffer::Ensure(Size size) {
  if (pixels_ && size == size_) return true;
  Reset();
  if (size.width <= 0 || size.height <= 0) return false;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = size.width;
  // Bottom-up, the orientation every drawing code takes for granted: the
  // section itself cannot always tell a top-down layout apart.
  bi.bmiHeader.biHeight = size.height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_.Reset(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap_ || !bits) {
    Reset();
    return false;
  }
  pixels_ = static_cast<uint32_t*>(bits);
  size_ = size;
  return true;
}

void OffscreenBuffer::Reset() {
  bitmap_.Reset();
  pixels_ = nullptr;
  size_ = {};
}

void Painter::SetMovieArea(const RECT& area) {
  movie_area_ = area;
  if (control_) control_->SetRect(area);
}

std::optional<LRESULT> Painter::OnMessage(HWND, UINT msg, WPARAM, LPARAM lp) {
  switch (msg) {
    case WM_WINDOWPOSCHANGED:
      if (reinterpret_cast<const WINDOWPOS*>(lp)->flags & SWP_SHOWWINDOW) shown_at_ = ::GetTickCount();
      return std::nullopt;  // the other parts see it too
    case WM_ERASEBKGND:
      return 1;  // the movie covers everything; nothing is erased
    case WM_NCPAINT:
      // A transparent window shows the movie's shape only: no frame.
      if (mode_.opaque) return std::nullopt;
      return 0;
    case WM_PAINT:
      if (!ready_) return std::nullopt;
      paint_rate_.CountPaint();
      painted_once_ = true;
      if (!g_first_paint_posted.exchange(true)) ::PostMessageA(hwnd_, ids::kMsgAfterFirstPaint, 0, 0);
      // A window inside a skinned frame is shaped by the frame, not by the
      // movie's pixels.
      if (mode_.opaque || (!mode_.layered && frame_.hooked())) {
        PaintOpaque();
      } else if (painting_) {
        ::ValidateRect(hwnd_, nullptr);  // a nested paint paints nothing
      } else {
        const PaintingGuard guard(painting_);
        if (mode_.layered) PaintLayered();
        else PaintRegion();
      }
      return 0;
    default:
      return std::nullopt;
  }
}

void Painter::SiteInvalidate(const RECT* rect) {
  if (!hwnd_) return;
  if (mode_.opaque) {
    ::InvalidateRect(hwnd_, rect, FALSE);
    return;
  }
  if (rect && mode_.layered && !whole_requested_) {
    // A layered window draws and hands over only what the control asks for;
    // the request is kept here, since the window's update region may leave
    // out what lies off the screen.
    const Rect part{rect->left, rect->top, rect->right, rect->bottom};
    if (IsEmpty(part)) return;
    control_part_ = control_part_ ? Union(*control_part_, part) : part;
    ::RedrawWindow(hwnd_, nullptr, nullptr, RDW_INTERNALPAINT);
    return;
  }
  // A transparent window must be painted even while its shape (or its empty
  // start-up shape) leaves nothing to update.
  whole_requested_ = true;
  control_part_.reset();
  ::RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_INTERNALPAINT);
}

Size Painter::BufferGeometry(POINT& client_origin) const {
  RECT bounds{};
  ::GetWindowRect(hwnd_, &bounds);
  POINT origin{0, 0};
  ::ClientToScreen(hwnd_, &origin);
  client_origin = {origin.x - bounds.left, origin.y - bounds.top};
  return paint::BufferSize({bounds.right - bounds.left, bounds.bottom - bounds.top}, buffer_limit_);
}

void Painter::DrawMovie(HDC dc, POINT offset) {
  if (!control_) return;
  RECT r = movie_area_;
  ::OffsetRect(&r, offset.x, offset.y);
  control_->Draw(dc, r);
}

void Painter::DrawMovieCentred(HDC dc) {
  // The frame first; the bars fill what lies inside it around the movie.
  frame_.Paint(dc, {0, 0});
  const RECT client = frame_.InteriorRect();
  const RECT movie = movie_area_;
  // Black bars around the movie.
  const RECT bars[4] = {{client.left, client.top, client.right, movie.top},
                        {client.left, movie.bottom, client.right, client.bottom},
                        {client.left, movie.top, movie.left, movie.bottom},
                        {movie.right, movie.top, client.right, movie.bottom}};
  HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
  for (const RECT& r : bars)
    if (r.right > r.left && r.bottom > r.top) ::FillRect(dc, &r, black);
  if (!mode_.opaque) {
    // The control draws a transparent window's movie without its
    // background; inside a frame the movie shows whole, on its own colour.
    win::GdiObject stage(::CreateSolidBrush(stage_colour_));
    ::FillRect(dc, &movie, static_cast<HBRUSH>(stage.Get()));
  }
  DrawMovie(dc, {0, 0});
  caption_.Paint(dc);
}

void Painter::HandToClones(const OffscreenBuffer& buffer) {
  if (clones_.empty() || !buffer.pixels()) return;
  ::GdiFlush();
  for (auto& clone : clones_) clone->SetPicture(buffer.bitmap());
}

void Painter::PaintCaption(HDC mem, POINT offset) {
  const std::vector<RECT> rects = caption_.PaintedRects();
  if (rects.empty()) return;
  POINT old{};
  ::SetViewportOrgEx(mem, offset.x, offset.y, &old);
  caption_.Paint(mem);
  ::SetViewportOrgEx(mem, old.x, old.y, nullptr);
  ::GdiFlush();
  // GDI leaves the alpha byte 0; the controls are solid pictures.
  const Size size = paint_buffer_.size();
  uint32_t* pixels = paint_buffer_.pixels();
  for (const RECT& r : rects) {
    // Saturated: a control placed by the record may lie anywhere.
    const LONG left = std::max<LONG>(0, SatAdd(r.left, offset.x));
    const LONG right = std::min<LONG>(size.width, SatAdd(r.right, offset.x));
    const LONG top = std::max<LONG>(0, SatAdd(r.top, offset.y));
    const LONG bottom = std::min<LONG>(size.height, SatAdd(r.bottom, offset.y));
    for (LONG y = top; y < bottom; ++y) {
      uint32_t* row = pixels + static_cast<size_t>(size.height - 1 - y) * static_cast<size_t>(size.width);
      for (LONG x = left; x < right; ++x) row[x] |= 0xFF000000u;
    }
  }
}

void Painter::FinishPendingMove() {
  if (move_ && move_->pending) ::SendMessageA(hwnd_, ids::kMsgFinishMove, 0, 0);
}

void Painter::PaintOpaque() {
  win::PaintDc paint(hwnd_);
  HDC dc = paint.Get();
  if (clones_.empty()) {
    DrawMovieCentred(dc);
    return;
  }
  // The frame is drawn once off screen; the window and every clone get it.
  RECT client{};
  ::GetClientRect(hwnd_, &client);
  const Size size = paint::BufferSize({client.right, client.bottom}, buffer_limit_);
  win::MemoryDc mem(dc);
  if (!mem || !paint_buffer_.Ensure(size)) {
    DrawMovieCentred(dc);
    return;
  }
  {
    win::SelectionRestore selected(mem.Get(), paint_buffer_.bitmap());
    DrawMovieCentred(mem.Get());
    ::BitBlt(dc, 0, 0, client.right, client.bottom, mem.Get(), 0, 0, SRCCOPY);
  }
  HandToClones(paint_buffer_);
}

Rect Painter::VisibleRect() const {
  const Rect area = full_screen_->screen_area;
  const std::optional<Rect> sprite = full_screen_->sprite_bounds ? full_screen_->sprite_bounds() : std::nullopt;
  if (!sprite) return area;
  const Rect cut{std::max(area.left, sprite->left), std::max(area.top, sprite->top),
                 std::min(area.right, sprite->right), std::min(area.bottom, sprite->bottom)};
  // A sprite wholly off the screen area leaves nothing to cut to.
  if (cut.Width() <= 0 || cut.Height() <= 0) return area;
  return cut;
}

void Painter::PaintLayered() {
  // In full screen the buffer holds the whole screen area, where the control
  // lives, and the window shows the visible part of it.
  POINT origin{0, 0};
  Size size;
  Rect visible;
  if (full_screen_) {
    const Rect& area = full_screen_->screen_area;
    size = paint::BufferSize({area.Width(), area.Height()}, buffer_limit_);
    visible = VisibleRect();
  } else {
    size = BufferGeometry(origin);
  }
  const paint::AlphaMethod method =
      paint::ChooseAlphaMethod(mode_.control_major_version, mode_.layered_alpha_mode, paint_rate_.Rate());
  const bool two_buffers = method != paint::AlphaMethod::kPlain;
  win::MemoryDc mem(nullptr);
  const auto& api = win::User32();
  if (!mem || !api.UpdateLayeredWindow || !paint_buffer_.Ensure(size) || (two_buffers && !compare_buffer_.Ensure(size))) {
    // No buffer: the window is painted as an opaque one from now on rather
    // than staying invisible.
    ::SetWindowLongA(hwnd_, GWL_EXSTYLE, ::GetWindowLongA(hwnd_, GWL_EXSTYLE) & ~WS_EX_LAYERED);
    mode_.layered = false;
    mode_.opaque = true;
    ::InvalidateRect(hwnd_, nullptr, FALSE);
    ::ValidateRect(hwnd_, nullptr);
    return;
  }
  uint32_t* pixels = paint_buffer_.pixels();
  uint32_t* compare = compare_buffer_.pixels();
  RECT bounds{};
  ::GetWindowRect(hwnd_, &bounds);
  const Handed now{size, {origin.x, origin.y}, {bounds.left, bounds.top}, method};
  const Rect part = LayeredPart(now);
  const bool whole = part == Rect{0, 0, size.width, size.height};
  if (IsEmpty(part)) {
    ::ValidateRect(hwnd_, nullptr);
    return;
  }
  // Every pass below covers the part only; the rest of the buffer still
  // holds the picture handed over last.
  const auto rows = [&](auto&& pass) { paint::ForEachRow(size, part, pass); };
  const auto draw_part = [&](HDC dc) {
    ::IntersectClipRect(dc, part.left, part.top, part.right, part.bottom);
    DrawMovie(dc, origin);
    ::SelectClipRgn(dc, nullptr);
  };
  {
    win::SelectionRestore selected(mem.Get(), paint_buffer_.bitmap());
    switch (method) {
      case paint::AlphaMethod::kExact: {
        rows([&](size_t first, size_t n) {
          paint::Fill(pixels + first, n, paint::kOpaqueBlack);
          paint::Fill(compare + first, n, paint::kOpaqueWhite);
        });
        draw_part(mem.Get());
        {
          win::MemoryDc white(nullptr);
          win::SelectionRestore on_white(white.Get(), compare_buffer_.bitmap());
          draw_part(white.Get());
        }
        ::GdiFlush();
        rows([&](size_t first, size_t n) { paint::RecoverExactAlpha(pixels + first, compare + first, n); });
        break;
      }
      case paint::AlphaMethod::kChangeKeyed: {
        {
          win::WindowDc screen(nullptr);
          const POINT under = full_screen_ ? POINT{full_screen_->screen_area.left, full_screen_->screen_area.top}
                                           : POINT{bounds.left, bounds.top};
          ::BitBlt(mem.Get(), part.left, part.top, part.Width(), part.Height(), screen.Get(), under.x + part.left,
                   under.y + part.top, SRCCOPY);
        }
        ::GdiFlush();
        rows([&](size_t first, size_t n) { paint::SetAlphaAndCopy(pixels + first, compare + first, n, 0xFE); });
        draw_part(mem.Get());
        ::GdiFlush();
        rows([&](size_t first, size_t n) { paint::ClearUnchanged(pixels + first, compare + first, n); });
        break;
      }
      case paint::AlphaMethod::kPlain:
        rows([&](size_t first, size_t n) { paint::Fill(pixels + first, n, 0); });
        draw_part(mem.Get());
        ::GdiFlush();
        break;
    }
    if (frame_.hooked() && !frame_.layered_pixels().empty()) {
      // The frame around the movie: its own pixels, opaque except where the
      // key colour cuts it.
      const RECT inner = frame_.InteriorRect();
      paint::CopyAround(pixels, size, frame_.layered_pixels().data(), frame_.picture_size(), {origin.x, origin.y},
                        {inner.left, inner.top, inner.right, inner.bottom});
    }
    PaintCaption(mem.Get(), origin);
    POINT destination{bounds.left, bounds.top};
    if (move_ && move_->pending) destination = {move_->target_x, move_->target_y};
    SIZE extent{size.width, size.height};
    POINT source{0, 0};
    if (full_screen_) {
      const Rect& area = full_screen_->screen_area;
      destination = {visible.left, visible.top};
      extent = {std::min(visible.Width(), size.width - (visible.left - area.left)),
                std::min(visible.Height(), size.height - (visible.top - area.top))};
      source = {visible.left - area.left, visible.top - area.top};
    }
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    bool handed = false;
    if (!whole && api.UpdateLayeredWindowIndirect) {
      // Only the part changed: the system blends and shows just that.
      const RECT dirty{part.left, part.top, part.right, part.bottom};
      const UPDATELAYEREDWINDOWINFO info{sizeof info, nullptr, &destination, &extent, mem.Get(), &source, 0,
                                         &blend,      ULW_ALPHA, &dirty};
      handed = api.UpdateLayeredWindowIndirect(hwnd_, &info) != FALSE;
    } else {
      handed = api.UpdateLayeredWindow(hwnd_, nullptr, &destination, &extent, mem.Get(), &source, 0, &blend, ULW_ALPHA);
    }
    if (handed) {
      handed_ = now;
    } else {
      ::MessageBeep(0);
      // The next paints cut the window to the movie's pixels instead.
      ::SetWindowLongA(hwnd_, GWL_EXSTYLE, ::GetWindowLongA(hwnd_, GWL_EXSTYLE) & ~WS_EX_LAYERED);
      mode_.layered = false;
      handed_.reset();
      ::InvalidateRect(hwnd_, nullptr, FALSE);
    }
  }
  ::ValidateRect(hwnd_, nullptr);
  if (full_screen_) {
    // The window may have moved over another sprite: mouse positions follow.
    POINT client{0, 0};
    ::ClientToScreen(hwnd_, &client);
    ::SendMessageA(hwnd_, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)));
  } else {
    FinishPendingMove();
  }
  HandToClones(paint_buffer_);
}

Rect Painter::LayeredPart(const Handed& now) {
  const Rect all{0, 0, now.size.width, now.size.height};
  std::optional<Rect> asked = control_part_;
  const bool whole_asked = whole_requested_;
  control_part_.reset();
  whole_requested_ = false;
  // Anything but the control asking (the system's own update region, a
  // request for the whole picture), or anything about the window that
  // changed since the last hand-over (a new buffer comes with a new size,
  // or after RebuildBuffers, which forgets the hand-over), makes a whole
  // paint. So does a full screen, whose window moves over the sprite, a
  // skinned frame drawn around the movie, a programmed move, and the first
  // moments after the window shows.
  RECT update{};
  if (whole_asked || !asked || ::GetUpdateRect(hwnd_, &update, FALSE) || handed_ != now || full_screen_ ||
      frame_.hooked() || (move_ && move_->pending) || (shown_at_ && ::GetTickCount() - *shown_at_ < kWholeAfterShowMs))
    return all;
  // The control's rectangle is in client coordinates; the buffer is the
  // window's.
  const Rect moved{SatAdd(asked->left, now.origin.x), SatAdd(asked->top, now.origin.y),
                   SatAdd(asked->right, now.origin.x), SatAdd(asked->bottom, now.origin.y)};
  return Intersect(moved, all);
}

void Painter::PaintRegion() {
  POINT origin;
  const Size size = BufferGeometry(origin);
  win::MemoryDc mem(nullptr);
  if (!mem || !paint_buffer_.Ensure(size)) {
    // No buffer: the window shows whole, painted as an opaque one.
    ::SetWindowRgn(hwnd_, nullptr, TRUE);
    mode_.opaque = true;
    ::ValidateRect(hwnd_, nullptr);
    ::InvalidateRect(hwnd_, nullptr, FALSE);
    return;
  }
  {
    win::SelectionRestore selected(mem.Get(), paint_buffer_.bitmap());
    // The background colour with alpha 0: only what the movie draws counts.
    paint::Fill(paint_buffer_.pixels(), paint_buffer_.count(), PixelOf(background_));
    DrawMovie(mem.Get(), origin);
    ::GdiFlush();
    PaintCaption(mem.Get(), origin);
    const auto opaque = paint::OpaqueRects(paint_buffer_.pixels(), size.width, size.height, true);
    FinishPendingMove();
    {
      const PriorityBoost boost;
      ::ValidateRect(hwnd_, nullptr);
      // The shape is in window coordinates, so that it matches the movie
      // whether or not the window has a frame; a buffer too wide for a
      // region leaves the window whole.
      HRGN region = opaque ? win::RegionFromRects(opaque->rects) : nullptr;
      ::SetWindowRgn(hwnd_, region, FALSE);  // the system owns the region now
      win::WindowDc dc(hwnd_);
      RECT client{};
      ::GetClientRect(hwnd_, &client);
      ::BitBlt(dc.Get(), 0, 0, client.right, client.bottom, mem.Get(), origin.x, origin.y, SRCCOPY);
    }
  }
  HandToClones(paint_buffer_);
}

}  // namespace runvex::window
