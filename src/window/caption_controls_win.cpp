#include "window/caption_controls_win.h"

#include "skins/image_decode.h"

namespace runvex::window {
namespace {

// A colour of the record: system colours carry the high bit and the index
// of the system colour in the low byte.
COLORREF ToColorRef(int32_t colour) {
  const auto v = static_cast<uint32_t>(colour);
  if (v & 0x80000000u) return ::GetSysColor(static_cast<int>(v & 0xFF));
  return v & 0x00FFFFFFu;
}

// A bitmap of the decoded picture; nothing when the slot holds no picture
// GDI can show. Icons in a slot are loaded by the system's icon loader and
// drawn onto a bitmap of their own size.
std::optional<skins::Image> DecodeSlot(const skins::SlotImage& slot) {
  if (slot.class_name == "TBitmap") return skins::DecodeBmp(slot.data);
  if (slot.class_name == "TJPEGImage") return skins::DecodeJpeg(slot.data);
  return std::nullopt;
}

// The first picture of an icon file, checked against the data's own size.
HICON DecodeIcon(const std::vector<uint8_t>& data, int* width, int* height) {
  auto u16 = [&](size_t at) { return static_cast<uint32_t>(data[at] | data[at + 1] << 8); };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  if (data.size() < 22 || u16(0) != 0 || u16(2) != 1 || u16(4) == 0) return nullptr;
  const uint32_t size = u32(14), offset = u32(18);
  if (offset > data.size() || size > data.size() - offset || size < 40) return nullptr;
  *width = data[6] ? data[6] : 256;
  *height = data[7] ? data[7] : 256;
  return ::CreateIconFromResourceEx(const_cast<BYTE*>(data.data() + offset), size, TRUE, 0x00030000, *width,
                                    *height, LR_DEFAULTCOLOR);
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
  design_ = {config.DesignClientWidth(), config.DesignClientHeight()};
  struct ButtonConfig {
    bool visible;
    int32_t left, top;
    uint8_t anchors;
    bool transparent;
    int32_t colour;
  };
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
  for (int b = 0; b < 3; ++b) {
    ImageButton& button = buttons_[b];
    const ButtonConfig& c = configs[b];
    button.visible = c.visible;
    if (!c.visible) continue;
    button.anchors = c.anchors;
    button.transparent = c.transparent;
    button.transparent_colour = ToColorRef(c.colour);
    int width = 16, height = 14;  // the caption-button size when no picture came
    if (const auto& slot = slots[kButtonSlots[b]]) {
      if (slot->class_name == "TIcon") {
        int w = 0, h = 0;
        button.picture.icon = DecodeIcon(slot->data, &w, &h);
        if (button.picture.icon) {
          width = button.picture.width = w;
          height = button.picture.height = h;
        }
      } else if (auto image = DecodeSlot(*slot)) {
        button.picture.bitmap.Reset(ToBitmap(*image));
        if (button.picture.bitmap) {
          width = button.picture.width = image->width;
          height = button.picture.height = image->height;
        }
      }
    }
    button.design = {c.left, c.top, c.left + width, c.top + height};
  }

  const int32_t icon_size = config.IconSize();
  icon_.visible = icon_size > 0 && icon_size <= 16;  // 16 x 16 to 256 x 256
  if (icon_.visible) {
    const int side = icon_size * 16;
    icon_.design = {config.IconLeft(), config.IconTop(), config.IconLeft() + side, config.IconTop() + side};
    icon_handle_ = static_cast<HICON>(::LoadImageA(instance, "MAINICON", IMAGE_ICON, side, side, 0));
    if (!icon_handle_) icon_handle_ = ::LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
  }

  label_.visible = config.ShowCaptionLabel() != 0;
  if (label_.visible) {
    label_text_ = std::string(config.WindowCaption());
    label_.anchors = static_cast<uint8_t>(config.CaptionLabelAnchors());
    label_colour_ = ToColorRef(config.CaptionFontColor());
    const uint8_t style = static_cast<uint8_t>(config.CaptionFontStyle());
    const std::string face(config.CaptionFontName());
    label_font_.Reset(::CreateFontA(config.CaptionFontHeight(), 0, 0, 0, (style & 1) ? FW_BOLD : FW_NORMAL,
                                    (style & 2) != 0, (style & 4) != 0, (style & 8) != 0,
                                    static_cast<BYTE>(config.CaptionFontCharset()), OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str()));
    // The label sizes itself to its text, as measured with its font.
    SIZE extent{0, 0};
    {
      const win::WindowDc screen(nullptr);
      const win::SelectionRestore font(screen.Get(),
                                       label_font_ ? label_font_.Get() : ::GetStockObject(DEFAULT_GUI_FONT));
      ::GetTextExtentPoint32A(screen.Get(), label_text_.c_str(), static_cast<int>(label_text_.size()), &extent);
    }
    const int32_t left = config.CaptionLabelLeft(), top = config.CaptionLabelTop();
    label_.design = {left, top, left + extent.cx, top + extent.cy};
  }
  active_ = true;
}

void CaptionControls::LayOut(Size client) {
  if (!active_) return;
  auto place = [&](Control& c) {
    c.placed = c.visible ? ToRECT(ReanchorControl(c.design, c.anchors, client, design_)) : RECT{};
  };
  for (ImageButton& b : buttons_) place(b);
  icon_.placed = icon_.visible ? ToRECT(icon_.design) : RECT{};  // the icon stays where it was designed
  place(label_);
}

std::vector<RECT> CaptionControls::PaintedRects() const {
  std::vector<RECT> rects;
  if (!active_) return rects;
  for (const ImageButton& b : buttons_)
    if (b.visible && (b.picture.icon || b.picture.bitmap))
      rects.push_back({b.placed.left, b.placed.top, b.placed.left + b.picture.width, b.placed.top + b.picture.height});
  if (icon_.visible && icon_handle_) rects.push_back(icon_.placed);
  if (label_.visible) rects.push_back(label_.placed);
  return rects;
}

void CaptionControls::Paint(HDC dc) const {
  if (!active_) return;
  {
    const win::MemoryDc mem(dc);
    for (const ImageButton& b : buttons_) {
      if (b.visible && b.picture.icon)
        ::DrawIconEx(dc, b.placed.left, b.placed.top, b.picture.icon, b.picture.width, b.picture.height, 0, nullptr,
                     DI_NORMAL);
      if (!b.visible || !b.picture.bitmap || !mem) continue;
      const win::SelectionRestore picture(mem.Get(), b.picture.bitmap.Get());
      if (b.transparent) {
        ::TransparentBlt(dc, b.placed.left, b.placed.top, b.picture.width, b.picture.height, mem.Get(), 0, 0,
                         b.picture.width, b.picture.height, b.transparent_colour);
      } else {
        ::BitBlt(dc, b.placed.left, b.placed.top, b.picture.width, b.picture.height, mem.Get(), 0, 0, SRCCOPY);
      }
    }
  }
  if (icon_.visible && icon_handle_)
    ::DrawIconEx(dc, icon_.placed.left, icon_.placed.top, icon_handle_, icon_.placed.right - icon_.placed.left,
                 icon_.placed.bottom - icon_.placed.top, 0, nullptr, DI_NORMAL);
  if (label_.visible) {
    const win::SelectionRestore font(dc, label_font_ ? label_font_.Get() : ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, label_colour_);
    RECT r = label_.placed;
    ::DrawTextA(dc, label_text_.c_str(), static_cast<int>(label_text_.size()), &r, DT_LEFT | DT_TOP | DT_NOPREFIX | DT_SINGLELINE | DT_NOCLIP);
  }
}

}  // namespace runvex::window
