/*
 * Answers a host query: wparam 0 asks for the marker, wparam 1 asks for one coordinate of the area
 * chosen by lparam, and anything else gets -1.
 */
#include "window/host_query.h"

namespace runvex::window {

int32_t AnswerHostQuery(uintptr_t wparam, intptr_t lparam, const Rect& area) {
  if (wparam == 0) return kHostMarker;
  if (wparam != 1) return -1;
  const bool bottom_right = (lparam & 1) != 0;
  // Bit 0 picks the bottom-right corner and the masked bits pick the axis: lparam 3 gives
  // area.bottom and 0 gives area.left. Bits above 0xFF are ignored.
  switch (lparam & 0xFE) {
    case 0: return bottom_right ? area.right : area.left;
    case 2: return bottom_right ? area.bottom : area.top;
    default: return -1;
  }
}

}  // namespace runvex::window
