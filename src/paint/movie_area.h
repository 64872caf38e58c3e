// Where the movie sits in the window: the size the Flash control gets from
// the client size (with the movie's aspect kept when the record asks for
// it), its place centred in the client area inside the frame's insets, and
// the rules that pick how a transparent window is painted.
#pragma once

#include <cstdint>

#include "base/geometry.h"

namespace runvex::paint {

// The control's size for a client area of `requested`. With `keep_aspect`
// and a movie of positive size: r = W / H, m = movie width / height; when
// |r - m| > 0.00001 the wider side is cut, W = trunc(H * m) when r > m, else
// H = trunc(W / m). Sizes below 0 become 0.
Size MovieAreaSize(Size requested, Size movie, bool keep_aspect);

// The control's rectangle in client coordinates: `area` centred in `client`
// inside `insets` (left and top of the inset edges), never left of or above
// the insets.
Rect CentreMovieArea(Size area, Size client, Size insets = {});

// Twips (1/20 pixel) as the movie's width and height variables report them.
inline int64_t ToTwips(int32_t pixels) { return int64_t{pixels} * 20; }

// The size of an offscreen buffer for a window of `requested`: each side at
// least 1 and at most the side of `limit` (the bounding box of all
// monitors), so that no movie or record can ask for more memory than a
// screen's worth.
Size BufferSize(Size requested, Size limit);

enum class AlphaMethod { kExact, kChangeKeyed, kPlain };

// The layered painting's alpha method: exact alpha for a control of major
// version 8 when `layered_alpha_mode` is 2, or 1 while `paint_rate` is below
// 5; change-keyed for other version-8 controls; plain for every other
// control.
AlphaMethod ChooseAlphaMethod(int control_major_version, int32_t layered_alpha_mode, int paint_rate);

// WM_PAINT messages per second, averaged over the last four seconds.
class PaintRate {
 public:
  void CountPaint() { ++current_; }
  // Once a second: the second just ended joins the last four.
  void EndSecond();
  // The average of the last four seconds, rounded down.
  int Rate() const { return rate_; }

 private:
  int seconds_[4] = {};
  int next_ = 0;
  int current_ = 0;
  int rate_ = 0;
};

}  // namespace runvex::paint
