// TfrmMain: the engine's main window. Reading the payload while the window is
// created, the create handler that prepares everything in its fixed order,
// the show handler that sizes and places the window, the window procedure
// that every message passes first, painting, and the destroy handler.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_host_win.h"
#include "app/command_line.h"
#include "app/initial_layout.h"
#include "app/monitor_choice.h"
#include "app/runtime_folder.h"
#include "base/win_handles.h"
#include "commands/code_page_win.h"
#include "commands/escape_decoding.h"
#include "commands/path_macros.h"
#include "menu/custom_menu_items.h"
#include "commands/shell_folders_win.h"
#include "desktop/tray_icon_win.h"
#include "flash/movie_header.h"
#include "flash/shockwave_flash_win.h"
#include "intercept/intercept_context_win.h"
#include "files/virtual_file_store.h"
#include "payload/config_record.h"
#include "payload/folder_maker_win.h"
#include "payload/payload_router.h"
#include "dialogs/clone_window_win.h"
#include "settings/user_settings.h"
#include "window/caption_controls_win.h"
#include "window/held_keys.h"

namespace runvex::app {

inline constexpr const char* kMainWindowClass = "K_Runvex main";
inline constexpr const char* kSessionName = "ZurOzudo";
inline constexpr int kQuitPayloadUnreadable = 2;
inline constexpr int kQuitNoFlashControl = 3;
inline constexpr UINT_PTR kWindowTimerId = 1231;
inline constexpr UINT kMsgFrameTimerFix = WM_USER + 1;  // 0x401
inline constexpr UINT kMsgAnswerHandle = 1059;
inline constexpr UINT kMsgAnswerPresent = 1143;
inline constexpr UINT_PTR kSetupTimerId = 1232;  // one shot: the Setup dialog in configuration mode

class TfrmMain final : public flash::SiteHost, public flash::FlashEvents {
 public:
  TfrmMain(HINSTANCE instance, CommandLine command_line);
  ~TfrmMain() override;
  TfrmMain(const TfrmMain&) = delete;
  TfrmMain& operator=(const TfrmMain&) = delete;

  static bool RegisterWindowClass(HINSTANCE instance);

  // Reads the payload's first pass, decides the window's styles and creates
  // it; the create handler runs inside. False when no window could be made.
  bool Create();
  // The show handler, then the window appears (unless start-up decided otherwise).
  void Show();

  HWND hwnd() const { return hwnd_; }
  bool StartupAbandoned() const { return startup_abandoned_; }
  bool StartupIncomplete() const { return startup_incomplete_; }
  const payload::ConfigRecord& config() const { return config_; }
  const settings::SettingsTable& user_settings() const { return settings_; }

  // flash::SiteHost
  HWND SiteWindow() const override { return hwnd_; }
  RECT SiteRect() const override;
  void SiteInvalidate(const RECT* rect) override;

  // flash::FlashEvents
  void OnFSCommand(const std::wstring& command, const std::wstring& args) override;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
  LRESULT Default(UINT msg, WPARAM wp, LPARAM lp) { return ::DefWindowProcA(hwnd_, msg, wp, lp); }

  // Window creation parameters and the payload's first pass.
  // Reads the session once with the router in `mode`; the error text, or
  // nothing when the read went through.
  std::optional<std::string> ReadSession(payload::RouterMode mode, payload::TLoxExeAppender& reader);
  void ReadFirstPass();
  // The create handler, step by step.
  void OnCreate();
  void ChooseMonitor();
  bool CreateFlashControl();
  bool OfferFlashInstallation(const std::function<bool()>& try_create);
  bool RunInstallerItem();
  void PrepareFolders();
  bool ExtractItems();
  bool PasswordGate();
  void LoadUserSettings();
  void SetUpControl();
  void LoadMovie();
  void FinishControlSetUp();
  void SetEnvironment();
  // The import interception (main_window_intercept_win.cpp): rewriting the
  // control's entry points, keeping what the replacements read up to date,
  // and handing the in-memory payload files to the store.
  void InstallInterception();
  void UpdateInterceptionState();
  void HandInMemoryFiles();
  // The rewritten slots stay; from here on every call goes to the system.
  void ReleaseInterception();
  // The show handler.
  void OnShow();
  void LayOutWindow();
  void LoadCursorFile();
  void LoadCaptionControls();
  // Messages.
  void OnPaint();
  void DrawMovieCentred(HDC dc);
  void OnDestroy();
  LRESULT OnCommand(WPARAM wp, LPARAM lp);
  LRESULT OnHostQuery(WPARAM wp, LPARAM lp);
  LRESULT OnFrameTimerFix();
  LRESULT OnSize(WPARAM wp, LPARAM lp);
  LRESULT OnInput(UINT msg, WPARAM wp, LPARAM lp);
  void MoveToTray();
  LRESULT OnTrayIcon(LPARAM lp);
  LRESULT OnCopyData(WPARAM wp, LPARAM lp);
  // User settings and the Setup dialog (main_window_settings_win.cpp).
  void OpenSetupDialog();
  void OnSetupClosed(bool changed, const settings::SettingsTable& table);
  // Menu commands 135 to 138: flip a setting, save it, load the settings
  // back (a forced value wins again) and apply the result.
  void ToggleSetting(WORD command);
  void ApplyAlwaysOnTop();
  // Movie commands (main_window_commands_win.cpp).
  void CreateCommandHost();
  void NotifyMenuClick(const std::string& caption);
  void SendKeyToMovie(int key);

  HINSTANCE instance_;
  CommandLine command_line_;
  HWND hwnd_ = nullptr;
  UINT host_query_message_ = 0;

  payload::ConfigRecord config_;
  payload::WinFolderMaker folders_;
  payload::PayloadRouter router_{folders_};
  std::string exe_path_;
  uint64_t exe_size_ = 0;

  std::optional<int> pending_quit_;  // posted once the window exists
  bool startup_incomplete_ = false;
  bool startup_abandoned_ = false;
  bool configuration_mode_ = false;
  bool layered_available_ = false;
  bool shown_ = false;
  bool ready_to_paint_ = false;
  bool frame_timer_fixed_ = false;

  MonitorDecision monitor_;
  flash::MovieHeader header_;
  std::unique_ptr<flash::TShockwaveFlash> flash_;
  long flash_version_ = 0;
  COLORREF window_colour_ = 0;

  RuntimeFolder runtime_folder_;
  bool use_runtime_folder_ = true;
  std::string initial_folder_;
  std::string program_folder_;
  win::KernelHandle instance_mutex_;
  win::KernelHandle folder_mutex_;

  settings::SettingsTable settings_;
  window::HeldKeys held_keys_;

  files::VirtualFileStore file_store_;
  commands::WinMacroFolders macro_folders_;
  commands::AnsiCodePage code_page_;
  commands::PathMacros path_macros_{macro_folders_, [this](std::string_view text, std::size_t start) {
                                      return commands::EscapeDecode(text, start, code_page_);
                                    }};
  intercept::InterceptContext intercept_;
  desktop::TrayIcon tray_;
  window::CaptionControls caption_;
  menu::CustomMenuItems custom_items_;
  std::unique_ptr<CommandHostWin> commands_;
  HCURSOR custom_cursor_ = nullptr;  // from the payload's cursor file
  std::vector<std::unique_ptr<dialogs::TfrmClone>> clones_;
  Size movie_size_;
};

}  // namespace runvex::app
