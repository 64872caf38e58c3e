#include "window/painter_win.h"

#include <algorithm>

#include "base/win_handles.h"
#include "flash/shockwave_flash_win.h"

namespace runvex::window {

std::optional<LRESULT> Painter::OnMessage(HWND, UINT msg, WPARAM, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;  // the movie covers everything; nothing is erased
    case WM_PAINT:
      if (!ready_) return std::nullopt;
      Paint();
      return 0;
    case WM_SIZE:
      if (control_ && shown_) control_->SetRect(SiteRect());
      caption_.LayOut({LOWORD(lp), HIWORD(lp)});
      ::InvalidateRect(hwnd_, nullptr, FALSE);
      return std::nullopt;  // the default handling follows
    default:
      return std::nullopt;
  }
}

RECT Painter::SiteRect() const {
  RECT client{};
  ::GetClientRect(hwnd_, &client);
  // The control keeps the movie's size, centred in the client area.
  const LONG w = movie_size_.width > 0 ? movie_size_.width : client.right;
  const LONG h = movie_size_.height > 0 ? movie_size_.height : client.bottom;
  const LONG left = std::max<LONG>(0, (client.right - w) / 2);
  const LONG top = std::max<LONG>(0, (client.bottom - h) / 2);
  return {left, top, left + w, top + h};
}

void Painter::SiteInvalidate(const RECT* rect) {
  if (hwnd_) ::InvalidateRect(hwnd_, rect, FALSE);
}

void Painter::Paint() {
  win::PaintDc paint(hwnd_);
  HDC dc = paint.Get();
  if (clones_.empty()) {
    DrawMovieCentred(dc);
    return;
  }
  // The frame is drawn once off screen; the window and every clone get it.
  RECT client{};
  ::GetClientRect(hwnd_, &client);
  win::MemoryDc mem(dc);
  win::GdiObject frame(
      ::CreateCompatibleBitmap(dc, std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom)));
  if (!mem || !frame) {
    DrawMovieCentred(dc);
    return;
  }
  {
    win::SelectionRestore selected(mem.Get(), frame.Get());
    DrawMovieCentred(mem.Get());
    ::BitBlt(dc, 0, 0, client.right, client.bottom, mem.Get(), 0, 0, SRCCOPY);
  }
  for (auto& clone : clones_) clone->SetPicture(static_cast<HBITMAP>(frame.Get()));
}

void Painter::DrawMovieCentred(HDC dc) {
  RECT client{};
  ::GetClientRect(hwnd_, &client);
  const RECT movie = SiteRect();
  // Black bars around the movie.
  const RECT bars[4] = {{client.left, client.top, client.right, movie.top},
                        {client.left, movie.bottom, client.right, client.bottom},
                        {client.left, movie.top, movie.left, movie.bottom},
                        {movie.right, movie.top, client.right, movie.bottom}};
  HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
  for (const RECT& r : bars)
    if (r.right > r.left && r.bottom > r.top) ::FillRect(dc, &r, black);
  if (control_) control_->Draw(dc, movie);
  caption_.Paint(dc);
}

}  // namespace runvex::window
