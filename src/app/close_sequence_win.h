// The end of a run as the user or the movie asks for it. Every request
// that closes the program leads to WM_CLOSE, whose handler runs the close
// sequence once: full screen is left, the placement saved, the control
// gives up the keyboard, the credits screen shows for its seconds, and
// then the window ends.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace runvex::app {

class TfrmMain;

// WM_CLOSE. A close that arrives while the sequence runs (during the
// credits wait) is ignored.
void OnClose(TfrmMain& w);

// A request to close, ignored once the close sequence has begun: the Close
// command of the menus, the caption's close button, the "quit" command,
// the closing keys and the loss of activation. Posts WM_CLOSE.
void RequestClose(TfrmMain& w);

// Message 1036 from another program: with wParam 0 the window closes at
// once, unless the close sequence has begun.
void OnCloseRequest(TfrmMain& w, WPARAM wp);

// WM_ACTIVATEAPP: a window that closes on deactivation closes when the
// program loses activation to another program, once the movie has shown.
// Activation passing among the program's own windows (its Setup dialog, a
// message box) is no loss of activation.
void OnActivateApp(TfrmMain& w, WPARAM active);

// WM_KEYDOWN, seen before the control and the keyboard switch: Escape and
// Ctrl+Q close when the record enables them.
void OnCloseKey(TfrmMain& w, WPARAM key);

// The used entries of the record's shortcut identifiers.
std::vector<int32_t> EnabledShortcuts(const TfrmMain& w);

}  // namespace runvex::app
