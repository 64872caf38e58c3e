// TLoxFormEdge: the skinned frame of the main window. Six pictures from a
// border scheme make a frame that is painted under the window's content; the
// window can be cut to the frame's pixels that are not the key colour, its
// free spots drag the window and a border of `SizingWidth` pixels sizes it.
// The frame shows ("is hooked") while it is active and its pictures make a
// frame; otherwise the window keeps its plain look and no region.
#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "base/win_handles.h"
#include "skins/border_scheme.h"
#include "window/window_part_win.h"

namespace runvex::window {

// What the window tells the frame about the controls on it.
class FrameHost {
 public:
  virtual ~FrameHost() = default;
  // Whether one of the window's caption controls lies at a client point.
  virtual bool ControlAt(POINT client) const = 0;
  // The drag query: whether a press at a client point that nothing else
  // claims moves the window.
  virtual bool AllowFrameDrag(POINT client) = 0;
};

class TLoxFormEdge final : public WindowPart {
 public:
  explicit TLoxFormEdge(FrameHost& host) : host_(host) {}

  void Attach(HWND hwnd) { hwnd_ = hwnd; }
  // Reads a border scheme; the error's text when it does not read (a wrong
  // magic changes nothing, a stream cut off keeps what was read). The frame
  // refreshes in every case.
  std::optional<std::string> LoadScheme(std::span<const uint8_t> bytes);
  void SetActive(bool active);
  bool active() const { return active_; }
  void SetDrawBackground(bool draw) { draw_background_ = draw; }
  // Negative widths are ignored; 0 switches sizing off.
  void SetSizingWidth(int32_t width);
  int32_t sizing_width() const { return sizing_width_; }
  void SetWindowDragging(bool on) { window_dragging_ = on; }
  // The colour under the frame where it has no background picture.
  void SetFormColour(COLORREF colour) { form_colour_ = colour; }

  // The frame shows: active, with a set of pictures that makes a frame.
  bool hooked() const { return hooked_; }
  // Where the window's content goes: inside the frame while it shows, else
  // the whole client area.
  RECT InteriorRect() const;
  // The frame's parts around the interior: left + right, top + bottom.
  Size Insets() const;
  int32_t EdgeTopHeight() const;
  const skins::BorderScheme& scheme() const { return scheme_; }

  // Prepares the frame for the window's client size, applies or removes the
  // window's shape and invalidates the window. Runs on activation, scheme
  // loads and every size change.
  void Refresh();
  // The frame drawn into `dc` with the client area's origin at `offset`.
  void Paint(HDC dc, POINT offset) const;
  // The frame's pixels for a layered window (top-down, premultiplied, the
  // key colour transparent when the frame cuts the window), of the client
  // size; empty while the frame does not show.
  const std::vector<uint32_t>& layered_pixels() const { return layered_; }
  Size picture_size() const { return picture_size_; }

  // WM_NCHITTEST: the sizing border, the caption strip and the drag query.
  std::optional<LRESULT> OnMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void Unhook();
  void ApplyTransparency();
  Size ClientSize() const;

  FrameHost& host_;
  HWND hwnd_ = nullptr;
  skins::BorderScheme scheme_;
  bool active_ = false;
  bool hooked_ = false;
  bool draw_background_ = true;
  bool window_dragging_ = true;
  int32_t sizing_width_ = 0;
  COLORREF form_colour_ = 0;
  Size picture_size_;
  win::GdiObject picture_;          // the composed frame, a 32-bit top-down section
  std::vector<uint32_t> layered_;   // the same with alpha
  std::vector<Rect> shape_;         // the frame's pixels outside the key colour, client coordinates
};

}  // namespace runvex::window
