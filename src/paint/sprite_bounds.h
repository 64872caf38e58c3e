// Sprite bounds: the screen rectangle of one sprite of the movie, from the
// twip values the movie reports for it, the control's scale mode and size
// and the stage size. Full screen cuts its painted area down to it.
#pragma once

#include <cstdint>
#include <optional>

#include "base/geometry.h"

namespace runvex::paint {

// The control's ScaleMode property.
enum class ScaleMode : int32_t { kShowAll = 0, kNoBorder = 1, kExactFit = 2, kNoScale = 3 };

struct SpriteBoundsInput {
  Rect screen_area;      // the screen area the window covers
  Size control;          // the control's size in pixels
  Size stage_twips;      // the movie's stage size in twips
  int32_t scale_mode = 0;
  // The sprite's bounds as the movie reports them: pixels of the stage (the
  // stage size divided by 20), not twips.
  double x_min = 0, x_max = 0, y_min = 0, y_max = 0;
};

// The sprite's rectangle on screen, grown by 2 pixels on every side; nothing
// for a scale mode other than ShowAll, ExactFit and NoScale, a stage or
// control without size, or values that are not finite or leave the 32-bit
// range. Rounding goes to the nearest integer, halves to the even neighbour.
std::optional<Rect> SpriteBoundsOnScreen(const SpriteBoundsInput& in);

}  // namespace runvex::paint
