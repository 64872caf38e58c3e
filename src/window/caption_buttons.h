// The caption controls of a skinned window and which of the scheme's twelve
// button pictures a caption button shows in each of its states.
#pragma once

namespace runvex::window {

enum class CaptionControl { kMinimize, kMaximize, kClose, kIcon, kLabel };

enum class ButtonState { kNormal, kPressed, kHover };

// The button-image slot of a caption button in a state: minimise 0, 1, 8;
// maximise 2, 3, 9 while the window is normal and 4, 5, 10 while it is
// maximised (or full screen); close 6, 7, 11. -1 for the icon and the label.
int ButtonSlot(CaptionControl button, ButtonState state, bool maximized);

}  // namespace runvex::window
