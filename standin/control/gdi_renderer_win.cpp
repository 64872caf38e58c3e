/*
 * RenderPlanToDc clips the requested bounds to the DC's clip box and then draws either straight
 * into the DC's selected 32-bit section or through the BackBuffer. Draw paints the optional
 * background with GDI and then walks the plan's operations. Painter switches between software
 * polygon fills on raw pixel memory and GDI text on the same surface. It calls GdiFlush whenever
 * GDI has written since the last fill, so the two writers never overlap.
 */
#include "standin/control/gdi_renderer_win.h"

#include <algorithm>

#include "standin/control/text_win.h"

namespace runvex::standin {
namespace {

// The alpha byte is dropped, because GDI colours carry none.
COLORREF Ref(Rgba c) { return RGB(c.r, c.g, c.b); }

// Pixel memory of the bitmap selected into `dc`, when it is a 32-bit section.
bool SelectedSection(HDC dc, Canvas& canvas) {
  const HGDIOBJ bitmap = ::GetCurrentObject(dc, OBJ_BITMAP);
  DIBSECTION ds{};
  // Anything other than a full DIBSECTION answer means the selected bitmap is not a section, so
  // there is no pixel memory to reach.
  if (!bitmap || ::GetObjectW(bitmap, sizeof ds, &ds) != sizeof ds) return false;
  if (ds.dsBm.bmBitsPixel != 32 || !ds.dsBm.bmBits || ds.dsBmih.biBitCount != 32) return false;
  canvas.width = ds.dsBm.bmWidth;
  canvas.height = ds.dsBm.bmHeight;
  const ptrdiff_t stride = ds.dsBm.bmWidthBytes;
  auto* bits = static_cast<uint8_t*>(ds.dsBm.bmBits);
  // A negative biHeight marks a top-down section. Otherwise rows run bottom-up, so the top row is
  // the last one in memory and the stride is negative. For example, with height 100 and stride
  // 400, top_row is bits + 99 * 400 and stride is -400.
  if (ds.dsBmih.biHeight < 0) {
    canvas.top_row = bits;
    canvas.stride = stride;
  } else {
    canvas.top_row = bits + (canvas.height - 1) * stride;
    canvas.stride = -stride;
  }
  return true;
}

class Painter {
 public:
  Painter(HDC dc, Canvas canvas, int dx, int dy, PixelRect clip, EdgeMode edges)
      : dc_(dc), canvas_(canvas), dx_(dx), dy_(dy), clip_(clip), edges_(edges) {}

  void Fill(const std::vector<Segment>& edges, Rgba color) {
    // Flushes first, because pending GDI text would otherwise be written over the fresh pixels
    // later.
    Flush();
    FillPolygon(canvas_, edges, color, clip_, dx_, dy_, edges_);
  }

  void Text(const TextOp& op) {
    if (op.border) {
      // A white box inside a black one-pixel frame: the frame is the box
      // less the box one pixel in, whose edges run the other way round.
      const double l = op.box.left, t = op.box.top, r = op.box.right, b = op.box.bottom;
      Fill(Box(l, t, r, b), {255, 255, 255, 255});
      std::vector<Segment> frame = Box(l, t, r, b);
      for (const Segment& s : Box(l + 1, t + 1, r - 1, b - 1)) frame.push_back({s.x1, s.y1, s.x0, s.y0});
      Fill(frame, {0, 0, 0, 255});
    }
    // A negative height asks GDI for that character height in pixels rather than that cell height.
    const HFONT font = ::CreateFontW(-op.height_px, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                                     DEFAULT_PITCH | FF_SWISS, L"Arial");
    const HGDIOBJ old_font = ::SelectObject(dc_, font);
    const int old_mode = ::SetBkMode(dc_, TRANSPARENT);
    const COLORREF old_color = ::SetTextColor(dc_, Ref(op.color));
    const UINT old_align = ::SetTextAlign(dc_, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc_, &tm);
    const int line_height = tm.tmHeight > 0 ? tm.tmHeight : op.height_px;
    RECT clip{op.box.left, op.box.top, op.box.right, op.box.bottom};
    // Text starts two pixels inside the box on the left and top, and the alignment arithmetic
    // below takes off the same two pixels on each side.
    int y = op.box.top + 2;
    for (const std::string& line : op.lines) {
      const std::wstring text = Widen(line, op.utf8 ? CP_UTF8 : CP_ACP);
      int x = op.box.left + 2;
      if (op.align == 1 || op.align == 2) {
        SIZE size{};
        ::GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
        // Align 1 is right-aligned and 2 is centred. With a 100-pixel-wide box and 40 pixels of
        // text, room is 56, so x becomes left + 58 or left + 30.
        const int room = op.box.right - op.box.left - 4 - size.cx;
        x += op.align == 1 ? room : room / 2;
      }
      ::ExtTextOutW(dc_, x, y, ETO_CLIPPED, &clip, text.c_str(), static_cast<UINT>(text.size()), nullptr);
      y += line_height;
    }
    ::SetTextAlign(dc_, old_align);
    ::SetTextColor(dc_, old_color);
    ::SetBkMode(dc_, old_mode);
    ::SelectObject(dc_, old_font);
    ::DeleteObject(font);
    // Marks GDI as having drawn, so the next Fill or the final Flush calls GdiFlush.
    gdi_used_ = true;
  }

  // GDI may still hold text for the pixel memory; it lands before the next fill.
  void Flush() {
    if (gdi_used_) ::GdiFlush();
    gdi_used_ = false;
  }

