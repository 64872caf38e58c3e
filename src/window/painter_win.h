// Painting of the main window, in the mode the configuration chooses:
//  - opaque: the Flash control drawn over the movie area with black bars
//    around it, the caption controls over both;
//  - layered (a transparent window where layered windows are usable): the
//    movie painted into a 32-bit buffer of the window's size whose per-pixel
//    alpha comes from the exact-alpha, change-keyed or plain method, handed
//    to the window with UpdateLayeredWindow; when only the control asked
//    for a part of the movie since the last paint, only that part of the
//    buffer is drawn again and handed over as the dirty rectangle of
//    UpdateLayeredWindowIndirect, the rest keeping the last picture;
//  - region (a transparent window without layered windows): the movie
//    painted into the buffer, the window cut to the buffer's opaque pixels.
// A skinned frame, while it shows, is painted under the movie and decides
// the window's outline: its key-coloured pixels are cut out (by its region,
// and in a layered window by their alpha too); the movie inside the frame
// keeps its own alpha in a layered window, and a window that would be cut to
// the movie's pixels shows the movie whole inside the frame instead.
// Every painted frame also goes to the clone windows on further monitors.
// In full screen the control lives in the whole screen area; a layered
// window there shows only the sprite the movie names for its bounds, when
// it names one, and moves itself over that sprite at every paint.
// The painter is the control's site host too: it tells the control where
// it lives (the movie area) and repaints what the control invalidates.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/geometry.h"
#include "base/win_handles.h"
#include "commands/command_host.h"
#include "dialogs/clone_window_win.h"
#include "flash/flash_site_win.h"
#include "window/form_edge_win.h"
#include "paint/movie_area.h"
#include "window/caption_controls_win.h"
#include "window/window_part_win.h"

namespace runvex::flash {
class TShockwaveFlash;
}

namespace runvex::window {

// A 32-bit bottom-up section and its pixels (the first row in memory is the
// bottom one).
class OffscreenBuffer {
 public:
  // Makes the section `size` unless it already is; false when it cannot be
  // made (the buffer is then empty).
  bool Ensure(Size size);
  void Reset();
  uint32_t* pixels() const { return pixels_; }
  Size size() const { return size_; }
  HBITMAP bitmap() const { return static_cast<HBITMAP>(bitmap_.Get()); }
  size_t count() const { return static_cast<size_t>(size_.width) * static_cast<size_t>(size_.height); }

 private:
  win::GdiObject bitmap_;
  uint32_t* pixels_ = nullptr;
  Size size_;
};

// How the window is painted; fixed at start-up.
struct PaintMode {
  bool opaque = false;            // configuration field OpaqueWindow
  bool layered = false;           // a transparent window with layered windows usable
  int control_major_version = 0;  // the Flash control's major version
  int32_t layered_alpha_mode = 0; // configuration field LayeredAlphaMode
};

class Painter final : public WindowPart, public flash::SiteHost {
 public:
  Painter(CaptionControls& caption, const window::TLoxFormEdge& frame,
          std::vector<std::unique_ptr<dialogs::TfrmClone>>& clones)
      : caption_(caption), frame_(frame), clones_(clones) {}

  void Attach(HWND hwnd) { hwnd_ = hwnd; }
  void SetControl(flash::TShockwaveFlash* control) { control_ = control; }
  void SetMode(const PaintMode& mode) { mode_ = mode; }
  // The colour a transparent window's buffer is filled with before the movie.
  void SetBackground(COLORREF colour) { background_ = colour; }
  // The movie's own background colour: a transparent window inside a
  // skinned frame shows the movie whole, on this colour.
  void SetStageColour(COLORREF colour) { stage_colour_ = colour; }
  // The programmed move that a transparent window's paint completes.
  void SetProgrammedMove(const commands::ProgrammedMove* move) { move_ = move; }
  // The largest buffer worth making: the bounding box of all monitors.
  void SetBufferLimit(Size limit) { buffer_limit_ = limit; }
  // Painting starts once start-up has prepared the control.
  void SetReady(bool ready) { ready_ = ready; }
  bool ready() const { return ready_; }
  // Whether the window has had its first paint.
  bool painted_once() const { return painted_once_; }
  // The movie area in client coordinates: where the control lives.
  void SetMovieArea(const RECT& area);
  const RECT& movie_area() const { return movie_area_; }
  // The buffers are made again, for the window's new size, at the next paint.
  void RebuildBuffers() {
    paint_buffer_.Reset();
    compare_buffer_.Reset();
    handed_.reset();
  }
  // While the window is in full screen: the screen area it covers and the
  // sprite bounds (screen coordinates; nothing while unknown) that cut down
  // what a layered window shows. Nothing outside full screen.
  struct FullScreenArea {
    Rect screen_area;
    std::function<std::optional<Rect>()> sprite_bounds;
  };
  void SetFullScreen(std::optional<FullScreenArea> area) { full_screen_ = std::move(area); }
  // WM_PAINT messages per second, averaged over four seconds.
  paint::PaintRate& paint_rate() { return paint_rate_; }

