// The main window's life in stages: reading the payload and creating the
// window, the create handler that prepares everything in order, the show
// handler that sizes, places and shows the window, and the end (the destroy
// handler, and the end of the Windows session). Each handler is a list of
// named stages run top-down; a stage that ends the start-up says so by its
// result, and the handler stops there.
#pragma once

namespace runvex::app {

class TfrmMain;

// Reads the payload's first pass, decides the window's styles and creates
// it; the create handler runs inside. False when no window could be made.
bool CreateMainWindow(TfrmMain& w);
// WM_CREATE.
void OnCreate(TfrmMain& w);
// The show handler, then the window appears (unless start-up decided otherwise).
void ShowMainWindow(TfrmMain& w);
// Once the control's own window exists, its frame timer runs at the movie's rate.
void OnFrameTimerFix(TfrmMain& w);

// WM_DESTROY.
void OnDestroy(TfrmMain& w);
// WM_ENDSESSION: Windows ends the session and this process with it.
void OnEndSession(TfrmMain& w);

}  // namespace runvex::app
