// CommandHostWin: the movie commands' host on the main window. It owns the
// command dispatcher, answers it with the main window, the Flash control,
// the configuration record, the user settings and the desktop, and keeps the
// state that the commands write for other parts of the engine (movement,
// notifications, full-screen mode, the programmed move). Operations of parts
// that live elsewhere (virtual file store, full screen, Setup dialog, custom
// menu items, tray icon, plug-ins, hook library) are handed in as callbacks;
// one that is not set does nothing.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "app/monitor_choice.h"
#include "commands/code_page_win.h"
#include "commands/command_dispatcher.h"
#include "commands/command_host.h"
#include "payload/config_record.h"
#include "settings/user_settings.h"

namespace runvex::flash {
class TShockwaveFlash;
}

namespace runvex::app {

// What the commands keep on the main window for other parts to read.
struct CommandWindowState {
  int32_t bounce_step_x = 0, bounce_step_y = 0;
  bool movement_disabled = false;
  bool close_enabled = true;
  int32_t full_screen_width = 0, full_screen_height = 0, full_screen_depth = 0;
  int32_t drag_key = 0, resize_key = 0, dock_key = 0, move_key = 0, menu_key = 0;
  std::wstring drag_variable, dock_variable, width_variable, height_variable;
  std::wstring move_horizontal_variable, move_vertical_variable, menu_variable;
  std::wstring bounds_target, bounds_function, bounds_argument;
  bool joystick1_disabled = false, joystick2_disabled = false;
  commands::ProgrammedMove move;
};

// The Flash control's side; each is optional.
struct MovieControlAccess {
  std::function<bool(const std::wstring& name, const std::wstring& value)> set_variable;
  std::function<std::optional<std::wstring>(const std::wstring& name)> get_variable;
  std::function<long()> version;
  std::function<void(const std::wstring& scale)> set_scale;
  // The control's operations, for a control that exists.
  static MovieControlAccess Of(flash::TShockwaveFlash& control);
};

// Operations of other parts of the engine.
struct CommandParts {
  std::function<void(const std::string& name, std::string_view bytes)> store_virtual_file;
  std::function<void(const std::string& name)> delete_virtual_file;
  std::function<void(bool on)> set_full_screen;  // unset: the state is only remembered
  std::function<bool()> is_full_screen;
  std::function<void()> open_setup;
  std::function<void()> restore_application;  // unset: ShowWindow with SW_RESTORE
  std::function<void(bool on)> set_always_on_top;  // unset: the window's topmost state only
  std::function<void()> rebuild_offscreen_buffers;
  std::function<void(const std::string& text)> set_caption_label;
  std::function<void(const std::string& caption)> add_menu_item, delete_menu_item;
  std::function<void(const std::string& caption, bool checked)> check_menu_item;
  std::function<void(const std::string& old_caption, const std::string& new_caption)> rename_menu_item;
  std::function<bool(std::string& command_text)> offer_to_plug_ins;
  std::function<std::span<const uint8_t>()> hook_shared_block;
  std::function<void(const RECT& bounds)> store_visible_rect;  // after a programmed move
  NOTIFYICONDATAA* notify_icon = nullptr;  // the tray icon's data, for "balloon"
};

class CommandHostWin final : public commands::CommandHost {
 public:
  CommandHostWin(HWND hwnd, MovieControlAccess control, payload::ConfigRecord& config,
                 settings::SettingsTable& settings, const MonitorDecision& monitor, CommandParts parts = {});

  // The control's FSCommand event.
  void OnFSCommand(const std::wstring& command, const std::wstring& args) noexcept;
  // Message 0x47C: completes a pending programmed move.
  void FinishProgrammedMove();

  CommandWindowState& state() { return state_; }
  const CommandWindowState& state() const { return state_; }
  commands::CommandDispatcher& dispatcher() { return dispatcher_; }

  // commands::CommandHost
  bool SetVariable(const std::string& name, const std::string& value) override;
  std::optional<std::string> GetVariable(const std::string& name) override;
  int32_t ControlVersion() override;
  void SetScale(const std::string& scale) override;
  int32_t GetInt(commands::HostInt what) override;
  void SetInt(commands::HostInt what, int32_t value) override;
  void SetText(commands::HostText what, const std::string& value) override;
  commands::ProgrammedMove& Move() override { return state_.move; }
  Rect WindowBounds() override;
  void SetWindowBounds(const Rect& bounds) override;
  void RebuildOffscreenBuffers() override;
  void ShowWindow(bool show) override;
  void SetAlwaysOnTop(bool on) override;
  void SetZOrder(commands::ZOrder where, uint32_t flags) override;
  void SetCaption(const std::string& text) override;
  void Close() override;
  void PostMinimizeCommand() override;
  void RestoreApplication() override;
  void OpenSetup() override;
  bool IsForeground() override;
  void SetForeground() override;
  void EnableCloseMenuItem(bool enable) override;
  void PostMoveMessage() override;
  void RequestInternalPaint() override;
  bool IsFullScreen() override;
  void SetFullScreen(bool on) override;
  Rect MonitorRect() override { return monitor_.monitor; }
  Rect WorkRect() override { return monitor_.work; }
  commands::ScreenPoint CursorPos() override;
  bool MouseButtonDown(bool right) override;
  void MessageBeep(uint32_t type) override;
  bool EnumerateTopLevelWindows(std::vector<commands::TopLevelWindow>& out) override;
  void AddMenuItem(const std::string& caption) override;
  void DeleteMenuItem(const std::string& caption) override;
  void CheckMenuItem(const std::string& caption, bool checked) override;
  void RenameMenuItem(const std::string& old_caption, const std::string& new_caption) override;
  void ShowBalloon(const commands::BalloonRequest& balloon) override;
  void StoreVirtualFile(const std::string& name, std::string_view bytes) override;
  void DeleteVirtualFile(const std::string& name) override;
  void Launch(const std::string& command_line) override;
  std::span<const uint8_t> HookSharedBlock() override;
  std::unique_ptr<registry::RegistryAccess> CreateRegistry() override;
  void ReplyMessage(intptr_t result) override;
  bool OfferToPlugIns(std::string& command_text) override;

 private:
  std::wstring Wide(const std::string& text) const;
  std::string Narrow(const std::wstring& text) const;

  HWND hwnd_;
  MovieControlAccess control_;
  payload::ConfigRecord& config_;
  settings::SettingsTable& settings_;
  const MonitorDecision& monitor_;
  CommandParts parts_;
  CommandWindowState state_;
  bool full_screen_ = false;  // remembered while no full-screen operation is connected
  commands::AnsiCodePage code_page_;
  commands::CommandDispatcher dispatcher_{*this, code_page_};
};

}  // namespace runvex::app
