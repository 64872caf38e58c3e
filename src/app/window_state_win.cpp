#include "app/window_state_win.h"

#include <string>

#include "app/desktop_entries_win.h"
#include "app/main_window_win.h"
#include "app/window_actions_win.h"
#include "base/engine_ids.h"
#include "base/paths.h"
#include "base/resource_ids.h"
#include "dialogs/setup_dialog_win.h"
#include "menu/tray_menu.h"

namespace runvex::app {
namespace {

using settings::Setting;

bool HideTaskbarButton(const TfrmMain& w) { return w.config().HideTaskbarButton() == 1; }

// A popup menu, destroyed with its owner object.
class PopupMenu {
 public:
  PopupMenu() : menu_(::CreatePopupMenu()) {}
  ~PopupMenu() {
    if (menu_) ::DestroyMenu(menu_);
  }
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;
  HMENU Get() const { return menu_; }

 private:
  HMENU menu_;
};

}  // namespace

void Minimize(TfrmMain& w) {
  ::ReleaseCapture();
  if (w.application.hwnd()) {
    w.application.Minimize();
  } else {
    ::ShowWindow(w.hwnd, SW_MINIMIZE);
  }
}

void OnApplicationMinimized(TfrmMain& w) {
  dialogs::TSetupFrm::DestroyActive();
  w.state.minimized = true;
  if (w.settings.On(Setting::SystemTray_Icon)) w.application.ShowButton(!HideTaskbarButton(w));
  // The main window goes with the program, to the taskbar or to the tray.
  ::ShowWindow(w.hwnd, SW_HIDE);
}

void Restore(TfrmMain& w) {
  if (w.state.full_screen) {
    w.full_screen.Set(false);  // restoring a full-screen window ends full screen
    return;
  }
  if (w.application.Minimized()) {
    w.application.Restore();
  } else {
    ::SendMessageA(w.hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  }
  ::ShowWindow(w.hwnd, SW_SHOW);
  ::SetForegroundWindow(w.hwnd);
}

void OnApplicationRestored(TfrmMain& w) {
  w.state.minimized = false;
  w.application.ShowButton(false);
  w.caption.SetMaximized(::IsZoomed(w.hwnd) || w.state.full_screen);
  ::ShowWindow(w.hwnd, SW_SHOW);
  ::SetForegroundWindow(w.hwnd);
  w.application.ShowButton(!HideTaskbarButton(w));
  // A whole new picture: a layered or shaped window does not repaint by
  // itself when it shows again.
  ::RedrawWindow(w.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  w.painter.RequestPaint();
}

void MoveToTray(TfrmMain& w) {
  w.tray.MoveToTray(w.hwnd, ::LoadIconA(w.instance, RUNVEX_ICON_NAME), std::string(base::FileNameOf(w.exe_path)));
}

void OnTrayIcon(TfrmMain& w, LPARAM lp) {
  const UINT menu_button_up = w.config().TrayMenuOnLeftButton() == 0 ? WM_RBUTTONUP : WM_LBUTTONUP;
  switch (lp) {
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      // The button-up that ends a double click opens no menu.
      if (w.state.tray_double_click_seen) {
        w.state.tray_double_click_seen = false;
        return;
      }
      if (static_cast<UINT>(lp) == menu_button_up)
        ::SetTimer(w.hwnd, ids::kTrayMenuTimerId, ::GetDoubleClickTime() / 2, nullptr);
      return;
    case WM_LBUTTONDBLCLK:
      w.state.tray_double_click_seen = true;
      ::KillTimer(w.hwnd, ids::kTrayMenuTimerId);
      if (::IsWindowVisible(w.hwnd)) {
        // To the front, without changing its place or its topmost state.
        ::SetWindowPos(w.hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        if (!w.settings.On(Setting::AlwaysOnTop))
          ::SetWindowPos(w.hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
      } else {
        Restore(w);
      }
      return;
    default:
      return;
  }
}

void ShowTrayMenu(TfrmMain& w) {
  ::KillTimer(w.hwnd, ids::kTrayMenuTimerId);
  const PopupMenu menu;
  if (!menu.Get()) return;
  const bool visible = ::IsWindowVisible(w.hwnd) != FALSE;
  for (const menu::TrayMenuItem& item :
       menu::TrayMenuItems(w.intercept.menu, MenuSettingsOf(w), visible, ::IsZoomed(w.hwnd) || w.state.full_screen))
    ::AppendMenuA(menu.Get(), MF_STRING | (item.checked ? MF_CHECKED : MF_UNCHECKED), item.command,
                  item.caption.c_str());
  ::SetForegroundWindow(w.hwnd);
  ::SetFocus(w.hwnd);
  POINT at{};
  ::GetCursorPos(&at);
  // The chosen item reaches the main window as WM_COMMAND.
  if (::TrackPopupMenu(menu.Get(), TPM_BOTTOMALIGN | TPM_RIGHTALIGN, at.x, at.y, 0, w.hwnd, nullptr))
    ::PostMessageA(w.hwnd, WM_NULL, 0, 0);  // so that the menu closes properly next time
}

std::optional<LRESULT> FilterSystemCommand(const TfrmMain& w, WPARAM command) {
  switch (command & 0xFFF0) {
    case SC_SCREENSAVE:
      if (w.config().BlockScreenSaver() == 1) return -1;
      break;
    case SC_TASKLIST:
      if (w.config().BlockSystemKeys() == 1) return -1;
      break;
    case SC_MAXIMIZE:
      if (::IsZoomed(w.hwnd)) return 0;  // a maximised window is not maximised again
      break;
    default:
      break;
  }
  return std::nullopt;
}

void ApplyAudioSetting(TfrmMain& w) {
  if (w.settings[Setting::AudioMute] == 1) {
    w.audio.Stop();
  } else {
    w.audio.Start(w.hwnd, w.router.audio_path, w.config().AudioRepeatCount());
  }
}

void ApplyStartupEntry(const TfrmMain& w) {
  app::ApplyStartupEntry(w.exe_path, w.settings.On(Setting::WindowsStartup));
}

void ApplyDesktopShortcut(const TfrmMain& w) {
  app::ApplyDesktopShortcut(w.exe_path, w.settings.On(Setting::Desktop_Icon));
}

}  // namespace runvex::app
