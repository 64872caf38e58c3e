// The end of a run: the destroy handler, and the end of the Windows session,
// which ends this process without a destroy handler.
#include "app/interception_win.h"
#include "app/lifecycle_win.h"
#include "app/main_window_win.h"
#include "base/engine_ids.h"
#include "dialogs/setup_dialog_win.h"

namespace runvex::app {

namespace {

// The control, the tray icon and everything this run wrote go. The control
// first: it may hold files of the run open.
void ReleaseRun(TfrmMain& w) {
  if (w.flash) w.flash->Advise(nullptr);
  w.commands.reset();  // it holds the control
  w.painter.SetControl(nullptr);
  w.input.SetControl(nullptr);
  w.flash.reset();
  // A carried control's file can go only once its module is let go.
  if (w.carried_control) w.carried_control->Unload();
  w.tray.Remove();
  // Whether start-up finished or broke off after extraction.
  w.run_files.RemoveAll(w.program_folder);
}

}  // namespace

void OnDestroy(TfrmMain& w) {
  w.instance_mutex.Reset();
  // The display gets its own mode back before anything else goes.
  w.full_screen.End();
  ::KillTimer(w.hwnd, ids::kWindowTimerId);
  ReleaseRun(w);
  w.clones.clear();
  dialogs::TSetupFrm::DestroyActive();
  ::PostQuitMessage(0);
}

void OnEndSession(TfrmMain& w) {
  w.full_screen.End();
  ReleaseRun(w);
}

}  // namespace runvex::app
