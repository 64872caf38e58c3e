// The caption controls of a window with a frame scheme: the minimise,
// maximise and close images, the program icon and the caption label. They
// are not windows of their own: the main window paints them over the movie
// at places laid out for the design client size and moved with the anchors
// when the client size differs.
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "base/win_handles.h"
#include "payload/config_record.h"
#include "skins/frame_scheme.h"

namespace runvex::window {

class CaptionControls {
 public:
  // The slots of the minimise, maximise and close pictures as first shown.
  static constexpr int kButtonSlots[3] = {0, 2, 6};

  CaptionControls() = default;
  ~CaptionControls() {
    if (icon_handle_) ::DestroyIcon(icon_handle_);
  }
  CaptionControls(const CaptionControls&) = delete;
  CaptionControls& operator=(const CaptionControls&) = delete;

  // Takes the visible controls from the record and their pictures from the
  // frame scheme's button slots; a slot that does not decode leaves its
  // button without a picture.
  void Load(const payload::ConfigRecord& config, const std::array<std::optional<skins::SlotImage>, 12>& slots,
            HINSTANCE instance);
  // Places every control for a client area of `client`.
  void LayOut(Size client);
  void Paint(HDC dc) const;
  // Where Paint draws: the visible controls' rectangles in client coordinates.
  std::vector<RECT> PaintedRects() const;
  // The caption label's new text (the movie's caption command).
  void SetLabelText(const std::string& text) { label_text_ = text; }


 private:
  struct Picture {
    Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture() {
      if (icon) ::DestroyIcon(icon);
    }
    win::GdiObject bitmap;  // 32-bit top-down DIB
    HICON icon = nullptr;   // an icon picture draws with its own mask
    int width = 0, height = 0;
  };
  struct Control {
    bool visible = false;
    Rect design;  // position and size as laid out for the design client size
    uint8_t anchors = kAnchorLeft | kAnchorTop;
    RECT placed{};
  };
  struct ImageButton : Control {
    Picture picture;
    bool transparent = false;
    COLORREF transparent_colour = 0;
  };

  bool active_ = false;
  Size design_;
  std::array<ImageButton, 3> buttons_;
  Control icon_;
  HICON icon_handle_ = nullptr;
  Control label_;
  std::string label_text_;
  win::GdiObject label_font_;
  COLORREF label_colour_ = 0;
};

}  // namespace runvex::window