 private:
  static std::vector<Segment> Box(double l, double t, double r, double b) {
    return {{l, t, r, t}, {r, t, r, b}, {r, b, l, b}, {l, b, l, t}};
  }
  HDC dc_;
  Canvas canvas_;
  int dx_, dy_;
  PixelRect clip_;
  EdgeMode edges_;
  bool gdi_used_ = false;
};

void Draw(HDC dc, Canvas canvas, int dx, int dy, const RECT& area, const DrawRequest& request,
          const RenderPlan& plan) {
  // The clip is moved by dx, dy into the same coordinates as the canvas pixels.
  Painter painter(dc, canvas, dx, dy, {area.left + dx, area.top + dy, area.right + dx, area.bottom + dy},
                  request.edges);
  if (request.background) {
    const HBRUSH brush = ::CreateSolidBrush(Ref(*request.background));
    ::FillRect(dc, &area, brush);
    ::DeleteObject(brush);
    ::GdiFlush();
  }
  for (const DrawOp& op : plan.ops) {
    if (const auto* fill = std::get_if<FillOp>(&op)) painter.Fill(fill->edges, fill->color);
    else if (const auto* text = std::get_if<TextOp>(&op)) painter.Text(*text);
  }
  // Makes the last text land before the caller copies or returns the pixels.
  painter.Flush();
}

}  // namespace

BackBuffer::~BackBuffer() { Release(); }

void BackBuffer::Release() {
  if (dc_) {
    ::SelectObject(dc_, old_);
    ::DeleteDC(dc_);
  }
  if (bitmap_) ::DeleteObject(bitmap_);
  dc_ = nullptr;
  bitmap_ = nullptr;
  pixels_ = nullptr;
  width_ = height_ = 0;
}

bool BackBuffer::Ensure(HDC like, int width, int height) {
  // The buffer only grows: a smaller request reuses the bigger section and its top-left corner.
  if (bitmap_ && width <= width_ && height <= height_) return true;
  Release();
  // At least one pixel each way, because an empty clipped area still reaches here and a zero-sized
  // section cannot be created.
  const int w = std::max(width, 1), h = std::max(height, 1);
  // Bottom-up, like the sections hosts keep for the control to draw into.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  bitmap_ = ::CreateDIBSection(like, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (!bitmap_ || !pixels) {
    Release();
    return false;
  }
  dc_ = ::CreateCompatibleDC(like);
  // The previous bitmap is kept so Release can select it back before deleting the DC.
  old_ = ::SelectObject(dc_, bitmap_);
  pixels_ = static_cast<uint8_t*>(pixels);
  width_ = w;
  height_ = h;
  return true;
}

Canvas BackBuffer::canvas() const {
  const ptrdiff_t stride = static_cast<ptrdiff_t>(width_) * 4;
  // Bottom-up like the section it describes: the top row sits at (height - 1) * stride, and the
  // stride is negative.
  return {pixels_ + (height_ - 1) * stride, -stride, width_, height_};
}

void RenderPlanToDc(HDC dc, const DrawRequest& request, const RenderPlan& plan, BackBuffer& back, EventLog& log) {
  RECT area = request.bounds;
  RECT clip{};
  const int clip_kind = ::GetClipBox(dc, &clip);
  // NULLREGION means nothing is visible, so the area is emptied. On ERROR the requested bounds are
  // used unclipped.
  if (clip_kind == NULLREGION) ::SetRectEmpty(&area);
  else if (clip_kind != ERROR) ::IntersectRect(&area, &area, &clip);
  const int w = area.right - area.left, h = area.bottom - area.top;
  // The control's own buffer, made on the first draw and grown as needed.
  const bool buffered = back.Ensure(dc, w, h);
  const int bits = ::GetDeviceCaps(dc, BITSPIXEL);
  Canvas canvas;
  // Direct drawing needs MM_TEXT, where one logical unit is one device pixel, as well as the DC's
  // own 32-bit section.
  const bool direct = bits == 32 && ::GetMapMode(dc) == MM_TEXT && SelectedSection(dc, canvas);
  log.Write("draw", {{"rect", {request.bounds.left, request.bounds.top, request.bounds.right, request.bounds.bottom}},
                     {"area", {area.left, area.top, area.right, area.bottom}},
                     {"bits", bits},
                     {"direct", direct}});
  if (::IsRectEmpty(&area)) return;

  if (direct) {
    POINT origin{0, 0};
    ::LPtoDP(dc, &origin, 1);
    Draw(dc, canvas, origin.x, origin.y, area, request, plan);
    return;
  }
  if (!buffered) return;

  // Through the buffer: the DC's picture is copied in first so that what
  // the movie leaves uncovered stays as it was.
  const HDC mem = back.dc();
  ::BitBlt(mem, 0, 0, w, h, dc, area.left, area.top, SRCCOPY);
  ::SetViewportOrgEx(mem, -area.left, -area.top, nullptr);
  // Shifting the viewport by -area.left, -area.top maps the area's logical corner onto buffer
  // pixel 0,0, so GDI text and the pixel fills land in the same place.
  Draw(mem, back.canvas(), -area.left, -area.top, area, request, plan);
  ::SetViewportOrgEx(mem, 0, 0, nullptr);
  ::BitBlt(dc, area.left, area.top, w, h, mem, 0, 0, SRCCOPY);
}

}  // namespace runvex::standin
