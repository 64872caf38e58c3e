/*
 * Wires the main window into the intercept context. InstallInterception fills the context once the
 * control's module is loaded and rewrites its imports; UpdateInterceptionState later refreshes the
 * mute and cursor flags, and ReleaseInterception detaches the context. The lambdas capture the
 * window by reference, so the context may be used only while that window lives.
 */
#include "app/interception_win.h"

#include "app/main_window_win.h"
#include "app/window_actions_win.h"
#include "files/copy_data_file.h"
#include "flash/flash_module_win.h"
#include "flash/flash_setup.h"
#include "intercept/drawing_replacements_win.h"
#include "intercept/import_patcher_win.h"
#include "menu/control_menu.h"

namespace runvex::app {

void InstallInterception(TfrmMain& w) {
  w.intercept.main_window = w.hwnd;
  w.intercept.held_keys = &w.input.held_keys();
  w.intercept.store = &w.file_store;
  w.intercept.path_macros = &w.path_macros;
  w.intercept.menu = menu::ControlMenuConfigFrom(w.config());
  w.intercept.menu_settings = [&w] { return MenuSettingsOf(w); };
  w.intercept.maximized_or_full_screen = [&w] { return ::IsZoomed(w.hwnd) != FALSE || w.state.full_screen; };
  w.intercept.menu_notification = [&w](const std::string& caption) { NotifyMenuClick(w, caption); };
  w.path_macros.SetFlashVersion6OrLater(flash::MajorVersion(w.flash_version) >= 6);
  // Copied once here, so a later change of full_screen_depth does not reach the context.
  w.intercept.full_screen_depth_field = w.state.full_screen_depth;
  const HMODULE control = w.flash_module;
  intercept::InstallReplacements(control, w.intercept);
  // The control draws a transparent window's pixels with opaque alpha.
  intercept::InstallDrawingReplacements(control, w.intercept, w.config().OpaqueWindow() != 0);
}

void ReleaseInterception(TfrmMain& w) {
  // Only a context that is still this window's own is cleared; any other current context stays.
  if (intercept::CurrentContext() == &w.intercept) intercept::SetCurrentContext(nullptr);
}

void UpdateInterceptionState(TfrmMain& w) {
  w.intercept.sound_muted = w.settings.On(settings::Setting::Mute);
  w.intercept.custom_cursor = w.custom_cursor != nullptr;
}

void HandInMemoryFiles(TfrmMain& w) {
  for (auto& [name, stream] : w.router.in_memory_files)
    if (stream) w.file_store.AddOrReplace(name, stream->Take());
  // Emptied so that a second call hands nothing over twice; null streams are skipped.
  w.router.in_memory_files.clear();
  files::AddEngineVars(w.file_store);
}

std::optional<LRESULT> OnCopyData(TfrmMain& w, LPARAM lp) {
  const auto* block = reinterpret_cast<const COPYDATASTRUCT*>(lp);
  if (!block) return std::nullopt;
  switch (files::HandleCopyData(block->dwData, block->lpData, block->cbData, w.file_store)) {
    case files::CopyDataResult::kStored: return 1;
    case files::CopyDataResult::kRefused: return 0;
    // Not a file: nullopt lets Route pass the message on to the window parts and the default
    // handling.
    case files::CopyDataResult::kNotAFile: break;
  }
  return std::nullopt;
}

}  // namespace runvex::app
