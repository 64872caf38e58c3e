/*
 * Computes where the Flash control goes and how it is painted. MovieAreaSize cuts the requested
 * size to the movie's ratio, CentreMovieArea places the result, and BufferSize bounds an offscreen
 * buffer. ChooseAlphaMethod picks the layered method from the control version, the mode and the
 * rate that PaintRate keeps in a four-slot ring.
 */
#include "paint/movie_area.h"

#include <algorithm>
#include <cmath>

namespace runvex::paint {

Size MovieAreaSize(Size requested, Size movie, bool keep_aspect) {
  Size s{std::max(requested.width, 0), std::max(requested.height, 0)};
  // A movie without size or a client without height has no ratio to keep.
  if (!keep_aspect || movie.width <= 0 || movie.height <= 0 || s.height == 0) return s;
  const double r = static_cast<double>(s.width) / s.height;
  const double m = static_cast<double>(movie.width) / movie.height;
  // Example: 800x500 for a 400x300 movie gives r 1.6 > m 1.333, so width = trunc(500 * 1.333) =
  // 666.
  if (std::fabs(r - m) > 0.00001) {
    // The side that is cut only shrinks, so the result fits its old value.
    if (r > m) {
      s.width = static_cast<int32_t>(std::trunc(s.height * m));
    } else {
      s.height = static_cast<int32_t>(std::trunc(s.width / m));
    }
  }
  return s;
}

Rect CentreMovieArea(Size area, Size client, Size insets) {
  const auto place = [](int32_t extent, int32_t room, int32_t inset) {
    // Sums are taken in 64 bits so they cannot overflow. An area wider than the room is clamped to
    // the inset: area 700, room 600, inset 10 gives 10 - 50 = -40, raised to 10.
    return static_cast<int32_t>(std::max<int64_t>(int64_t{inset} + (int64_t{room} - extent) / 2, inset));
  };
  const int32_t left = place(area.width, client.width, insets.width);
  const int32_t top = place(area.height, client.height, insets.height);
  return {left, top, static_cast<int32_t>(int64_t{left} + area.width),
          static_cast<int32_t>(int64_t{top} + area.height)};
}

Size BufferSize(Size requested, Size limit) {
  // A limit below 1 is raised to 1 so that clamp's lower bound never exceeds its upper.
  const auto side = [](int32_t want, int32_t most) { return std::clamp(want, 1, std::max(most, 1)); };
  return {side(requested.width, limit.width), side(requested.height, limit.height)};
}

AlphaMethod ChooseAlphaMethod(int control_major_version, int32_t layered_alpha_mode, int paint_rate) {
  if (control_major_version != 8) return AlphaMethod::kPlain;
  if (layered_alpha_mode == 2 || (layered_alpha_mode == 1 && paint_rate < 5)) return AlphaMethod::kExact;
  return AlphaMethod::kChangeKeyed;
}

void PaintRate::EndSecond() {
  seconds_[next_] = current_;
  next_ = (next_ + 1) % 4;
  current_ = 0;
  int64_t sum = 0;
  for (int n : seconds_) sum += n;
  // Slots not yet filled count as zero. After the first second with 20 paints the rate is 20 / 4 =
  // 5.
  rate_ = static_cast<int>(sum / 4);
}

}  // namespace runvex::paint
