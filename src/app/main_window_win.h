// TfrmMain: the engine's main window. It holds what one run of the engine
// owns (the configuration record, the run-time state, the Flash control, the
// file store, the window's parts) and its window procedure routes each
// message to the part that handles it. What happens at start-up, on menu
// commands and at the end lives in the files named after those stages.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_host_win.h"
#include "app/command_line.h"
#include "app/full_screen_win.h"
#include "desktop/monitor_choice.h"
#include "app/run_files_win.h"
#include "app/runtime_state.h"
#include "base/geometry.h"
#include "base/code_page_win.h"
#include "base/win_handles.h"
#include "commands/escape_decoding.h"
#include "commands/path_macros.h"
#include "commands/shell_folders_win.h"
#include "desktop/application_window_win.h"
#include "desktop/background_audio_win.h"
#include "desktop/tray_icon_win.h"
#include "dialogs/clone_window_win.h"
#include "files/virtual_file_store.h"
#include "flash/movie_header.h"
#include "flash/carried_control_win.h"
#include "flash/shockwave_flash_win.h"
#include "window/form_edge_win.h"
#include "intercept/intercept_context_win.h"
#include "menu/custom_menu_items.h"
#include "payload/config_record.h"
#include "payload/folder_maker_win.h"
#include "payload/payload_router.h"
#include "settings/user_settings.h"
#include "window/caption_controls_win.h"
#include "window/input_filter_win.h"
#include "window/painter_win.h"

namespace runvex::app {

class TfrmMain final : public flash::FlashEvents,
                       public window::CaptionActions,
                       public window::FrameHost,
                       public desktop::ApplicationEvents {
 public:
  TfrmMain(HINSTANCE instance, CommandLine command_line);
  ~TfrmMain() override;
  TfrmMain(const TfrmMain&) = delete;
  TfrmMain& operator=(const TfrmMain&) = delete;

  static bool RegisterWindowClass(HINSTANCE instance);

  // flash::FlashEvents: the control's FSCommand event.
  void OnFSCommand(const std::wstring& command, const std::wstring& args) override;
  // window::CaptionActions: the caption buttons, icon and label act.
  void CaptionClicked(window::CaptionControl control) override;
  void CaptionLabelDoubleClicked() override;
  void CaptionChanged() override;
  // window::FrameHost: the skinned frame asks about the caption controls and
  // whether a press on it moves the window.
  bool ControlAt(POINT client) const override;
  bool AllowFrameDrag(POINT client) override;
  // desktop::ApplicationEvents: the program was minimised or restored, or
  // the taskbar asks it to close.
  void ApplicationMinimized() override;
  void ApplicationRestored() override;
  void ApplicationCloseRequested() override;

  // ---- What a run owns. Start-up fills it in stage order. ----
  HINSTANCE instance;
  const CommandLine command_line;
  HWND hwnd = nullptr;
  desktop::ApplicationWindow application{*this};  // the main window's owner, with the taskbar button
  UINT host_query_message = 0;
  std::string exe_path;
  std::string program_folder;
  uint64_t exe_size = 0;

  // The configuration record: read once on the first pass, read-only after.
  const payload::ConfigRecord& config() const { return config_; }
  void SetConfig(payload::ConfigRecord record) { config_ = std::move(record); }
  // What the movie and the user change while the run goes on.
  RuntimeState state;
  settings::SettingsTable settings;

  payload::WinFolderMaker folders;
  payload::PayloadRouter router{folders};
  RunFilesWin run_files;  // everything this run puts on disk
  std::string initial_folder;

  // Start-up flags, tested by handlers before they act.
  bool startup_incomplete = false;
  bool startup_abandoned = false;
  bool configuration_mode = false;
  bool shown = false;  // the show handler ran
  bool destroying = false;  // the window is being destroyed
  bool layered_available = false;
  std::optional<int> pending_quit;  // posted once the window exists

  desktop::MonitorDecision monitor;
  flash::MovieHeader header;
  Size movie_size;
  // The carried control's module outlives the control made from it.
  std::unique_ptr<flash::CarriedControl> carried_control;
  std::unique_ptr<flash::TShockwaveFlash> flash;
  HMODULE flash_module = nullptr;  // the control's code, for the import interception
  long flash_version = 0;
  COLORREF window_colour = 0;
  win::KernelHandle instance_mutex;

  files::VirtualFileStore file_store;
  commands::WinMacroFolders macro_folders;
  win::AnsiCodePage code_page;
  commands::PathMacros path_macros{macro_folders, [this](std::string_view text, std::size_t start) {
                                     return commands::EscapeDecode(text, start, code_page);
                                   }};
  intercept::InterceptContext intercept;
  menu::CustomMenuItems custom_items;
  HCURSOR custom_cursor = nullptr;  // from the payload's cursor file
  std::vector<std::unique_ptr<dialogs::TfrmClone>> clones;
  std::unique_ptr<CommandHostWin> commands;
  bool frame_timer_fixed = false;
  Size all_monitors;          // the bounding box of all monitors
  Size last_layout_request;   // the client size the movie area was last laid out for
  Size frame_extra;           // the window's size minus the movie's, as first laid out

  // ---- The window's parts, in the order messages are offered to them. ----
  window::TLoxFormEdge form_edge{*this};
  window::CaptionControls caption{*this};
  window::Painter painter{caption, form_edge, clones};
  FullScreen full_screen{*this};
  window::InputFilter input;
  desktop::TrayIcon tray;
  desktop::BackgroundAudio audio;

 private:
  payload::ConfigRecord config_;

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT Route(UINT msg, WPARAM wp, LPARAM lp);
};

}  // namespace runvex::app
