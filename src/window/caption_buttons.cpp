/*
 * Maps a caption button, its state and the maximised flag to a scheme slot through one table.
 */
#include "window/caption_buttons.h"

namespace runvex::window {

int ButtonSlot(CaptionControl button, ButtonState state, bool maximized) {
  // Columns: normal 0, pressed 1, hover 2; rows: minimise, maximise, maximised maximise, close.
  const int column = state == ButtonState::kNormal ? 0 : state == ButtonState::kPressed ? 1 : 2;
  static constexpr int kSlots[4][3] = {{0, 1, 8}, {2, 3, 9}, {4, 5, 10}, {6, 7, 11}};
  switch (button) {
    case CaptionControl::kMinimize: return kSlots[0][column];
    case CaptionControl::kMaximize: return kSlots[maximized ? 2 : 1][column];
    case CaptionControl::kClose: return kSlots[3][column];
    default: return -1;
  }
}

}  // namespace runvex::window
