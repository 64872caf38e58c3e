// TfrmClone: a borderless, topmost black window that covers one further
// monitor and shows the main window's latest picture stretched over its
// whole client area. The main window hands over a copy of each frame it
// paints.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/geometry.h"

namespace runvex::dialogs {

class TfrmClone {
 public:
  // Creates and shows the window maximised over `monitor` (screen pixels)
  // without activating it; `monitor_number` is the 1-based monitor it
  // covers. `owner` (the main window) keeps it off the taskbar. Nothing when
  // it cannot be made; `error` then names the failing call.
  static std::unique_ptr<TfrmClone> Create(HWND owner, const Rect& monitor, int monitor_number,
                                           std::string* error = nullptr) noexcept;
  ~TfrmClone();
  TfrmClone(const TfrmClone&) = delete;
  TfrmClone& operator=(const TfrmClone&) = delete;

  // Copies a top-down picture of 32-bit pixels (0x00RRGGBB, `width` x
  // `height`, rows packed) and repaints. False, keeping the previous
  // picture, when the size is not positive, too large or `pixels` is null.
  bool SetPicture(const uint32_t* pixels, int width, int height);
  // Copies the picture of a bitmap (any format GDI can convert).
  bool SetPicture(HBITMAP bitmap);

  // The monitor number minus 1.
  int Tag() const { return tag_; }
  HWND Handle() const { return window_; }

  // Paints the picture stretched over the client area (black without one).
  void Paint(HDC dc) const;

 private:
  explicit TfrmClone(int monitor_number) noexcept : tag_(monitor_number - 1) {}
  void Build(HWND owner, const Rect& monitor);

  static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);

  HWND window_ = nullptr;
  int tag_ = 0;
  int picture_width_ = 0;
  int picture_height_ = 0;
  std::vector<uint32_t> picture_;
};

}  // namespace runvex::dialogs
