/*
 * Carries out the main window's frame work: loading a frame scheme into form_edge and the caption
 * controls, maximise and restore, the system menu at the icon, and the answers to WM_SIZING and
 * WM_GETMINMAXINFO. It also holds TfrmMain's callbacks from its caption controls. Most actions
 * depend on the docking switches and on whether the window is maximised or full screen: a docking
 * window never maximises, and a big window offers no move or size. Full screen is left through
 * w.full_screen rather than through a system command.
 */
#include "app/frame_actions_win.h"

#include <string>

#include "app/close_sequence_win.h"
#include "app/main_window_win.h"
#include "app/window_actions_win.h"
#include "app/window_state_win.h"
#include "base/paths.h"
#include "base/engine_ids.h"
#include "frame/sizing_rules.h"
#include "skins/frame_scheme.h"

namespace runvex::app {
namespace {

bool AnyDockingSwitch(const TfrmMain& w) {
  const auto& c = w.config();
  // A docking switch counts only when its value is exactly 1.
  return c.DockTop() == 1 || c.DockLeft() == 1 || c.DockBottom() == 1 || c.DockRight() == 1;
}

bool MaximizedOrFullScreen(const TfrmMain& w) { return ::IsZoomed(w.hwnd) || w.state.full_screen; }

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

void LoadFrameScheme(TfrmMain& w) {
  // The frame starts inactive and is activated only at the end of a successful load, so every
  // early return leaves the plain window.
  w.form_edge.SetActive(false);
  if (w.state.always_full_screen) return;
  w.form_edge.SetDrawBackground(false);
  w.form_edge.SetFormColour(w.window_colour);
  if (w.config().ResizableFrame()) w.form_edge.SetSizingWidth(w.config().FrameSizingWidth());
  // A scheme loads only when UseFrameScheme is exactly 1 and the payload carries a scheme stream.
  if (w.config().UseFrameScheme() != 1 || !w.router.frame_scheme) return;

  std::array<std::optional<skins::SlotImage>, 12> slots;
  const auto& bytes = w.router.frame_scheme->Bytes();
  std::optional<std::string> error;
  std::vector<uint8_t> frame_section;
  // A .bsk stream holds both the frame section and the button pictures. Otherwise the stream is
  // the frame section, and each button picture comes from its own slot stream; a slot without a
  // stream stays empty.
  if (w.router.frame_scheme_extension == ".bsk") {
    try {
      skins::BskScheme bsk = skins::ParseBsk(bytes);
      frame_section = std::move(bsk.frame_section);
      slots = std::move(bsk.slots);
    } catch (const skins::FrameSchemeError& e) {
      error = e.what();
    }
  } else {
    frame_section.assign(bytes.begin(), bytes.end());
    for (size_t i = 0; i < slots.size(); ++i)
      if (w.router.button_slots[i].stream) slots[i] = skins::ParseButtonStream(w.router.button_slots[i].stream->Bytes());
  }
  // A parse error skips LoadScheme, so the error shown is the first one found.
  if (!error) error = w.form_edge.LoadScheme(frame_section);
  if (error) {
    // The run goes on with the window's plain look.
    ::MessageBoxA(w.hwnd, error->c_str(), std::string(base::FileNameOf(w.exe_path)).c_str(), MB_OK | MB_ICONERROR);
    w.form_edge.SetActive(false);
    return;
  }
  // The caption controls get their pictures only after the frame section has read successfully.
  w.caption.Load(w.config(), slots, w.instance);
  w.form_edge.SetActive(true);
}

SIZE FrameInsets(const TfrmMain& w) {
  const Size insets = w.form_edge.Insets();
  return {insets.width, insets.height};
}

void ToggleMaximize(TfrmMain& w) {
  ::ReleaseCapture();
  // In full screen, the toggle leaves full screen instead of restoring the window.
  if (w.state.full_screen) {
    w.full_screen.Set(false);
    return;
  }
  // The system command and the redraw message are posted in this order, so the redraw is handled
  // after the size change.
  WPARAM choice = SC_RESTORE;
  if (!::IsZoomed(w.hwnd)) {
    if (AnyDockingSwitch(w)) return;  // a docking window never maximises
    choice = SC_MAXIMIZE;
  }
  ::PostMessageA(w.hwnd, WM_SYSCOMMAND, choice, 0);
  ::PostMessageA(w.hwnd, ids::kMsgRedrawMaximize, 0, 0);
}

void ShowIconMenu(TfrmMain& w) {
  // The window has WS_SYSMENU only while the menu is tracked. The saved style is put back
  // afterwards, whatever the choice.
  const LONG style = ::GetWindowLongA(w.hwnd, GWL_STYLE);
  ::SetWindowLongA(w.hwnd, GWL_STYLE, style | WS_SYSMENU);
  if (HMENU menu = ::GetSystemMenu(w.hwnd, FALSE)) {
    const bool big = MaximizedOrFullScreen(w);
    auto enable = [&](UINT item, bool on) { ::EnableMenuItem(menu, item, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
    enable(SC_CLOSE, w.state.close_enabled);
    enable(SC_RESTORE, big);
    enable(SC_MAXIMIZE, !AnyDockingSwitch(w) && !big);
    enable(SC_SIZE, w.config().ResizableFrame() && !big);
    enable(SC_MOVE, !big);
    const RECT icon = w.caption.PlacedRect(window::CaptionControl::kIcon);
    // The menu opens at the icon's lower-left corner, converted to screen coordinates.
    POINT at{icon.left, icon.bottom};
    ::ClientToScreen(w.hwnd, &at);
    const int command = ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY, at.x,
                                         at.y, 0, w.hwnd, nullptr);
    // The choice is posted rather than sent, so it is handled after the original style has been
    // restored.
    if (command) ::PostMessageA(w.hwnd, WM_SYSCOMMAND, static_cast<WPARAM>(command), 0);
  }
  ::SetWindowLongA(w.hwnd, GWL_STYLE, style);
}

void OnSizing(TfrmMain& w, WPARAM edge, RECT* rect) {
  // Edges outside WMSZ_LEFT to WMSZ_BOTTOMRIGHT are ignored, which keeps the cast to SizingEdge
  // within its values.
  if (!rect || edge < WMSZ_LEFT || edge > WMSZ_BOTTOMRIGHT) return;
  frame::SizingRules rules;
  rules.keep_aspect = w.state.keep_aspect_ratio == 1;
  rules.movie = w.movie_size;
  rules.extra = w.frame_extra;
  rules.maximum = w.all_monitors;
  RECT window{};
  ::GetWindowRect(w.hwnd, &window);
  // The rules see the current window rectangle and the cursor as well as the proposed rectangle,
  // and their result overwrites *rect.
  rules.window = {window.left, window.top, window.right, window.bottom};
  POINT cursor{};
  ::GetCursorPos(&cursor);
  rules.cursor = {cursor.x, cursor.y};
  const Rect r = frame::ApplySizingRules(static_cast<frame::SizingEdge>(edge),
                                         {rect->left, rect->top, rect->right, rect->bottom}, rules);
  *rect = {r.left, r.top, r.right, r.bottom};
}

bool OnGetMinMaxInfo(TfrmMain& w, MINMAXINFO* info) {
  // Without a hooked frame, false lets the default answer stand.
  if (!info || !w.form_edge.hooked()) return false;
  // A skinned frame has no system border to hide off screen: it maximises
  // exactly onto the work area of its monitor.
  HMONITOR monitor = ::MonitorFromWindow(w.hwnd, MONITOR_DEFAULTTONEAREST);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  // With MonitorMode 0, the monitor nearest the window is used. Otherwise, or when its info cannot
  // be read, the run's chosen monitor is used. The position is relative to the monitor: a 40-pixel
  // taskbar at the top gives a y of 40.
  if (w.config().MonitorMode() == 0 && monitor && ::GetMonitorInfoA(monitor, &mi)) {
    info->ptMaxPosition = {mi.rcWork.left - mi.rcMonitor.left, mi.rcWork.top - mi.rcMonitor.top};
    info->ptMaxSize = {mi.rcWork.right - mi.rcWork.left, mi.rcWork.bottom - mi.rcWork.top};
  } else {
    const Rect work = w.monitor.work;
    const Rect mon = w.monitor.monitor;
    info->ptMaxPosition = {work.left - mon.left, work.top - mon.top};
    info->ptMaxSize = {work.Width(), work.Height()};
  }
  return true;
}

// ---- The main window's answers to its caption controls and frame ----------

void TfrmMain::CaptionClicked(window::CaptionControl control) {
  switch (control) {
    case window::CaptionControl::kMinimize:
      Minimize(*this);
      return;
    case window::CaptionControl::kMaximize:
      // A docking window ignores the maximise button and is not brought to the foreground.
      if (AnyDockingSwitch(*this)) return;
      ToggleMaximize(*this);
      ::SetForegroundWindow(hwnd);
      return;
    case window::CaptionControl::kClose:
      if (state.close_enabled) RequestClose(*this);
      return;
    case window::CaptionControl::kIcon:
      ShowIconMenu(*this);
      return;
    case window::CaptionControl::kLabel:
      return;
  }
}

// A double click on the label reaches ToggleMaximize even with a docking switch; ToggleMaximize
// then still refuses to maximise, but it restores or leaves full screen.
void TfrmMain::CaptionLabelDoubleClicked() { ToggleMaximize(*this); }

void TfrmMain::CaptionChanged() { painter.RequestPaint(); }

bool TfrmMain::ControlAt(POINT client) const { return caption.ControlAt(client).has_value(); }

// True lets a press at this client point drag the window.
bool TfrmMain::AllowFrameDrag(POINT client) {
  const auto control = caption.ControlAt(client);
  // The press query is also where a caption button starts to show hover.
  if (!::GetCapture()) caption.HoverOver(control);
  // A maximised or full-screen window drags only when the record allows it.
  if (MaximizedOrFullScreen(*this) && !config().DragWhenMaximized()) return false;
  if (control == window::CaptionControl::kLabel) return true;
  // Any caption control other than the label keeps the press for itself.
  if (control) return false;
  // The window itself: its caption strip, or anywhere outside the movie
  // while the window drags.
  if (client.y < form_edge.EdgeTopHeight()) return true;
  // Below the caption strip, a press drags only when drag_window is set and the point lies outside
  // the movie area. A press on the margin beside the movie drags; a press on the movie does not.
  return state.drag_window != 0 && !Inside(painter.movie_area(), client);
}

}  // namespace runvex::app
