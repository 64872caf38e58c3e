// Where the stage lands in the control's rectangle: the scale modes of the
// control (ShowAll, NoBorder, ExactFit, NoScale, always centred) and the
// zoom rectangle that the Zoom and SetZoomRect operations change.
#pragma once

#include "standin/player/swf_movie.h"

namespace runvex::standin {

enum class ScaleMode : int { ShowAll = 0, NoBorder = 1, ExactFit = 2, NoScale = 3 };

struct PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  bool operator==(const PixelRect&) const = default;
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

PixelRect Intersect(const PixelRect& a, const PixelRect& b);

// The part of the stage on view, in twips.
struct ZoomView {
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  static ZoomView Of(const TwipsRect& r) { return {double(r.xmin), double(r.ymin), double(r.xmax), double(r.ymax)}; }
};

// Twips to pixels: x_px = sx * x_tw + tx, y_px = sy * y_tw + ty.
struct ViewTransform {
  double sx = 1 / 20.0, sy = 1 / 20.0, tx = 0, ty = 0;
  double X(double twips) const { return sx * twips + tx; }
  double Y(double twips) const { return sy * twips + ty; }
  double TwipsX(double px) const { return (px - tx) / sx; }
  double TwipsY(double py) const { return (py - ty) / sy; }
};

ViewTransform ComputeView(const ZoomView& view, const PixelRect& target, ScaleMode mode);

// Zoom by a percentage of the current view around its centre: 50 shows half
// as much (zoom in), 200 twice as much; 0 goes back to the whole stage.
ZoomView ZoomBy(const ZoomView& current, int percent, const TwipsRect& stage);

}  // namespace runvex::standin
