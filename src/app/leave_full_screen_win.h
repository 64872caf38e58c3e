// Leaving full screen, as the close sequence asks for it before the
// window's placement is saved.
#pragma once

namespace runvex::app {

class TfrmMain;

// Returns the window from full screen to its normal state, and the display
// to its mode, when full screen is active; nothing otherwise.
void LeaveFullScreen(TfrmMain& w);
// Enters full screen, or leaves it when active (the Ctrl+F shortcut).
void ToggleFullScreen(TfrmMain& w);

}  // namespace runvex::app
