// Painting of the main window: the Flash control drawn over the movie area
// with black bars around it, the caption controls over both, and a copy of
// every painted frame for the clone windows on further monitors. The painter
// is also the control's site host: it tells the control where it lives and
// repaints what the control invalidates.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <vector>

#include "base/geometry.h"
#include "dialogs/clone_window_win.h"
#include "flash/flash_site_win.h"
#include "window/caption_controls_win.h"
#include "window/window_part_win.h"

namespace runvex::flash {
class TShockwaveFlash;
}

namespace runvex::window {

class Painter final : public WindowPart, public flash::SiteHost {
 public:
  Painter(CaptionControls& caption, std::vector<std::unique_ptr<dialogs::TfrmClone>>& clones)
      : caption_(caption), clones_(clones) {}

  void Attach(HWND hwnd) { hwnd_ = hwnd; }
  void SetControl(flash::TShockwaveFlash* control) { control_ = control; }
  void SetMovieSize(Size size) { movie_size_ = size; }
  // Painting starts once start-up has prepared the control.
  void SetReady(bool ready) { ready_ = ready; }
  // From the first show on, size changes move the control with the window.
  void SetShown(bool shown) { shown_ = shown; }

  // WM_ERASEBKGND, WM_PAINT and WM_SIZE.
  std::optional<LRESULT> OnMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;

  // flash::SiteHost
  HWND SiteWindow() const override { return hwnd_; }
  RECT SiteRect() const override;
  void SiteInvalidate(const RECT* rect) override;

 private:
  void Paint();
  void DrawMovieCentred(HDC dc);

  CaptionControls& caption_;
  std::vector<std::unique_ptr<dialogs::TfrmClone>>& clones_;
  HWND hwnd_ = nullptr;
  flash::TShockwaveFlash* control_ = nullptr;
  Size movie_size_;
  bool ready_ = false;
  bool shown_ = false;
};

}  // namespace runvex::window
