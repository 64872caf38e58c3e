/*
 * Both entries only report NotBuiltYet::kFullScreenDisplay with their trigger; LeaveFullScreen
 * reports only while state.full_screen is set.
 */
#include "app/leave_full_screen_win.h"

#include "app/main_window_win.h"
#include "app/not_built_yet.h"

namespace runvex::app {

void LeaveFullScreen(TfrmMain& w) {
  if (w.state.full_screen) ReportNotBuiltYet(NotBuiltYet::kFullScreenDisplay, "close");
}

void ToggleFullScreen(TfrmMain&) { ReportNotBuiltYet(NotBuiltYet::kFullScreenDisplay, "Ctrl+F"); }

}  // namespace runvex::app
