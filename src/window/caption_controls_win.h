// The caption controls of a window with a frame scheme: the minimise,
// maximise and close images, the program icon and the caption label. They
// are not windows of their own: the main window paints them over the movie
// at places laid out for the design client size and moved with the anchors
// when the client size differs. Each button shows its normal, pressed or
// hover picture from the scheme's twelve button slots, and its click acts
// on the window through CaptionActions.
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
#include "window/caption_buttons.h"
#include "window/window_part_win.h"

namespace runvex::window {

// What the caption controls do to the window.
class CaptionActions {
 public:
  virtual ~CaptionActions() = default;
  virtual void CaptionClicked(CaptionControl control) = 0;
  // The label was double-clicked.
  virtual void CaptionLabelDoubleClicked() = 0;
  // A button's picture changed: the window paints it again.
  virtual void CaptionChanged() = 0;
};

class CaptionControls final : public WindowPart {
 public:
  // The slots of the minimise, maximise and close pictures as first shown.
  static constexpr int kButtonSlots[3] = {0, 2, 6};

  explicit CaptionControls(CaptionActions& actions) : actions_(actions) {}
  ~CaptionControls() override {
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
  // Whether the controls were loaded (a frame scheme is in use).
  bool active() const { return active_; }
  // The visible control at a client point, the buttons first.
  std::optional<CaptionControl> ControlAt(POINT client) const;
  // The maximise button shows the maximised column while the window is
  // maximised or full screen.
  void SetMaximized(bool maximized);
  // Full screen hides the minimise, maximise and close buttons and the label
  // (the icon stays); they show again as loaded when it ends.
  void SetHidden(bool hidden);
  // The control under the mouse shows its hover picture, the one it left its
  // normal picture again (none: the mouse is over no control).
  void HoverOver(std::optional<CaptionControl> control);
  ButtonState state(CaptionControl button) const;
  // Where a control is laid out, client coordinates (empty when hidden).
  RECT PlacedRect(CaptionControl control) const;
  // The slot whose picture a button shows now.
  int ShownSlot(CaptionControl button) const;

  // Mouse presses, releases and moves over the controls.
  std::optional<LRESULT> OnMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;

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
    bool transparent = false;
    COLORREF transparent_colour = 0;
    ButtonState state = ButtonState::kNormal;
  };
  const Picture& ShownPicture(int button) const;
  bool ButtonShown(const ImageButton& b) const { return b.visible && !hidden_; }
  bool LabelShown() const { return label_.visible && !hidden_; }
  void SetState(int button, ButtonState state);

  CaptionActions& actions_;
  std::array<Picture, 12> pictures_;
  bool maximized_ = false;
  bool hidden_ = false;
  std::optional<int> pressed_;  // the button the left button went down on
  std::optional<CaptionControl> hovered_;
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
