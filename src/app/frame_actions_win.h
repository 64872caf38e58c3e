// What the main window does with its skinned frame and caption controls:
// loading the frame scheme at show time, the maximise toggle, the icon
// menu, the sizing rules while the user sizes the window, and the maximised
// size of a framed window.
#pragma once

#include <windows.h>

namespace runvex::app {

class TfrmMain;

// Loads the frame scheme the payload carries into the frame component (and
// its button pictures into the caption controls) and activates both, when
// the record asks for a frame scheme. A scheme that does not read is
// reported to the user; the window then starts without a frame.
void LoadFrameScheme(TfrmMain& w);
// The frame's parts around the movie area (0 while no frame shows).
SIZE FrameInsets(const TfrmMain& w);

// Maximise or restore, as the maximise button, the menu's Maximize item and
// a double click on the caption label ask for.
void ToggleMaximize(TfrmMain& w);
// The window's system menu at the program icon, its items enabled as the
// window's state allows.
void ShowIconMenu(TfrmMain& w);
// WM_SIZING: the rectangle follows the aspect, minimum and maximum rules.
void OnSizing(TfrmMain& w, WPARAM edge, RECT* rect);
// WM_GETMINMAXINFO: a framed window maximises onto its monitor's work area.
// False when the default answer stands.
bool OnGetMinMaxInfo(TfrmMain& w, MINMAXINFO* info);

}  // namespace runvex::app
