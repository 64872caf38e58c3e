// The skinned frame as pixels: whether six pictures make a frame, where the
// window's content goes inside it, the frame painted for a client size, and
// the window's shape cut from that picture by a key colour.
#pragma once

#include <cstdint>
#include <vector>

#include "base/geometry.h"
#include "skins/border_scheme.h"
#include "skins/image_decode.h"

namespace runvex::frame {

// The pictures make a frame when EdgeTop's height is above 0 and equals
// CornerTop's, EdgeBottom's height is above 0 and equals CornerBottom's, and
// EdgeSide has a width above 0.
bool IsFrameSet(const skins::BorderScheme& scheme);

// Inside the frame: left = EdgeSide width, top = EdgeTop height, right =
// client width - EdgeSide width, bottom = client height - EdgeBottom height.
Rect Interior(const skins::BorderScheme& scheme, Size client);

// The frame painted for a client area of `client` (top-down 0x00RRGGBB):
// the background tile repeated across the interior width from below the top
// corner down (or `form_colour` everywhere when there is no background
// picture), the top strip between the corners, the top corner and its mirror,
// the side strip and its mirror, the bottom corner and its mirror and the
// bottom strip. Pixels no picture covers keep `form_colour`. Empty for an
// empty client area, one of more than kMaxFramePixels, or a scheme that is
// not a frame set.
inline constexpr uint64_t kMaxFramePixels = uint64_t{1} << 27;
skins::Image ComposeFrame(const skins::BorderScheme& scheme, Size client, uint32_t form_colour_rgb);

// The colours cut out of the window: for each of red, green and blue,
// [max(0, c - t div 2), min(255, c + (t + 1) div 2)] with c the key colour's
// channel and t the tolerance's (both 0x00BBGGRR, system colours resolved).
struct KeyRange {
  uint8_t low[3], high[3];  // red, green, blue
};
KeyRange KeyColourRange(uint32_t colour_bgr, uint32_t tolerance_bgr);
bool IsKeyed(uint32_t pixel_rgb, const KeyRange& range);  // pixel 0x00RRGGBB

// Each maximal run of pixels outside the key range in a row, as a rectangle
// one pixel high, top row first, left to right. At most `max_rects`
// rectangles: a picture that needs more gives nothing (the window keeps no
// region) rather than a partial shape.
inline constexpr size_t kMaxFrameRects = 4u << 20;
std::vector<Rect> KeyedRects(const skins::Image& picture, const KeyRange& range, size_t max_rects = kMaxFrameRects);

// How many rectangles one region-making call takes; the rest follow in
// further calls whose regions are joined.
inline constexpr size_t kRectsPerRegionBatch = 2000;

}  // namespace runvex::frame
