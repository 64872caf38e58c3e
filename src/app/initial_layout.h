// The main window's styles, decided from the configuration before the window
// exists (layered or not, frame and caption, tool window when it may dock),
// and its first size and position: movie size, the configured
// custom size with the movie's aspect kept, the position tables on the chosen
// monitor, docked edges, and re-anchoring of caption controls against the
// design client size.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "flash/movie_header.h"

namespace runvex::app {

// Pixels of the movie's frame rectangle (twips / 20, truncated).
Size MovieSize(const flash::MovieHeader& header);

// `WindowWidth`/`WindowHeight` as pixels or as percent of the monitor.
Size ConfiguredSize(int32_t width, int32_t height, int32_t size_in_percent, const Rect& monitor);

// A custom size keeps the movie's aspect by shrinking one side; `extra` is
// the frame around the movie area. A movie without width or height keeps the
// configured size.
Size FitMovieAspect(Size configured, Size movie, Size extra);

// Left/top by the position tables, inside the monitor rectangle `r`.
int32_t HorizontalPlacement(int32_t mode, const Rect& r, int32_t width, int32_t window_left);
int32_t VerticalPlacement(int32_t mode, const Rect& r, int32_t height, int32_t window_top);

enum class DockEdge { kNone, kTop, kBottom, kLeft, kRight };

struct PlacementConfig {
  int32_t horizontal_position = 0, vertical_position = 0;
  int32_t window_left = 0, window_top = 0;
  int32_t dock_top = 0, dock_left = 0, dock_bottom = 0, dock_right = 0;
  int32_t dock_thickness = 0;
};

struct Placement {
  Rect bounds;
  DockEdge dock = DockEdge::kNone;
};

// Position of a window of `size` (no full screen, maximised start or
// remembered placement): docked at an edge of `work` when the position asks
// for an edge that may dock, else placed inside `monitor`.
Placement PlaceWindow(const PlacementConfig& c, Size size, const Rect& monitor, const Rect& work);

// Window style bits, with their Windows values.
inline constexpr uint32_t kWsPopup = 0x80000000u, kWsCaption = 0x00C00000u, kWsDlgFrame = 0x00400000u,
                          kWsSysMenu = 0x00080000u, kWsThickFrame = 0x00040000u, kWsMinimizeBox = 0x00020000u,
                          kWsMaximizeBox = 0x00010000u, kWsClipChildren = 0x02000000u;
inline constexpr uint32_t kWsExLayered = 0x00080000u, kWsExToolWindow = 0x00000080u;

struct FrameConfig {
  uint8_t layered_transparency = 0;
  uint8_t opaque_window = 0;
  int32_t no_system_frame = 0;
  int32_t no_caption_bar = 0;
  int32_t resizable_frame = 0;
  uint8_t minimize_box = 0;
  uint8_t maximize_box = 0;
  int32_t dock_top = 0, dock_left = 0, dock_bottom = 0, dock_right = 0;
};

struct WindowParams {
  uint32_t style = 0;
  uint32_t ex_style = 0;
  bool layered_available = false;  // the process-wide switch after this decision
};

// `layered_available` is the process-wide switch as initialised (Windows 5 or
// later with at least 15 bits per pixel); the result may clear it.
WindowParams DecideWindowParams(const FrameConfig& c, bool layered_available);

}  // namespace runvex::app
