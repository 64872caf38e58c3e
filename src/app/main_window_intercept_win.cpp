// The main window's side of the import interception: it fills the context
// the replacements read and runs the rewriting once, right after the Flash
// control exists.
#include "app/main_window_win.h"
#include "flash/flash_module_win.h"
#include "flash/flash_setup.h"
#include "menu/control_menu.h"
#include "files/copy_data_file.h"
#include "intercept/import_patcher_win.h"

namespace runvex::app {

// Runs after hwnd_ exists and flash_version_ is known; the context keeps pointers to the window's
// held keys, file store and path macros, so it must not outlive the window.
void TfrmMain::InstallInterception() {
  intercept_.main_window = hwnd_;
  intercept_.held_keys = &held_keys_;
  intercept_.store = &file_store_;
  intercept_.path_macros = &path_macros_;
  intercept_.menu = menu::ControlMenuConfigFrom(config_);
  // Built anew at each call, so the menu shows the settings as they are when it opens.
  intercept_.menu_settings = [this] {
    menu::MenuSettings s;
    s.always_on_top = settings_[settings::Setting::AlwaysOnTop];
    s.mute = settings_[settings::Setting::Mute];
    s.audio_mute = settings_[settings::Setting::AudioMute];
    s.windows_startup = settings_[settings::Setting::WindowsStartup];
    return s;
  };
  intercept_.maximized_or_full_screen = [this] { return ::IsZoomed(hwnd_) != FALSE; };
  path_macros_.SetFlashVersion6OrLater(flash::MajorVersion(flash_version_) >= 6);
  intercept::InstallReplacements(flash::FindFlashModule(), intercept_);
}

// Clears the current context only when it is this window's.
void TfrmMain::ReleaseInterception() {
  if (intercept::CurrentContext() == &intercept_) intercept::SetCurrentContext(nullptr);
}

void TfrmMain::UpdateInterceptionState() {
  intercept_.sound_muted = settings_.On(settings::Setting::Mute);
  intercept_.custom_cursor = custom_cursor_ != nullptr;
}

void TfrmMain::HandInMemoryFiles() {
  for (auto& [name, stream] : router_.in_memory_files)
    if (stream) file_store_.AddOrReplace(name, stream->Take());
  // Cleared after the hand-over; AddEngineVars then adds its entries to the same store.
  router_.in_memory_files.clear();
  files::AddEngineVars(file_store_);
}

}  // namespace runvex::app

namespace runvex::app {

LRESULT TfrmMain::OnCopyData(WPARAM wp, LPARAM lp) {
  const auto* block = reinterpret_cast<const COPYDATASTRUCT*>(lp);
  // A null block, or a block that is not a file, goes to the default handling; a file answers 1
  // when stored and 0 when refused.
  if (!block) return Default(WM_COPYDATA, wp, lp);
  switch (files::HandleCopyData(block->dwData, block->lpData, block->cbData, file_store_)) {
    case files::CopyDataResult::kStored: return 1;
    case files::CopyDataResult::kRefused: return 0;
    case files::CopyDataResult::kNotAFile: break;
  }
  return Default(WM_COPYDATA, wp, lp);
}

}  // namespace runvex::app
