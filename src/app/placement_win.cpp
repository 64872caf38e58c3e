#include "app/placement_win.h"

#include "app/main_window_win.h"
#include "desktop/monitors_win.h"
#include "desktop/placement.h"
#include "settings/placement_values.h"
#include "settings/settings_key_win.h"

namespace runvex::app {
namespace {

Rect ToRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

desktop::ScreenLayout CurrentScreen(const TfrmMain& w) {
  desktop::ScreenLayout s;
  for (const desktop::MonitorInfo& m : desktop::EnumerateMonitors().monitors) s.monitors.push_back(m.monitor);
  s.home = w.monitor.monitor;
  s.work = w.monitor.work;
  s.limit = w.all_monitors;
  return s;
}

// The bounds a window returns to, in screen pixels: its own rectangle, or
// for a minimised window the normal position Windows keeps for it (in
// workspace coordinates, which start at the work area's corner unless the
// window is a tool window).
Rect NormalBounds(const TfrmMain& w, bool& maximized) {
  RECT r{};
  ::GetWindowRect(w.hwnd, &r);
  maximized = ::IsZoomed(w.hwnd) != FALSE;
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  if (!::IsIconic(w.hwnd) || !::GetWindowPlacement(w.hwnd, &wp)) return ToRect(r);
  maximized = (wp.flags & WPF_RESTORETOMAXIMIZED) != 0;
  Rect normal = ToRect(wp.rcNormalPosition);
  if (!(::GetWindowLongA(w.hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)) {
    const Rect work = desktop::SystemWorkArea(), screen = desktop::PrimaryScreen();
    const int32_t dx = work.left - screen.left, dy = work.top - screen.top;
    normal = {normal.left + dx, normal.top + dy, normal.right + dx, normal.bottom + dy};
  }
  return normal;
}

}  // namespace

std::optional<Rect> LoadPlacement(TfrmMain& w, Size laid_out) {
  auto key = settings::OpenExistingSettingsKey(settings::SettingsKeyPath(w.exe_path));
  if (!key) return std::nullopt;
  desktop::RestoreRequest request;
  request.stored = settings::ReadPlacement(*key);
  request.screen = CurrentScreen(w);
  request.laid_out = laid_out;
  request.dock = {w.config().DockLeft(), w.config().DockTop(), w.config().DockRight(), w.config().DockBottom()};
  request.dock_thickness = w.config().DockThickness();
  const desktop::RestoredPlacement restored = desktop::RestorePlacement(request);
  if (restored.maximized) w.state.start_maximized = *restored.maximized ? 1 : 0;
  if (!restored.bounds) return std::nullopt;
  w.state.floating_rect = restored.floating;
  if (restored.edge != desktop::kEdgeNone) w.state.dock_edge = restored.edge;
  return restored.bounds;
}

void SavePlacement(TfrmMain& w) {
  bool maximized = false;
  const Rect bounds = NormalBounds(w, maximized);
  // Registry errors while saving are not reported.
  if (auto key = settings::OpenSettingsKey(settings::SettingsKeyPath(w.exe_path)))
    settings::WritePlacement(desktop::PlacementOnClose(maximized, bounds, w.state.dock_edge, w.state.floating_rect),
                             *key);
}

}  // namespace runvex::app
