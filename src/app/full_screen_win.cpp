#include "app/full_screen_win.h"

#include <algorithm>
#include <string_view>

#include "app/main_window_win.h"
#include "app/window_actions_win.h"
#include "base/engine_ids.h"
#include "desktop/display_win.h"
#include "desktop/monitors_win.h"
#include "settings/settings_key_win.h"

namespace runvex::app {
namespace {

// The settings key's value that names the run (its process id) whose
// display mode is switched; 0 once it is switched back.
constexpr const char* kModeSwitchedBy = "DisplayModeRestorePending";

// The cursor position at the last timer message, for every window of the
// process.
POINT g_last_cursor{0, 0};

// Takes the control's in-place interface down while the window changes and
// brings it back afterwards, as the control expects around a new frame.
class ControlUiPause {
 public:
  explicit ControlUiPause(flash::TShockwaveFlash* control) : control_(control) {
    if (control_) control_->DeactivateUi();
  }
  ~ControlUiPause() {
    if (!control_) return;
    control_->DeactivateUi();
    control_->ActivateUi();
  }
  ControlUiPause(const ControlUiPause&) = delete;
  ControlUiPause& operator=(const ControlUiPause&) = delete;

 private:
  flash::TShockwaveFlash* control_;
};

class Switching {
 public:
  explicit Switching(bool& flag) : flag_(flag) { flag_ = true; }
  ~Switching() { flag_ = false; }
  Switching(const Switching&) = delete;
  Switching& operator=(const Switching&) = delete;