  // WM_ERASEBKGND, WM_NCPAINT and WM_PAINT; notes WM_WINDOWPOSCHANGED that
  // shows the window.
  std::optional<LRESULT> OnMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;

  // flash::SiteHost
  HWND SiteWindow() const override { return hwnd_; }
  RECT SiteRect() const override { return movie_area_; }
  // The control's rectangle (client coordinates), or all of it.
  void SiteInvalidate(const RECT* rect) override;
  // A whole new picture: transparent windows get a paint even when nothing
  // the system knows of needs one (a layered window, an empty shape).
  void RequestPaint() { SiteInvalidate(nullptr); }

 private:
  void PaintOpaque();
  void PaintLayered();
  // A layered window's picture as handed over: the buffer's size, where the
  // client area starts in it, the window's position and the alpha method.
  struct Handed {
    Size size;
    Point origin;
    Point position;
    paint::AlphaMethod method{};
    friend bool operator==(const Handed&, const Handed&) = default;
  };
  // The part of a layered window's buffer (window coordinates) this paint
  // draws and hands over: what the control asked for, when only the control
  // asked and the last picture was handed over as `now` would be; else the
  // whole buffer. Takes the control's request.
  Rect LayeredPart(const Handed& now);
  void PaintRegion();
  // The buffer's size for the whole window (clamped to the buffer limit),
  // and where the client area starts inside the window.
  Size BufferGeometry(POINT& client_origin) const;
  // The control drawn into `dc` at the movie area moved by `offset`.
  void DrawMovie(HDC dc, POINT offset);
  void DrawMovieCentred(HDC dc);
  void HandToClones(const OffscreenBuffer& buffer);
  // The caption controls over the movie in the paint buffer, made opaque.
  void PaintCaption(HDC mem, POINT offset);
  // The part of the screen area a full-screen layered window shows now.
  Rect VisibleRect() const;
  // A move of the window the movie asked for, finished with this paint.
  void FinishPendingMove();

  CaptionControls& caption_;
  const window::TLoxFormEdge& frame_;
  std::vector<std::unique_ptr<dialogs::TfrmClone>>& clones_;
  HWND hwnd_ = nullptr;
  flash::TShockwaveFlash* control_ = nullptr;
  PaintMode mode_;
  COLORREF background_ = 0;
  COLORREF stage_colour_ = 0;
  const commands::ProgrammedMove* move_ = nullptr;
  Size buffer_limit_{8192, 8192};
  RECT movie_area_{};
  std::optional<FullScreenArea> full_screen_;
  bool ready_ = false;
  bool painting_ = false;  // a paint runs; a nested WM_PAINT paints nothing
  bool painted_once_ = false;
  paint::PaintRate paint_rate_;
  OffscreenBuffer paint_buffer_;
  OffscreenBuffer compare_buffer_;
  // What the control has asked to be drawn again since the last paint of a
  // layered window (client coordinates), while only the control asked; any
  // other request makes the next paint a whole one.
  std::optional<Rect> control_part_;
  bool whole_requested_ = true;
  // When the window was last shown. For a while after that a layered
  // window's pictures are handed over whole: a compositor that takes up a
  // newly shown window may show its first pictures before it blends them,
  // and only a later picture covering the whole window puts that right.
  std::optional<uint32_t> shown_at_;
  static constexpr uint32_t kWholeAfterShowMs = 1000;
  // The layered window's picture as last handed over: the paint buffer
  // holds it, so a paint of part of the movie keeps the rest.
  std::optional<Handed> handed_;
};

}  // namespace runvex::window
