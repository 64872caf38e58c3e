// The main window's side of the movie commands: the command host that the
// FSCommand event reaches, the movie's own menu items, and the menu
// notification that reports a click on one of them back to the movie.
#include "app/main_window_win.h"
#include "base/ansi_text_win.h"
#include "dialogs/setup_dialog_win.h"

namespace runvex::app {

void TfrmMain::CreateCommandHost() {
  CommandParts parts;
  parts.store_virtual_file = [this](const std::string& name, std::string_view bytes) {
    file_store_.AddOrReplace(name, bytes.data(), bytes.size());
  };
  parts.delete_virtual_file = [this](const std::string& name) { file_store_.RenameOrDelete(name, ""); };
  parts.open_setup = [this] { OpenSetupDialog(); };
  parts.set_always_on_top = [this](bool on) {
    settings_[settings::Setting::AlwaysOnTop] = on ? 1 : 0;
    ApplyAlwaysOnTop();
  };
  parts.set_caption_label = [this](const std::string& text) {
    caption_.SetLabelText(text);
    ::InvalidateRect(hwnd_, nullptr, FALSE);
  };
  parts.add_menu_item = [this](const std::string& caption) { custom_items_.Add(caption); };
  parts.delete_menu_item = [this](const std::string& caption) { custom_items_.Delete(caption); };
  parts.check_menu_item = [this](const std::string& caption, bool checked) { custom_items_.Check(caption, checked); };
  parts.rename_menu_item = [this](const std::string& old_caption, const std::string& new_caption) {
    custom_items_.Rename(old_caption, new_caption);
  };
  parts.notify_icon = &tray_.Record();
  commands_ = std::make_unique<CommandHostWin>(hwnd_, MovieControlAccess::Of(*flash_), config_, settings_, monitor_,
                                               std::move(parts));
  intercept_.menu_notification = [this](const std::string& caption) { NotifyMenuClick(caption); };
}

void TfrmMain::NotifyMenuClick(const std::string& caption) {
  if (!commands_) return;
  const CommandWindowState& state = commands_->state();
  // Without a key the variable alone is never written.
  if (state.menu_key == 0) return;
  if (flash_) flash_->SetVariable(state.menu_variable, win::Widen(caption));  // an error of the control is ignored
  SendKeyToMovie(state.menu_key);
}

void TfrmMain::SendKeyToMovie(int key) {
  // The key reaches the movie even when the user switched keyboard input off.
  const int32_t keyboard = settings_[settings::Setting::KeyboardInteraction];
  settings_[settings::Setting::KeyboardInteraction] = 1;
  ::SendMessageA(hwnd_, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
  ::SendMessageA(hwnd_, WM_KEYUP, static_cast<WPARAM>(key), 0);
  settings_[settings::Setting::KeyboardInteraction] = keyboard;
}

void TfrmMain::OnFSCommand(const std::wstring& command, const std::wstring& args) {
  if (commands_) commands_->OnFSCommand(command, args);
}

}  // namespace runvex::app
