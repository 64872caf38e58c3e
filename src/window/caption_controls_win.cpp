/*
 * Draws and runs the minimise, maximise and close buttons, the icon and the caption label of a
 * skinned window, from the payload's configuration record and the scheme's twelve slot pictures.
 * Load decodes the pictures, sizes each control in design coordinates and sets active_ last;
 * LayOut, PaintedRects, Paint, ControlAt, HoverOver and OnMessage do nothing until then. LayOut
 * turns design rectangles into placed rectangles for the current client size, and painting and
 * hit-testing read those. OnMessage drives the pressed and hovered state from mouse messages, and
 * SetState, SetMaximized and SetHidden tell actions_ when what is drawn changes.
 */
#include "window/caption_controls_win.h"

#include "base/dynamic_api_win.h"
#include "skins/image_decode.h"

namespace runvex::window {
namespace {

// A colour of the record: system colours carry the high bit and the index
// of the system colour in the low byte.
COLORREF ToColorRef(int32_t colour) {
  // Example: 0x80000005 gives GetSysColor(5); a plain 0x000000FF is red, already in COLORREF's
  // 0x00BBGGRR order.
  const auto v = static_cast<uint32_t>(colour);
  if (v & 0x80000000u) return ::GetSysColor(static_cast<int>(v & 0xFF));
  return v & 0x00FFFFFFu;
}

// A bitmap of the decoded picture; nothing when the slot holds no picture
// GDI can show. Icons in a slot are loaded by the system's icon loader and
// drawn onto a bitmap of their own size. A crafted slot cannot make the
// engine allocate more than a button picture's budget of pixels.
std::optional<skins::Image> DecodeSlot(const skins::SlotImage& slot) {
  // Icon slots never reach here, since Load sends them to DecodeIcon; any class name other than
  // these two gives nothing.
  if (slot.class_name == "TBitmap") return skins::DecodeBmp(slot.data, skins::kMaxButtonPicturePixels);
  if (slot.class_name == "TJPEGImage") return skins::DecodeJpeg(slot.data, skins::kMaxButtonPicturePixels);
  return std::nullopt;
}

// The first picture of an icon file, checked against the data's own size
// and the button budget before the system decodes it.
HICON DecodeIcon(const std::vector<uint8_t>& data, int* width, int* height) {
  // width and height are written before the icon is created; Load uses them only when a handle
  // came back.
  const auto picture = skins::FirstIconPicture(data, skins::kMaxButtonPicturePixels);
  if (!picture) return nullptr;
  *width = picture->width;
  *height = picture->height;
  // 0x00030000 is the format version CreateIconFromResourceEx requires; the data starts at the
  // directory's offset with the directory's size, and the const_cast only meets the API's
  // non-const parameter.
  return ::CreateIconFromResourceEx(const_cast<BYTE*>(data.data() + picture->offset),
                                    static_cast<DWORD>(picture->size), TRUE, 0x00030000, *width, *height,
                                    LR_DEFAULTCOLOR);
}

HBITMAP ToBitmap(const skins::Image& image) {
  if (image.width <= 0 || image.height <= 0) return nullptr;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = image.width;
  bi.bmiHeader.biHeight = -image.height;  // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits)
    std::copy(image.pixels.begin(), image.pixels.end(), static_cast<uint32_t*>(bits));
  return bitmap;
}

RECT ToRECT(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

void CaptionControls::Load(const payload::ConfigRecord& config,
                           const std::array<std::optional<skins::SlotImage>, 12>& slots, HINSTANCE instance) {
  // The design client size is kept for LayOut, which moves controls relative to it.
  design_ = {config.DesignClientWidth(), config.DesignClientHeight()};
  struct ButtonConfig {
    bool visible;
    int32_t left, top;
    uint8_t anchors;
    bool transparent;
    int32_t colour;
  };
  // Entries follow the order of CaptionControl and buttons_: minimise, maximise, close.
  const ButtonConfig configs[3] = {
      {config.ShowMinimizeButton() != 0, config.MinimizeButtonLeft(), config.MinimizeButtonTop(),
       static_cast<uint8_t>(config.MinimizeButtonAnchors()), config.MinimizeButtonTransparent() != 0,
       config.MinimizeButtonTransparentColor()},
      {config.ShowMaximizeButton() != 0, config.MaximizeButtonLeft(), config.MaximizeButtonTop(),
       static_cast<uint8_t>(config.MaximizeButtonAnchors()), config.MaximizeButtonTransparent() != 0,
       config.MaximizeButtonTransparentColor()},
      {config.ShowCloseButton() != 0, config.CloseButtonLeft(), config.CloseButtonTop(),
       static_cast<uint8_t>(config.CloseButtonAnchors()), config.CloseButtonTransparent() != 0,
       config.CloseButtonTransparentColor()},
  };
  // pictures_ is indexed by slot number; a picture's width and height change only when decoding
  // produced a handle.
  for (size_t i = 0; i < slots.size(); ++i) {
    const auto& slot = slots[i];
    if (!slot) continue;
    Picture& picture = pictures_[i];
    if (slot->class_name == "TIcon") {
      int w = 0, h = 0;
      picture.icon = DecodeIcon(slot->data, &w, &h);
      if (picture.icon) {
        picture.width = w;
        picture.height = h;
      }
    } else if (auto image = DecodeSlot(*slot)) {
      picture.bitmap.Reset(ToBitmap(*image));
      if (picture.bitmap) {
        picture.width = image->width;
        picture.height = image->height;
      }
    }
  }
  for (int b = 0; b < 3; ++b) {
    ImageButton& button = buttons_[b];
    const ButtonConfig& c = configs[b];
    button.visible = c.visible;
    if (!c.visible) continue;
    button.anchors = c.anchors;
    button.transparent = c.transparent;
    button.transparent_colour = ToColorRef(c.colour);
    // The design rectangle takes the size of the button's picture in slot kButtonSlots[b].
    const Picture& first = pictures_[kButtonSlots[b]];
    // The caption-button size when no picture came.
    const int width = first.width > 0 ? first.width : 16, height = first.height > 0 ? first.height : 14;
    button.design = RectAt(c.left, c.top, width, height);
  }

  const int32_t icon_size = config.IconSize();
  icon_.visible = icon_size > 0 && icon_size <= 16;  // 16 x 16 to 256 x 256
  if (icon_.visible) {
    // IconSize counts 16-pixel steps: 1 gives 16 x 16, 16 gives 256 x 256.
    const int side = icon_size * 16;
    icon_.design = RectAt(config.IconLeft(), config.IconTop(), side, side);
    // The executable's MAINICON resource at that size; failing that, the stock application icon.
    icon_handle_ = static_cast<HICON>(::LoadImageA(instance, "MAINICON", IMAGE_ICON, side, side, 0));
    if (!icon_handle_) icon_handle_ = ::LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
  }

  label_.visible = config.ShowCaptionLabel() != 0;
  if (label_.visible) {
    label_text_ = std::string(config.WindowCaption());
    label_.anchors = static_cast<uint8_t>(config.CaptionLabelAnchors());
    label_colour_ = ToColorRef(config.CaptionFontColor());
    // Style bits: 1 bold, 2 italic, 4 underline, 8 strikeout, fed to CreateFontA's weight and its
    // italic, underline and strikeout arguments.
    const uint8_t style = static_cast<uint8_t>(config.CaptionFontStyle());
    const std::string face(config.CaptionFontName());
    label_font_.Reset(::CreateFontA(config.CaptionFontHeight(), 0, 0, 0, (style & 1) ? FW_BOLD : FW_NORMAL,
                                    (style & 2) != 0, (style & 4) != 0, (style & 8) != 0,
                                    static_cast<BYTE>(config.CaptionFontCharset()), OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str()));
    // The label sizes itself to its text, as measured with its font.
    SIZE extent{0, 0};
    {
      // Measured on the screen DC; the font selection is undone as its scope ends, before the DC
      // itself is released.
      const win::WindowDc screen(nullptr);
      const win::SelectionRestore font(screen.Get(),
                                       label_font_ ? label_font_.Get() : ::GetStockObject(DEFAULT_GUI_FONT));
      ::GetTextExtentPoint32A(screen.Get(), label_text_.c_str(), static_cast<int>(label_text_.size()), &extent);
    }
    label_.design = RectAt(config.CaptionLabelLeft(), config.CaptionLabelTop(), extent.cx, extent.cy);
  }
  // Set last, so the controls answer only once everything above is in place.
  active_ = true;
}

void CaptionControls::LayOut(Size client) {
  if (!active_) return;
  auto place = [&](Control& c) {
    // A visible control is reanchored from its design rectangle, anchors and design client size to
    // the new client size; an invisible one gets an empty rectangle.
    c.placed = c.visible ? ToRECT(ReanchorControl(c.design, c.anchors, client, design_)) : RECT{};
  };
  for (ImageButton& b : buttons_) place(b);
  icon_.placed = icon_.visible ? ToRECT(icon_.design) : RECT{};  // the icon stays where it was designed
  place(label_);
}

// The rectangles Paint covers: each shown button at its placed corner with its shown picture's
// size, then the icon and the label by their placed rectangles.
std::vector<RECT> CaptionControls::PaintedRects() const {
  std::vector<RECT> rects;
  if (!active_) return rects;
  for (int i = 0; i < 3; ++i) {
    const ImageButton& b = buttons_[i];
    const Picture& p = ShownPicture(i);
    if (ButtonShown(b) && (p.icon || p.bitmap))
      rects.push_back(ToRECT(RectAt(b.placed.left, b.placed.top, p.width, p.height)));
  }
  if (icon_.visible && icon_handle_) rects.push_back(icon_.placed);
  if (LabelShown()) rects.push_back(label_.placed);
  return rects;
}

void CaptionControls::Paint(HDC dc) const {
  if (!active_) return;
  {
    // The memory DC's scope ends before the icon and the label are drawn.
    const win::MemoryDc mem(dc);
    for (int i = 0; i < 3; ++i) {
      const ImageButton& b = buttons_[i];
      const Picture& p = ShownPicture(i);
      if (ButtonShown(b) && p.icon)
        ::DrawIconEx(dc, b.placed.left, b.placed.top, p.icon, p.width, p.height, 0, nullptr, DI_NORMAL);
      // An icon picture was drawn above and has no bitmap, so it stops here; a bitmap is selected
      // into the memory DC only for its own blit.
      if (!ButtonShown(b) || !p.bitmap || !mem) continue;
      const win::SelectionRestore picture(mem.Get(), p.bitmap.Get());
      // TransparentBlt is looked up at run time; when it is absent the bitmap is copied opaque.
      if (b.transparent && win::System().TransparentBlt) {
        win::System().TransparentBlt(dc, b.placed.left, b.placed.top, p.width, p.height, mem.Get(), 0, 0, p.width, p.height,
                         b.transparent_colour);
      } else {
        ::BitBlt(dc, b.placed.left, b.placed.top, p.width, p.height, mem.Get(), 0, 0, SRCCOPY);
      }
    }
  }
  // The icon is drawn at the size of its placed rectangle.
  if (icon_.visible && icon_handle_)
    ::DrawIconEx(dc, icon_.placed.left, icon_.placed.top, icon_handle_, icon_.placed.right - icon_.placed.left,
                 icon_.placed.bottom - icon_.placed.top, 0, nullptr, DI_NORMAL);
  if (LabelShown()) {
    // The label draws with a transparent background, and DT_NOCLIP lets its text run past the
    // measured rectangle.
    const win::SelectionRestore font(dc, label_font_ ? label_font_.Get() : ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, label_colour_);
    RECT r = label_.placed;
    ::DrawTextA(dc, label_text_.c_str(), static_cast<int>(label_text_.size()), &r, DT_LEFT | DT_TOP | DT_NOPREFIX | DT_SINGLELINE | DT_NOCLIP);
  }
}

namespace {

constexpr CaptionControl kButtons[3] = {CaptionControl::kMinimize, CaptionControl::kMaximize,
                                        CaptionControl::kClose};

// Right and bottom edges lie outside, as in Windows rectangles.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

int CaptionControls::ShownSlot(CaptionControl button) const {
  const int i = static_cast<int>(button);
  // Indices 3 and 4 are the icon and the label, which have no slot.
  if (i > 2) return -1;
  return ButtonSlot(button, buttons_[i].state, maximized_);
}

RECT CaptionControls::PlacedRect(CaptionControl control) const {
  switch (control) {
    case CaptionControl::kIcon: return icon_.visible ? icon_.placed : RECT{};
    case CaptionControl::kLabel: return LabelShown() ? label_.placed : RECT{};
    default: {
      // Only the three buttons reach here; a button ButtonShown refuses gives an empty rectangle.
      const ImageButton& b = buttons_[static_cast<int>(control)];
      return ButtonShown(b) ? b.placed : RECT{};
    }
  }
}

ButtonState CaptionControls::state(CaptionControl button) const {
  const int i = static_cast<int>(button);
  // The icon and the label always report normal.
  return i <= 2 ? buttons_[i].state : ButtonState::kNormal;
}

// A state whose slot holds no picture shows the button's normal picture.
const CaptionControls::Picture& CaptionControls::ShownPicture(int button) const {
  // Example: a hovered close button looks in slot 11; when that slot holds no picture it shows
  // slot 6.
  const Picture& shown = pictures_[ButtonSlot(kButtons[button], buttons_[button].state, maximized_)];
  if (shown.icon || shown.bitmap) return shown;
  return pictures_[ButtonSlot(kButtons[button], ButtonState::kNormal, maximized_)];
}

std::optional<CaptionControl> CaptionControls::ControlAt(POINT client) const {
  if (!active_) return std::nullopt;
  for (int i = 0; i < 3; ++i)
    if (ButtonShown(buttons_[i]) && Inside(buttons_[i].placed, client)) return kButtons[i];
  if (icon_.visible && icon_handle_ && Inside(icon_.placed, client)) return CaptionControl::kIcon;
  if (LabelShown() && Inside(label_.placed, client)) return CaptionControl::kLabel;
  return std::nullopt;
}

void CaptionControls::SetState(int button, ButtonState state) {
  if (buttons_[button].state == state) return;
  const int before = ButtonSlot(kButtons[button], buttons_[button].state, maximized_);
  buttons_[button].state = state;
  // CaptionChanged fires only when the new state maps to another slot.
  if (before != ButtonSlot(kButtons[button], state, maximized_)) actions_.CaptionChanged();
}

void CaptionControls::SetMaximized(bool maximized) {
  if (maximized_ == maximized) return;
  maximized_ = maximized;
  // The maximise button goes back to its released picture in the new column.
  buttons_[1].state = ButtonState::kNormal;
  // The state is changed directly rather than through SetState, so a single CaptionChanged covers
  // both changes.
  if (active_) actions_.CaptionChanged();
}

void CaptionControls::SetHidden(bool hidden) {
  if (hidden_ == hidden) return;
  hidden_ = hidden;
  // A press in progress is dropped and the hovered button goes back to normal.
  pressed_.reset();
  HoverOver(std::nullopt);
  if (active_) actions_.CaptionChanged();
}

void CaptionControls::HoverOver(std::optional<CaptionControl> control) {
  if (!active_ || control == hovered_) return;
  // Only indices 0 to 2 carry a state; hovering the icon or the label is recorded in hovered_
  // alone.
  if (hovered_ && static_cast<int>(*hovered_) <= 2) SetState(static_cast<int>(*hovered_), ButtonState::kNormal);
  hovered_ = control;
  if (control && static_cast<int>(*control) <= 2) SetState(static_cast<int>(*control), ButtonState::kHover);
}

std::optional<LRESULT> CaptionControls::OnMessage(HWND hwnd, UINT msg, WPARAM, LPARAM lp) {
  if (!active_) return std::nullopt;
  // Client coordinates are the signed 16-bit halves of lp, so positions left of or above the
  // client area stay negative.
  const POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
  // Answering nothing leaves the message to the caller; answering 0 marks it handled.
  switch (msg) {
    case WM_MOUSEMOVE: {
      if (pressed_) {
        // A pressed button shows pressed while the mouse stays on it.
        const bool on = ControlAt(p) == kButtons[*pressed_];
        SetState(*pressed_, on ? ButtonState::kPressed : ButtonState::kNormal);
        return 0;
      }
      // While another window holds the capture, the hover is left as it is.
      if (::GetCapture() && ::GetCapture() != hwnd) return std::nullopt;
      const auto control = ControlAt(p);
      HoverOver(control);
      if (control) {
        // TME_LEAVE asks for a WM_MOUSELEAVE, which clears the hover once the cursor leaves the
        // client area.
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
        ::TrackMouseEvent(&track);
        return 0;
      }
      return std::nullopt;
    }
    case WM_MOUSELEAVE:
    case WM_NCMOUSEMOVE:
      // During a press the hover is kept; the release settles it.
      if (!pressed_) HoverOver(std::nullopt);
      return std::nullopt;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const auto control = ControlAt(p);
      if (!control) return std::nullopt;
      if (*control == CaptionControl::kLabel) {
        if (msg == WM_LBUTTONDBLCLK) {
          actions_.CaptionLabelDoubleClicked();
          return 0;
        }
        return std::nullopt;  // a press on the label drags the window
      }
      if (*control == CaptionControl::kIcon) return 0;  // the icon acts on release
      // The capture keeps the release coming here even when it happens outside the window.
      pressed_ = static_cast<int>(*control);
      ::SetCapture(hwnd);
      SetState(*pressed_, ButtonState::kPressed);
      return 0;
    }
    case WM_LBUTTONUP: {
      const auto control = ControlAt(p);
      if (!pressed_) {
        if (control == CaptionControl::kIcon) {
          actions_.CaptionClicked(CaptionControl::kIcon);
          return 0;
        }
        return std::nullopt;
      }
      const int button = *pressed_;
      // pressed_ is cleared before ReleaseCapture, so the WM_CAPTURECHANGED that ReleaseCapture
      // sends finds no press to cancel.
      pressed_.reset();
      if (::GetCapture() == hwnd) ::ReleaseCapture();
      // Released over the same button it shows hover and the click fires; released elsewhere it
      // goes back to normal with no action.
      SetState(button, control == kButtons[button] ? ButtonState::kHover : ButtonState::kNormal);
      // hovered_ is set directly because the SetState above has already changed the picture.
      hovered_ = control == kButtons[button] ? control : std::nullopt;
      if (control == kButtons[button]) actions_.CaptionClicked(kButtons[button]);
      return 0;
    }
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      // A right press on the icon is swallowed and the release acts, as with a left click.
      if (ControlAt(p) != CaptionControl::kIcon) return std::nullopt;
      if (msg == WM_RBUTTONUP) actions_.CaptionClicked(CaptionControl::kIcon);
      return 0;
    case WM_CAPTURECHANGED:
      // lp names the window gaining the capture; losing it to another window cancels the press
      // without a click.
      if (pressed_ && reinterpret_cast<HWND>(lp) != hwnd) {
        SetState(*pressed_, ButtonState::kNormal);
        pressed_.reset();
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace runvex::window
