// The main window's own right-click menu: opened where a right click is not
// the control's (and from the frame), built afresh from the playback state,
// the movie's and the record's items and the engine's items, and its choice
// carried out.
#pragma once

#include <windows.h>

namespace runvex::app {

class TfrmMain;

// Opens the menu at a screen point and acts on the choice.
void ShowEngineMenu(TfrmMain& w, POINT screen);

}  // namespace runvex::app
