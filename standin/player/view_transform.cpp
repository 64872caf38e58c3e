/*
 * Maps twips to pixels: ComputeView picks scales per mode and centres the view in the target
 * rectangle, and ZoomBy scales the view about its centre.
 */
#include "standin/player/view_transform.h"

#include <algorithm>

namespace runvex::standin {

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
  PixelRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
  // Rectangles that do not overlap give an empty result at the origin.
  if (r.Empty()) r = {0, 0, 0, 0};
  return r;
}

ViewTransform ComputeView(const ZoomView& view, const PixelRect& target, ScaleMode mode) {
  const double vw = view.xmax - view.xmin, vh = view.ymax - view.ymin;
  const double w = target.Width(), h = target.Height();
  ViewTransform t;
  // With an empty view or target the default 1/20 scale stays and only the offset is set.
  if (vw <= 0 || vh <= 0 || w <= 0 || h <= 0) {
    t.tx = target.left - view.xmin / 20.0;
    t.ty = target.top - view.ymin / 20.0;
    return t;
  }
  switch (mode) {
    case ScaleMode::ExactFit:
      t.sx = w / vw;
      t.sy = h / vh;
      break;
    case ScaleMode::NoScale:
      t.sx = t.sy = 1 / 20.0;
      break;
    case ScaleMode::NoBorder:
      t.sx = t.sy = std::max(w / vw, h / vh);
      break;
    case ScaleMode::ShowAll:
    default:
      // An 11000 by 8000 twip view in a 1100 by 600 pixel target gives min(0.1, 0.075) = 0.075, so
      // the stage is 825 pixels wide with 137.5 on each side.
      t.sx = t.sy = std::min(w / vw, h / vh);
      break;
  }
  // Centred: the view's middle lands on the rectangle's middle.
  t.tx = target.left + (w - vw * t.sx) / 2 - view.xmin * t.sx;
  t.ty = target.top + (h - vh * t.sy) / 2 - view.ymin * t.sy;
  return t;
}

ZoomView ZoomBy(const ZoomView& current, int percent, const TwipsRect& stage) {
  if (percent <= 0) return ZoomView::Of(stage);
  const double f = percent / 100.0;
  const double cx = (current.xmin + current.xmax) / 2, cy = (current.ymin + current.ymax) / 2;
  const double hw = (current.xmax - current.xmin) / 2 * f, hh = (current.ymax - current.ymin) / 2 * f;
  // The negated test also rejects NaN; results under one twip across or over 2e9 twips leave the
  // view unchanged. Zooming 50 on 0..11000 gives 2750..8250.
  if (!(hw > 0.5 && hh > 0.5) || hw > 1e9 || hh > 1e9) return current;
  return {cx - hw, cy - hh, cx + hw, cy + hh};
}

}  // namespace runvex::standin
