#include "app/close_sequence_win.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/main_window_win.h"
#include "app/placement_win.h"
#include "app/splash_win.h"
#include "app/startup_tools.h"
#include "base/paths.h"
#include "base/win_handles.h"
#include "desktop/close_rules.h"

namespace runvex::app {
namespace {

// The credits picture, named by the credits command as the splash command
// names its picture, shown for the credits seconds with the main window
// hidden. A missing picture is reported; the program ends all the same.
void ShowCredits(TfrmMain& w) {
  const std::string command(w.config().CreditsCommand());
  if (command.empty()) return;
  ::ShowWindow(w.hwnd, SW_HIDE);
  const std::string image = base::JoinPath(w.run_files.path(), SplashImageName(command));
  const DWORD attributes = ::GetFileAttributesA(image.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    ::MessageBoxA(w.hwnd, ("Credits Screen Image " + image + " not found!").c_str(), "Credits Screen Error", MB_OK);
    return;
  }
  win::GdiObject bitmap(::LoadImageA(nullptr, image.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  // A file that is no bitmap shows nothing.
  if (bitmap) ShowPictureWindow(w.instance, static_cast<HBITMAP>(bitmap.Get()), w.config().CreditsSeconds(), w.hwnd);
}

// The shortcut identifiers the record enables: the used part of its list.

}  // namespace

std::vector<int32_t> EnabledShortcuts(const TfrmMain& w) {
  const payload::Int32List ids = w.config().ShortcutIds();
  const size_t count = static_cast<size_t>(std::clamp<int64_t>(w.config().ShortcutIdCount(), 0, ids.size()));
  std::vector<int32_t> enabled;
  for (size_t i = 0; i < count; ++i) enabled.push_back(ids[i]);
  return enabled;
}

void OnClose(TfrmMain& w) {
  if (w.state.closing) return;
  w.state.closing = true;
  w.full_screen.End();
  // A window never laid out (configuration mode, a start-up that broke off)
  // has no placement of the user's to keep.
  if (w.shown && !w.configuration_mode) SavePlacement(w);
  if (w.flash) w.flash->DeactivateUi();
  ShowCredits(w);
  ::DestroyWindow(w.hwnd);
}

void RequestClose(TfrmMain& w) {
  if (!w.state.closing) ::PostMessageA(w.hwnd, WM_CLOSE, 0, 0);
}

void OnCloseRequest(TfrmMain& w, WPARAM wp) {
  if (wp == 0 && !w.state.closing) ::SendMessageA(w.hwnd, WM_CLOSE, 0, 0);
}

void OnActivateApp(TfrmMain& w, WPARAM active) {
  if (active) return;
  desktop::Deactivation d;
  d.close_on_deactivate = w.config().CloseOnDeactivate();
  d.painted_once = w.painter.painted_once();
  d.closing = w.state.closing;
  if (desktop::DeactivationCloses(d)) RequestClose(w);
}

void OnCloseKey(TfrmMain& w, WPARAM key) {
  const desktop::Modifiers held{::GetKeyState(VK_CONTROL) < 0, ::GetKeyState(VK_SHIFT) < 0,
                                ::GetKeyState(VK_MENU) < 0};
  if (desktop::KeyCloses(static_cast<uint32_t>(key), held, w.config().EscapeCloses(), EnabledShortcuts(w)))
    RequestClose(w);
}

}  // namespace runvex::app