 private:
  bool& flag_;
};

// The monitor table read again and the run's monitor choice applied to it;
// the choice's messages were shown at start and are not shown again.
void ReapplyMonitorChoice(TfrmMain& w) {
  const desktop::MonitorConfig mc{w.config().MonitorMode(), w.config().MonitorIndex(), w.config().UsePrimaryMonitor()};
  const desktop::MonitorDecision choice = desktop::ChooseMonitor(
      desktop::EnumerateMonitors(), w.command_line.MonitorChoice(), mc, desktop::PrimaryScreen(),
      desktop::SystemWorkArea());
  w.monitor.monitor = choice.monitor;
  w.monitor.work = choice.work;
  w.monitor.number = choice.number;
}

// Sets the mark to this run, or clears it when it is this run's (another
// copy of the program may have switched the mode since).
void MarkModeSwitched(const TfrmMain& w, bool switched) {
  auto key = settings::OpenSettingsKey(settings::SettingsKeyPath(w.exe_path));
  if (!key) return;
  const auto self = static_cast<int32_t>(::GetCurrentProcessId());
  if (switched) key->WriteDword(kModeSwitchedBy, self);
  else if (key->ReadDword(kModeSwitchedBy) == self) key->WriteDword(kModeSwitchedBy, 0);
}

bool ProcessRuns(DWORD id) {
  win::KernelHandle process(::OpenProcess(SYNCHRONIZE, FALSE, id));
  return process && ::WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
}

void SetBounds(HWND hwnd, const RECT& r, UINT flags = 0) {
  ::SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | flags);
}

RECT ToRECT(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

Size ClientSize(HWND hwnd) {
  RECT client{};
  ::GetClientRect(hwnd, &client);
  return {client.right, client.bottom};
}

}  // namespace

FullScreen::FullScreen(TfrmMain& w) : w_(w), display_(std::make_unique<desktop::SystemDisplay>()) {}

FullScreen::~FullScreen() = default;

void FullScreen::Set(bool on) {
  if (w_.state.always_full_screen) on = true;
  if (!w_.shown) {
    // A movie that asks in its first frame asks before the window is laid
    // out and shown: full screen waits for the window to show.
    w_.state.full_screen_restore_pending = on;
    return;
  }
  if (on == w_.state.full_screen || !w_.hwnd || switching_) return;
  if (on) Enter();
  else Leave();
}

void FullScreen::End() {
  if (w_.state.full_screen && w_.hwnd && !switching_) Leave();
  RestoreMode();
}

void FullScreen::Enter() {
  const HWND hwnd = w_.hwnd;
  const Switching switching(switching_);
  {
    const ControlUiPause pause(w_.flash.get());
    // A minimised window comes back first: its bounds are those of its icon.
    if (::IsIconic(hwnd)) ::ShowWindow(hwnd, SW_RESTORE);
    ::GetWindowRect(hwnd, &saved_.bounds);
    saved_.style = ::GetWindowLongA(hwnd, GWL_STYLE);
    saved_.maximized = ::IsZoomed(hwnd) != FALSE;
    ::SetTimer(hwnd, ids::kWindowTimerId, 40, nullptr);
    saved_.frame_active = w_.form_edge.active();
    w_.form_edge.SetActive(false);
    w_.caption.SetHidden(true);
    w_.state.full_screen = true;
    ::SetWindowLongA(hwnd, GWL_STYLE, (saved_.style & ~(WS_CAPTION | WS_THICKFRAME)) | WS_VISIBLE);

    const std::optional<desktop::DisplayMode> mode = SwitchMode();
    ReapplyMonitorChoice(w_);
    const Rect area = mode ? Rect{0, 0, mode->width, mode->height} : w_.monitor.monitor;
    SetBounds(hwnd, ToRECT(area));
    // A mode larger than the desktop needs a larger picture.
    w_.painter.SetBufferLimit(
        {std::max(w_.all_monitors.width, area.Width()), std::max(w_.all_monitors.height, area.Height())});
    // The control lives in the whole screen area from now on.
    w_.painter.SetFullScreen(window::Painter::FullScreenArea{area, [this, area] { return SpriteBounds(w_, area); }});
    w_.input.SetScreenArea(ToRECT(area));
    LayOutMovieArea(w_, {area.Width(), area.Height()}, true);
    w_.painter.RebuildBuffers();
    SetBounds(hwnd, ToRECT(area));
  }
  w_.painter.RequestPaint();
}

void FullScreen::Leave() {
  const HWND hwnd = w_.hwnd;
  const Switching switching(switching_);
  {
    const ControlUiPause pause(w_.flash.get());
    ::SetTimer(hwnd, ids::kWindowTimerId, 40, nullptr);
    RestoreMode();
    w_.painter.SetFullScreen(std::nullopt);
    w_.input.SetScreenArea(std::nullopt);
    w_.state.full_screen = false;
    ::SetWindowLongA(hwnd, GWL_STYLE, saved_.style);
    SetBounds(hwnd, saved_.bounds);
    w_.form_edge.SetActive(saved_.frame_active);
    w_.caption.SetHidden(!saved_.frame_active);
    // The window kept its maximised state under the full-screen style.
    const Size client = ClientSize(hwnd);
    ::SendMessageA(hwnd, WM_SIZE, saved_.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                   MAKELPARAM(static_cast<WORD>(client.width), static_cast<WORD>(client.height)));
    LayOutMovieArea(w_, client, true);
    w_.painter.RebuildBuffers();
    ::SetWindowPos(hwnd, w_.settings.On(settings::Setting::AlwaysOnTop) ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  }
  ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN);
  w_.painter.RequestPaint();
}

std::optional<desktop::DisplayMode> FullScreen::SwitchMode() {
  RuntimeState& s = w_.state;
  const auto request = desktop::RequestedMode(
      s.full_screen_depth, {s.full_screen_width, s.full_screen_height, s.full_screen_mode_depth});
  if (!request) return std::nullopt;
  // Mark first: a run that ends at any moment from here on leaves the mark.
  MarkModeSwitched(w_, true);
  const auto mode = desktop::SwitchDisplayMode(*display_, *request);
  if (!mode) {
    MarkModeSwitched(w_, false);
    return std::nullopt;  // full screen on the display's own mode
  }
  mode_changed_ = true;
  s.full_screen_width = mode->width;
  s.full_screen_height = mode->height;
  s.full_screen_mode_depth = mode->depth;
  w_.intercept.last_full_screen_depth = mode->depth;  // the control's GetDeviceCaps reports it
  return mode;
}

void FullScreen::RestoreMode() {
  if (!mode_changed_) return;
  mode_changed_ = false;
  // A display that does not switch back keeps the mark for the next start.
  if (display_->RestoreMode()) MarkModeSwitched(w_, false);
  ReapplyMonitorChoice(w_);
}

void FullScreen::FollowCursor() {
  POINT cursor{};
  if (!::GetCursorPos(&cursor) || (cursor.x == g_last_cursor.x && cursor.y == g_last_cursor.y)) return;
  g_last_cursor = cursor;
  char cls[16] = "";
  ::GetClassNameA(::WindowFromPoint(cursor), cls, sizeof cls);
  if (std::string_view(cls) == "#32768") return;  // a menu is under the cursor
  // The window that takes the control's mouse input.
  HWND target = w_.hwnd;
  if (w_.flash && !w_.flash->Windowless())
    if (HWND control = w_.flash->ControlWindow()) target = control;
  POINT at = cursor;
  ::ScreenToClient(target, &at);
  if (last_mouse_ && last_mouse_->x == at.x && last_mouse_->y == at.y) return;
  ::SendMessageA(target, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
}

std::optional<LRESULT> FullScreen::OnMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case ids::kMsgEnterFullScreen:
      Set(true);
      return 0;
    case WM_TIMER:
      if (w_.state.full_screen) FollowCursor();
      return std::nullopt;
    case WM_MOVE:
      // The window moved under a still cursor: the movie hears where it is now.
      if (w_.state.full_screen && !menu_open_ && !::GetCapture()) {
        POINT at{};
        ::GetCursorPos(&at);
        ::ScreenToClient(hwnd, &at);
        ::PostMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
      }
      return std::nullopt;
    case WM_ENTERMENULOOP:
      menu_open_ = true;
      return std::nullopt;
    case WM_EXITMENULOOP:
      menu_open_ = false;
      return std::nullopt;
    case WM_CONTEXTMENU: {
      // Nothing after this part takes the message: its default handling runs
      // here, with the menu counted as open meanwhile.
      menu_open_ = true;
      const LRESULT result = ::DefWindowProcA(hwnd, msg, wp, lp);
      menu_open_ = false;
      return result;
    }
    case WM_WINDOWPOSCHANGED:
      // A full-screen start postponed while the window was hidden or
      // minimised goes on once it shows.
      if (w_.state.full_screen_restore_pending && ::IsWindowVisible(hwnd) && !::IsIconic(hwnd)) {
        w_.state.full_screen_restore_pending = false;
        ::PostMessageA(hwnd, ids::kMsgEnterFullScreen, 1, 0);
      }
      return std::nullopt;
    default:
      if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL && msg != WM_MOUSEHWHEEL)
        last_mouse_ = POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      return std::nullopt;
  }
}

void FullScreen::RestoreLeftoverMode() {
  auto key = settings::OpenSettingsKey(settings::SettingsKeyPath(w_.exe_path));
  if (!key) return;
  const std::optional<int32_t> run = key->ReadDword(kModeSwitchedBy);
  if (!run || *run == 0) return;
  const DWORD id = static_cast<DWORD>(*run);
  const bool still_runs = id != ::GetCurrentProcessId() && ProcessRuns(id);
  desktop::RestoreLeftoverMode(*display_, still_runs);
  if (!still_runs) key->WriteDword(kModeSwitchedBy, 0);
}

}  // namespace runvex::app
