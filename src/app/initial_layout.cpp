/*
 * Layout arithmetic for the main window, with no Windows calls. MovieSize and ConfiguredSize give
 * candidate sizes, and FitMovieAspect trims a configured size to the movie's aspect. PlaceWindow
 * either docks the window to a work-area edge or places it on the monitor through the two
 * placement tables. DecideWindowParams turns the frame settings into style bits and may clear the
 * layered switch.
 */
#include "app/initial_layout.h"

#include "base/saturating.h"
#include "desktop/placement.h"

namespace runvex::app {

// Every sum below may meet record fields of any value: the arithmetic is
// done in 64 bits and saturates back into 32.

Size MovieSize(const flash::MovieHeader& h) {
  // Twips to pixels, truncating toward zero: xmin 0 and xmax 11000 give 550.
  return {Saturated((int64_t{h.xmax} - h.xmin) / 20), Saturated((int64_t{h.ymax} - h.ymin) / 20)};
}

Size ConfiguredSize(int32_t width, int32_t height, int32_t size_in_percent, const Rect& monitor) {
  // Zero means pixels as given; any other value makes both numbers percentages, so 50 on a
  // 1920-wide monitor gives 960.
  if (size_in_percent == 0) return {width, height};
  return {Saturated(int64_t{monitor.Width()} * width / 100), Saturated(int64_t{monitor.Height()} * height / 100)};
}

Size FitMovieAspect(Size s, Size movie, Size extra) {
  if (movie.width == 0 || movie.height == 0) return s;
  // The height the width implies, measured inside the frame: a 550x400 movie in 800x800 with no
  // extra gives about 582, below 800, so the height shrinks; otherwise the width is tried. Neither
  // side ever grows.
  const int32_t h = SatAdd(extra.height, MulDivRound(movie.height, int64_t{s.width} - extra.width, movie.width));
  if (h < s.height) {
    s.height = h;
  } else {
    const int32_t w = SatAdd(extra.width, MulDivRound(movie.width, int64_t{s.height} - extra.height, movie.height));
    if (w < s.width) s.width = w;
  }
  return s;
}

int32_t HorizontalPlacement(int32_t mode, const Rect& r, int32_t width, int32_t window_left) {
  // Mode 0 offsets window_left from the monitor's left and 2 centres (0..1920 with width 800 gives
  // 560); any unknown mode uses window_left as an absolute coordinate.
  switch (mode) {
    case 0: return SatAdd(r.left, window_left);
    case 1: return r.left;
    case 2: return Saturated((int64_t{r.right} + r.left - width) / 2);
    case 3: return SatSub(r.right, width);
    default: return window_left;
  }
}

int32_t VerticalPlacement(int32_t mode, const Rect& r, int32_t height, int32_t window_top) {
  switch (mode) {
    case 0: return SatAdd(r.top, window_top);
    case 1: return r.top;
    case 2: return Saturated((int64_t{r.bottom} + r.top - height) / 2);
    case 3: return SatSub(r.bottom, height);
    default: return window_top;
  }
}

Placement PlaceWindow(const PlacementConfig& c, Size size, const Rect& monitor, const Rect& work) {
  Placement p;
  const int32_t t = c.dock_thickness;
  // Docking needs the axis position to name the edge (1 or 3) and that edge's flag at 1; top and
  // bottom are tested first, and docked bounds come from the work area and thickness, not from
  // size.
  if ((c.vertical_position == 1 && c.dock_top == 1) || (c.vertical_position == 3 && c.dock_bottom == 1)) {
    const bool top = c.vertical_position == 1;
    p.dock = top ? DockEdge::kTop : DockEdge::kBottom;
    p.bounds = desktop::DockedBounds(top ? desktop::kEdgeTop : desktop::kEdgeBottom, work, t);
    return p;
  }
  if ((c.horizontal_position == 1 && c.dock_left == 1) || (c.horizontal_position == 3 && c.dock_right == 1)) {
    const bool left = c.horizontal_position == 1;
    p.dock = left ? DockEdge::kLeft : DockEdge::kRight;
    p.bounds = desktop::DockedBounds(left ? desktop::kEdgeLeft : desktop::kEdgeRight, work, t);
    return p;
  }
  const int32_t left = HorizontalPlacement(c.horizontal_position, monitor, size.width, c.window_left);
  const int32_t top = VerticalPlacement(c.vertical_position, monitor, size.height, c.window_top);
  p.bounds = RectAt(left, top, size.width, size.height);
  return p;
}

WindowParams DecideWindowParams(const FrameConfig& c, bool layered_available) {
  WindowParams p;
  // A borderless form to start with.
  p.style = kWsPopup | kWsClipChildren;
  p.layered_available = layered_available && c.layered_transparency != 0 && c.opaque_window == 0;
  if (p.layered_available) p.ex_style |= kWsExLayered;
  // A frame kept without a caption restarts from a bare popup, dropping WS_CLIPCHILDREN.
  if (c.no_system_frame == 0 && c.no_caption_bar == 1) p.style = kWsPopup;
  if (c.no_system_frame != 1) {
    p.style |= c.resizable_frame == 1 ? kWsThickFrame : kWsDlgFrame;
    if (c.no_caption_bar != 1) {
      p.style |= kWsCaption;
      if (c.minimize_box) p.style |= kWsMinimizeBox;
      if (c.maximize_box) p.style |= kWsMaximizeBox;
    }
    p.style |= kWsSysMenu;
  }
  if (c.dock_top == 1 || c.dock_left == 1 || c.dock_bottom == 1 || c.dock_right == 1) p.ex_style |= kWsExToolWindow;
  return p;
}


}  // namespace runvex::app
