// CommandHostWin: the movie commands' host on the main window. It owns the
// command dispatcher and answers it with the main window (its run-time
// state, user settings, file store, menu items, tray icon and caption) and
// the Flash control, calling them directly. Operations whose part of the
// engine is not built yet are reported through ReportNotBuiltYet.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <span>
#include <string>

#include "app/not_built_yet.h"
#include "commands/code_page_win.h"
#include "commands/command_dispatcher.h"
#include "commands/command_host.h"

namespace runvex::flash {
class MovieControl;
}

namespace runvex::app {

class TfrmMain;

class CommandHostWin final : public commands::CommandHost {
 public:
  // `control` may be null: variables then read as unknown and writes fail.
  CommandHostWin(TfrmMain& window, flash::MovieControl* control);

  // The control's FSCommand event.
  void OnFSCommand(const std::wstring& command, const std::wstring& args) noexcept;
  // Message 0x47C: completes a pending programmed move.
  void FinishProgrammedMove();

  commands::CommandDispatcher& dispatcher() { return dispatcher_; }

  // commands::CommandHost
  bool SetVariable(const std::string& name, const std::string& value) override;
  std::optional<std::string> GetVariable(const std::string& name) override;
  int32_t ControlVersion() override;
  void SetScale(const std::string& scale) override;
  int32_t GetInt(commands::HostInt what) override;
  void SetInt(commands::HostInt what, int32_t value) override;
  void SetText(commands::HostText what, const std::string& value) override;
  commands::ProgrammedMove& Move() override;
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
  Rect MonitorRect() override;
  Rect WorkRect() override;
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

  void NotBuilt(NotBuiltYet what);

  TfrmMain& window_;
  flash::MovieControl* control_;
  std::string current_command_;  // the FSCommand being handled, for reports
  commands::AnsiCodePage code_page_;
  commands::CommandDispatcher dispatcher_{*this, code_page_};
};

}  // namespace runvex::app
