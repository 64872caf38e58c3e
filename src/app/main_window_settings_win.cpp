// The main window's side of the user settings: loading them, the Setup
// dialog and the four menu toggles.
#include "app/main_window_win.h"
#include "settings/record_settings_config.h"
#include "settings/settings_key_win.h"
#include "dialogs/setup_dialog_win.h"

namespace runvex::app {

void TfrmMain::LoadUserSettings() {
  if (auto key = settings::OpenSettingsKey(settings::SettingsKeyPath(exe_path_)))
    settings_ = settings::LoadSettingsFromRegistry(settings::SettingsConfigFromRecord(config_), *key);
}

void TfrmMain::OpenSetupDialog() {
  dialogs::TSetupFrm::Options options;
  options.owner = hwnd_;
  options.settings_key_path = settings::SettingsKeyPath(exe_path_);
  options.resources = instance_;
  options.on_closed = [this](bool changed, const settings::SettingsTable& table) { OnSetupClosed(changed, table); };
  if (!dialogs::TSetupFrm::Open(config_, settings_, std::move(options)) && configuration_mode_) {
    // Without its dialog a configuration run has nothing left to do.
    ::PostMessageA(hwnd_, WM_CLOSE, 0, 0);
  }
}

void TfrmMain::OnSetupClosed(bool changed, const settings::SettingsTable& table) {
  if (changed) {
    settings_ = table;
    intercept_.sound_muted = settings_.On(settings::Setting::Mute);
    if (!configuration_mode_) {
      if (settings_.On(settings::Setting::SystemTray_Icon)) {
        MoveToTray();
      } else {
        tray_.Remove();
        ::ShowWindow(hwnd_, SW_RESTORE);
      }
      ApplyAlwaysOnTop();
    }
  }
  // A configuration run ends with its dialog, changed or not.
  if (configuration_mode_) ::PostMessageA(hwnd_, WM_CLOSE, 0, 0);
}

void TfrmMain::ToggleSetting(WORD command) {
  using settings::Setting;
  Setting which;
  switch (command) {
    case 135: which = Setting::AlwaysOnTop; break;
    case 136: which = Setting::Mute; break;
    case 137: which = Setting::WindowsStartup; break;
    case 138: which = Setting::AudioMute; break;
    default: return;
  }
  settings_[which] = 1 - settings_[which];
  if (auto key = settings::OpenSettingsKey(settings::SettingsKeyPath(exe_path_)))
    settings::SaveSettingsToRegistry2(settings_, *key);
  LoadUserSettings();
  switch (which) {
    case Setting::AlwaysOnTop: ApplyAlwaysOnTop(); break;
    case Setting::Mute: intercept_.sound_muted = settings_.On(Setting::Mute); break;
    default: break;  // the start-up entry and the audio file follow them where they exist
  }
}

void TfrmMain::ApplyAlwaysOnTop() {
  ::SetWindowPos(hwnd_, settings_.On(settings::Setting::AlwaysOnTop) ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace runvex::app
