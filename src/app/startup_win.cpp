// Start-up: the payload's first pass and the window's creation, the create
// handler and the show handler, each as named stages in their order.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <functional>

#include "app/command_line.h"
#include "app/initial_layout.h"
#include "app/interception_win.h"
#include "app/lifecycle_win.h"
#include "app/frame_actions_win.h"
#include "app/main_window_win.h"
#include "app/placement_win.h"
#include "desktop/monitors_win.h"
#include "desktop/placement.h"
#include "app/splash_win.h"
#include "app/startup_tools.h"
#include "app/tool_runner_win.h"
#include "app/window_actions_win.h"
#include "app/window_state_win.h"
#include "base/resource_ids.h"
#include "base/code_page_win.h"
#include "base/engine_ids.h"
#include "base/paths.h"
#include "base/message_pump_win.h"
#include "base/sized_text_win.h"
#include "dialogs/instance_window_win.h"
#include "dialogs/password_dialog_win.h"
#include "dialogs/progress_window_win.h"
#include "flash/flash_module_win.h"
#include "flash/flash_setup.h"
#include "flash/install_offer_win.h"
#include "payload/password_hash.h"
#include "window/host_query.h"

namespace runvex::app {
namespace {

// Layered windows need Windows 2000 or later and at least 15 bits per pixel.
bool LayeredWindowsUsable() {
  win::WindowDc screen(nullptr);
  const int bits = ::GetDeviceCaps(screen.Get(), BITSPIXEL) * ::GetDeviceCaps(screen.Get(), PLANES);
  const DWORD version = ::GetVersion();
  return (version & 0xFF) >= 5 && bits >= 15;
}

// Reads the session once with the router in `mode`; the error text, or
// nothing when the read went through.
std::optional<std::string> ReadSession(TfrmMain& w, payload::RouterMode mode, payload::TLoxExeAppender& reader) {
  w.router.SetMode(mode);
  w.router.Attach(reader);
  try {
    reader.ExtractSession(ids::kSessionName);
    return std::nullopt;
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
}

// ---- Before the window exists ----------------------------------------------

void ReadFirstPass(TfrmMain& w) {
  payload::TLoxExeAppender reader;
  if (ReadSession(w, payload::RouterMode::kFirstPass, reader)) {
    // The error itself is not shown: the run ends with its quit code.
    w.startup_incomplete = true;
    w.pending_quit = ids::kExitPayloadUnreadable;
  }
  // A payload without the record gives the all-zero record.
  w.SetConfig(payload::ConfigRecord::FromPayload(w.router.config_stream.Bytes()));
  w.state = RuntimeState::FromConfig(w.config());
}

// ---- Create handler stages -------------------------------------------------
// A stage that returns false ends the create handler.

// A docked window never keeps the movie's aspect.
void ApplyDockingRules(TfrmMain& w) {
  if (w.config().DockTop() || w.config().DockLeft() || w.config().DockBottom() || w.config().DockRight())
    w.state.keep_aspect_ratio = 0;
}

// Another copy of this build runs: bring it forward and end quietly.
bool CheckRunningInstance(TfrmMain& w) {
  if (w.config().SingleInstance() != 1) return true;
  const std::string token(w.config().BuildToken());
  win::KernelHandle other(::OpenMutexA(SYNCHRONIZE, FALSE, token.c_str()));
  if (!other) return true;
  dialogs::SignalRunningInstance(token);
  w.startup_abandoned = true;
  return false;
}

void ChooseMonitor(TfrmMain& w) {
  desktop::MonitorConfig mc{w.config().MonitorMode(), w.config().MonitorIndex(), w.config().UsePrimaryMonitor()};
  const desktop::MonitorTable table = desktop::EnumerateMonitors();
  w.all_monitors = {table.all_monitors.Width(), table.all_monitors.Height()};
  if (w.all_monitors.width <= 0 || w.all_monitors.height <= 0) {
    const Rect screen = desktop::PrimaryScreen();
    w.all_monitors = {screen.Width(), screen.Height()};
  }
  w.monitor = desktop::ChooseMonitor(table, w.command_line.MonitorChoice(), mc, desktop::PrimaryScreen(),
                                     desktop::SystemWorkArea());
  for (const std::string& m : w.monitor.messages) ::MessageBoxA(nullptr, m.c_str(), "", MB_OK);
  // Every further monitor shows a copy of the movie.
  for (int number : w.monitor.clone_monitors) {
    if (number < 1 || static_cast<size_t>(number) > table.monitors.size()) continue;
    // A monitor whose copy cannot be made stays without one; the movie still plays.
    if (auto clone = dialogs::TfrmClone::Create(w.hwnd, table.monitors[number - 1].monitor, number))
      w.clones.push_back(std::move(clone));
  }
}

void TakeInstanceMutex(TfrmMain& w) {
  const std::string token(w.config().BuildToken());
  w.instance_mutex.Reset(::CreateMutexA(nullptr, TRUE, token.c_str()));
}

bool PasswordGate(TfrmMain& w) {
  if (w.config().PasswordEnabled() != 1) return true;
  w.startup_incomplete = true;
  const uint32_t cancel_hash = payload::PasswordHash(payload::kPasswordCancelMarker);
  const std::string prompt(w.config().PasswordPrompt());
  const std::string title(w.config().DialogTitle());
  const std::string wrong(w.config().WrongPasswordText());
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string entered = payload::kPasswordCancelMarker;
    {
      dialogs::TfrmPWDialog dialog;
      if (dialog.Create(w.hwnd, prompt)) {
        dialog.SetCaption(title);
        if (dialog.Run() == 1) entered = dialog.EnteredText();
      }
    }
    const uint32_t hash = payload::PasswordHash(entered);
    if (hash == w.config().PasswordHash()) {
      w.startup_incomplete = false;
      return true;
    }
    if (hash == cancel_hash) break;
    ::Sleep(333);
    ::MessageBoxA(w.hwnd, wrong.c_str(), "Error", MB_OK);
  }
  w.startup_abandoned = true;
  return false;
}

void ApplyCursorAndCaption(TfrmMain& w) {
  if (w.config().HideMouseCursor() == 1) ::ShowCursor(FALSE);
  const std::string caption(w.config().WindowCaption());
  ::SetWindowTextA(w.hwnd, caption.c_str());
}

void ReadMovieHeader(TfrmMain& w) {
  const auto& bytes = w.router.movie_stream.Bytes();
  w.header = flash::ReadMovieHeader(std::span<const uint8_t>(bytes).subspan(std::min<size_t>(8, bytes.size())));
  w.movie_size = MovieSize(w.header);
  // The control starts at the movie's own size; the show handler lays the
  // movie area out for the window.
  w.painter.SetMovieArea({0, 0, w.movie_size.width, w.movie_size.height});
}

// The installer item goes to the temporary folder, runs, and is waited for.
bool RunInstallerItem(TfrmMain& w) {
  payload::TLoxExeAppender reader;
  w.router.SetTempFolder(UserTempFolder());
  if (ReadSession(w, payload::RouterMode::kInstallerPass, reader) || w.router.installer_path.empty()) return false;
  // Started by its full path, never by a command line the system splits at
  // a blank; an installer that asks for elevation goes through the shell,
  // still by its full path.
  const std::string& path = w.router.installer_path;
  std::string command_line = QuoteArgument(path);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  win::KernelHandle process;
  if (::CreateProcessA(path.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &started)) {
    ::CloseHandle(started.hThread);
    process.Reset(started.hProcess);
  } else if (constexpr DWORD kElevationRequired = 740; ::GetLastError() == kElevationRequired) {
    SHELLEXECUTEINFOA run{};
    run.cbSize = sizeof run;
    run.fMask = SEE_MASK_NOCLOSEPROCESS;
    run.hwnd = w.hwnd;
    run.lpVerb = "open";
    run.lpFile = path.c_str();
    run.nShow = SW_SHOWNORMAL;
    if (::ShellExecuteExA(&run) && run.hProcess) process.Reset(run.hProcess);
  }
  if (process) {
    while (::WaitForSingleObject(process.Get(), 100) == WAIT_TIMEOUT) win::ProcessPendingMessages();
  }
  ::Sleep(1111);
  return true;
}

bool OfferFlashInstallation(TfrmMain& w, const std::function<bool()>& try_create) {
  const int required = w.header.version;
  if (w.config().OfferInstallerItem() || w.config().OfferInstallPage()) {
    const std::string format(w.config().OfferInstallerItem() ? w.config().InstallerPromptFormat()
                                                           : w.config().InstallPagePromptFormat());
    const std::string prompt = flash::FormatOfferPrompt(format, required);
    if (::MessageBoxA(w.hwnd, prompt.c_str(), "", MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    if (w.config().OfferInstallerItem()) return RunInstallerItem(w) && try_create();
    return flash::RunInstallPage(w.instance, try_create);
  }
  const std::string text = flash::MissingControlMessage(required);
  ::MessageBoxA(nullptr, text.c_str(), nullptr, MB_OK);
  return false;
}

// The carried control, written to the run-time folder on first use and
// made through its own class factory: nothing is registered.
bool CreateCarriedControl(TfrmMain& w) {
  if (!w.router.carries_control) return false;
  if (!w.carried_control) {
    w.run_files.Prepare(UserTempFolder());
    if (w.router.control_path.empty()) {
      payload::TLoxExeAppender reader;
      reader.ExtractPath = w.run_files.path() + "\\";
      ReadSession(w, payload::RouterMode::kControlPass, reader);
      // The file is the run's to remove from here on.
      w.run_files.Record(w.router);
    }
    if (w.router.control_path.empty()) return false;
    w.carried_control = flash::CarriedControl::Load(w.router.control_path);
    if (!w.carried_control) return false;
  }
  w.flash = flash::TShockwaveFlash::Create(w.painter, nullptr, w.carried_control->factory());
  if (w.flash) w.flash_module = w.carried_control->module();
  return w.flash != nullptr;
}

// No usable control (missing, or older than the movie) ends the run with
// its quit code once installation was offered. A carried control is tried
// after the registered one, or before it when the payload says "always".
bool CreateFlashControl(TfrmMain& w) {
  auto usable = [&w]() -> bool {
    if (!w.flash) return false;
    w.flash_version = w.flash->FlashVersion();
    if (flash::MajorVersion(w.flash_version) >= w.header.version) return true;
    w.flash.reset();
    return false;
  };
  auto registered = [&w, &usable]() -> bool {
    w.flash = flash::TShockwaveFlash::Create(w.painter);
    if (w.flash) w.flash_module = flash::FindFlashModule();
    return usable();
  };
  auto carried = [&w, &usable]() -> bool { return CreateCarriedControl(w) && usable(); };
  auto try_create = [&]() -> bool {
    w.flash.reset();
    if (w.router.control_always) return carried() || registered();
    return registered() || carried();
  };
  if (try_create() || OfferFlashInstallation(w, try_create)) {
    w.painter.SetControl(w.flash.get());
    w.input.SetControl(w.flash.get());
    return true;
  }
  w.startup_incomplete = true;
  ::PostQuitMessage(ids::kExitNoFlashControl);
  return false;
}

void InstallControlInterception(TfrmMain& w) {
  InstallInterception(w);
  if (w.config().TopMost()) ::SetWindowPos(w.hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Where the movie's current folder is, and the run-time folder that
// extraction writes into. An unusable temporary folder throws
// "Can't create dir " + folder, which ends the run.
void PrepareFolders(TfrmMain& w) {
  bool use_runtime_folder = true;
  switch (w.config().ExtractionFolderMode()) {
    case 0: {
      ::SetCurrentDirectoryA(w.program_folder.c_str());
      payload::TLoxExeAppender scan;
      ReadSession(w, payload::RouterMode::kScanPass, scan);  // an unreadable item needs no folder
      use_runtime_folder = w.router.needs_disk_folder;
      break;
    }
    case 2:
      use_runtime_folder = false;
      break;
    default:
      break;
  }
  w.run_files.Prepare(UserTempFolder());
  if (use_runtime_folder) {
    w.initial_folder = w.run_files.path();
    ::SetCurrentDirectoryA(w.initial_folder.c_str());
  } else {
    w.initial_folder = win::CurrentFolder().value_or(std::string());
  }
  w.macro_folders.SetRuntimeFolder(w.run_files.path());
}

void SetUpControl(TfrmMain& w) {
  w.flash->SetWMode(L"Transparent");
  const uint32_t key = flash::KeyColour(w.header.background_rgb, w.layered_available, w.config().OpaqueWindow() != 0,
                                        w.config().TransparentColor());
  {
    win::WindowDc dc(w.hwnd);
    w.window_colour = ::GetNearestColor(dc.Get(), key);
  }
  if (!w.config().OpaqueWindow()) w.flash->SetBackgroundColor(static_cast<int>(w.window_colour));
  w.flash->Activate();
}

// The second pass writes the payload's items. False when the user closed
// the progress window meanwhile: start-up goes no further.
bool ExtractItems(TfrmMain& w) {
  payload::TLoxExeAppender reader;
  reader.ExtractPath = w.run_files.path() + "\\";
  w.router.ClearLists();
  w.router.SetHookLibraryWanted(w.config().BlockSystemKeys() != 0 || w.config().BlockScreenSaver() != 0);

  // Without a progress window extraction goes on all the same.
  std::unique_ptr<dialogs::TfrmProgress> progress = dialogs::TfrmProgress::Create(
      w.hwnd, std::string(w.config().WindowCaption()), w.monitor.monitor.left, w.monitor.monitor.top);
  if (progress) progress->SetMessage(std::string(w.config().ExtractionProgressText()));
  if (progress && w.config().ShowExtractionProgress() == 1) {
    progress->Show();
    win::ProcessPendingMessages();
    if (w.exe_size < 20000000) {
      for (int i = 0; i < 10; ++i) {
        win::ProcessPendingMessages();
        ::Sleep(100);
      }
    }
    reader.OnProgress = [&](payload::TLoxExeAppender&, const std::string&, int percent, bool&) {
      progress->SetFill(percent);
    };
    reader.OnProgressFile = [&](payload::TLoxExeAppender& r, const std::string&, int percent, bool&) {
      progress->SetPosition(r.CurrentFileSize() <= 500000 ? 100 : percent);
    };
  }
  const auto error = ReadSession(w, payload::RouterMode::kSecondPass, reader);
  // What was written is the run's to remove, whether the pass finished or not.
  w.run_files.Record(w.router);
  if (error) ::MessageBoxA(w.hwnd, error->c_str(), "", MB_OK | MB_ICONERROR);
  return !(progress && progress->ClosedByUser());
}

void ApplyUserSettings(TfrmMain& w) {
  LoadUserSettings(w);
  UpdateInterceptionState(w);
  if (w.settings.On(settings::Setting::AlwaysOnTop))
    ::SetWindowPos(w.hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void ShowSplashScreen(TfrmMain& w) {
  if (w.config().SplashCommand().empty()) return;
  SplashRequest splash;
  splash.runtime_folder = w.run_files.path();
  splash.command = std::string(w.config().SplashCommand());
  splash.seconds = w.config().SplashSeconds();
  splash.main_window = w.hwnd;
  // The movie stays silent while the splash is up.
  const bool muted = w.intercept.sound_muted.exchange(true);
  w.custom_items.Clear();
  ShowSplash(w.instance, splash);
  w.intercept.sound_muted = muted;
}

void LoadMovie(TfrmMain& w) {
  auto& movie = w.router.movie_stream.Bytes();
  if (movie.size() < 8) movie.resize(8);
  w.flash->LoadMovieFromMemory(movie);
  movie.clear();
  movie.shrink_to_fit();
}

void FinishControlSetUp(TfrmMain& w) {
  w.flash_version = w.flash->FlashVersion();
  // The colour the control paints where the movie has nothing.
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = 10;
  bi.bmiHeader.biHeight = 10;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  win::MemoryDc mem(nullptr);
  win::GdiObject probe(::CreateDIBSection(mem.Get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (probe && mem) {
    win::SelectionRestore selected(mem.Get(), probe.Get());
    RECT r{0, 0, std::max<LONG>(1, w.movie_size.width), std::max<LONG>(1, w.movie_size.height)};
    ::OleDraw(w.flash->ole(), DVASPECT_CONTENT, mem.Get(), &r);
    const COLORREF pixel = ::GetPixel(mem.Get(), 2, 2);
    if (pixel != CLR_INVALID) w.window_colour = pixel;
  }
  w.flash->SetMenu(true);
  w.flash->SetWMode(w.config().OpaqueWindow() ? L"Opaque" : L"Transparent");
  if (!w.config().OpaqueWindow()) w.flash->SetBackgroundColor(static_cast<int>(w.window_colour));
  const auto quality =
      flash::QualityFor(w.layered_available ? w.config().QualityLayered() : w.config().QualityNoLayered());
  if (quality.quality) w.flash->SetQuality(*quality.quality);
  if (quality.quality2) w.flash->SetQuality2(win::Widen(*quality.quality2));
  if (w.config().LoopMovie()) w.flash->SetLoop(true);
  if (w.config().AutoPlay()) w.flash->Play();
  w.painter.SetBackground(w.window_colour);
}

// How the window is painted. A transparent window that is not layered starts
// with an empty shape: nothing shows until its first paint cuts it to the
// movie's pixels.
void SetUpPainting(TfrmMain& w) {
  window::PaintMode mode;
  mode.opaque = w.config().OpaqueWindow() != 0;
  mode.layered = !mode.opaque && w.layered_available;
  mode.control_major_version = flash::MajorVersion(w.flash_version);
  mode.layered_alpha_mode = w.config().LayeredAlphaMode();
  w.painter.SetMode(mode);
  w.painter.SetBackground(w.window_colour);
  const uint32_t stage = w.header.background_rgb;
  w.painter.SetStageColour(RGB(stage >> 16 & 0xFF, stage >> 8 & 0xFF, stage & 0xFF));
  w.painter.SetProgrammedMove(&w.state.move);
  w.painter.SetBufferLimit(w.all_monitors);
  if (!mode.opaque && !mode.layered) ::SetWindowRgn(w.hwnd, ::CreateRectRgn(0, 0, 0, 0), FALSE);
}

// The movie's commands reach the engine from here on; then the movie plays.
// In configuration mode the window is parked out of sight instead.
void StartMovie(TfrmMain& w) {
  if (w.configuration_mode) {
    ::MoveWindow(w.hwnd, -32000, -32000, 0, 0, FALSE);
    return;
  }
  w.commands = CommandHostWin::Create(w, w.flash.get());
  w.flash->Advise(&w);
  ShowSplashScreen(w);
  w.flash->SetVariable(L"KurlixRunvexPresent", L"1");
  for (const auto& [name, value] : w.command_line.MovieVariables())
    w.flash->SetVariable(win::Widen(name), win::Widen(value));
  LoadMovie(w);
  FinishControlSetUp(w);
}

void RunBeforeShowTool(TfrmMain& w) {
  if (auto line = BeforeShowCommandLine(std::string(w.config().BeforeShowCommand()))) {
    w.custom_items.Clear();
    RunStartupTool(w.run_files.path(), *line, w.hwnd);
  }
}

// Environment variables for the programs the movie starts.
void SetEnvironment(TfrmMain& w) {
  char buf[32];
  ::SetEnvironmentVariableA("KurlixLocalDir_Engine", w.exe_path.c_str());
  wsprintfA(buf, "%lu", ::GetCurrentProcessId());
  ::SetEnvironmentVariableA("KurlixEngine_ID", buf);
  wsprintfA(buf, "%lu", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(w.hwnd)));
  ::SetEnvironmentVariableA("KurlixEngine_WH", buf);
  ::SetEnvironmentVariableA(std::string(base::FileNameOf(w.exe_path)).c_str(), buf);
  ::SetEnvironmentVariableA("KurlixLocalDir_Projector", (w.initial_folder + "\\" + w.router.movie_name).c_str());
  ::SetEnvironmentVariableA("KurlixLocalDir_RootDir", (w.run_files.path() + "\\").c_str());
  ::SetEnvironmentVariableA("KurlixLocalDir_InitialDir", w.initial_folder.c_str());
}

// ---- Show handler stages ---------------------------------------------------

void LoadCursorFile(TfrmMain& w) {
  // The payload's cursor becomes the window's for the whole run; the file is
  // not needed afterwards. A file that is not a cursor changes nothing.
  if (w.router.cursor_path.empty()) return;
  if (HCURSOR cursor = ::LoadCursorFromFileA(w.router.cursor_path.c_str())) {
    w.custom_cursor = cursor;
    ::SetClassLongPtrA(w.hwnd, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
    ::SetCursor(cursor);
  }
  ::DeleteFileA(w.router.cursor_path.c_str());
}

// The docking edge as the placement stores it.
int32_t DockEdgeNumber(DockEdge edge) {
  switch (edge) {
    case DockEdge::kLeft: return desktop::kEdgeLeft;
    case DockEdge::kTop: return desktop::kEdgeTop;
    case DockEdge::kRight: return desktop::kEdgeRight;
    case DockEdge::kBottom: return desktop::kEdgeBottom;
    case DockEdge::kNone: break;
  }
  return desktop::kEdgeFloating;
}

void LayOutWindow(TfrmMain& w) {
  LoadFrameScheme(w);
  const Rect mon = w.monitor.monitor;
  Size size;
  if (w.state.always_full_screen) {
    w.state.full_screen_restore_pending = true;
    size = {mon.Width(), mon.Height()};
  } else {
    // The movie area becomes exactly the movie's size: the skinned frame's
    // parts and the system's frame go around it.
    const SIZE insets = FrameInsets(w);
    RECT outer{0, 0, SatAdd(w.movie_size.width, insets.cx), SatAdd(w.movie_size.height, insets.cy)};
    ::AdjustWindowRectEx(&outer, static_cast<DWORD>(::GetWindowLongA(w.hwnd, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongA(w.hwnd, GWL_EXSTYLE)));
    size = {SatSub(outer.right, outer.left), SatSub(outer.bottom, outer.top)};
    const Size frame_extra{SatSub(size.width, w.movie_size.width), SatSub(size.height, w.movie_size.height)};
    w.frame_extra = frame_extra;
    if (w.config().CustomWindowSize()) {
      const Size configured =
          ConfiguredSize(w.config().WindowWidth(), w.config().WindowHeight(), w.config().WindowSizeInPercent(), mon);
      size = FitMovieAspect(configured, w.movie_size, frame_extra);
    }
  }
  PlacementConfig pc;
  pc.horizontal_position = w.config().HorizontalPosition();
  pc.vertical_position = w.config().VerticalPosition();
  pc.window_left = w.config().WindowLeft();
  pc.window_top = w.config().WindowTop();
  pc.dock_top = w.config().DockTop();
  pc.dock_left = w.config().DockLeft();
  pc.dock_bottom = w.config().DockBottom();
  pc.dock_right = w.config().DockRight();
  pc.dock_thickness = w.config().DockThickness();
  // A remembered placement may also decide the maximised start; a window
  // that starts maximised over it returns to its remembered bounds.
  const std::optional<Rect> restored = w.config().RememberPlacement() ? LoadPlacement(w, size) : std::nullopt;
  Rect bounds;
  if (w.state.always_full_screen) {
    bounds = mon;
  } else if (restored) {
    bounds = *restored;
  } else if (w.state.start_maximized) {
    bounds = mon;
  } else if (w.config().RememberPlacement()) {
    bounds = RectAt(w.config().WindowLeft(), w.config().WindowTop(), size.width, size.height);
  } else {
    const Placement placed = PlaceWindow(pc, size, mon, w.monitor.work);
    bounds = placed.bounds;
    w.state.dock_edge = DockEdgeNumber(placed.dock);
  }
  // Away from an edge the window takes its laid-out size.
  if (!restored) w.state.floating_rect = RectAt(bounds.left, bounds.top, size.width, size.height);
  ::MoveWindow(w.hwnd, bounds.left, bounds.top, bounds.Width(), bounds.Height(), FALSE);
  RECT client{};
  ::GetClientRect(w.hwnd, &client);
  w.caption.LayOut({client.right, client.bottom});
}

// The show handler proper. False in configuration mode, where the Setup
// dialog comes up instead of the window.
bool OnShow(TfrmMain& w) {
  w.shown = true;
  LoadUserSettings(w);
  LoadCursorFile(w);
  ApplyInputRules(w);
  UpdateInterceptionState(w);
  HandInMemoryFiles(w);
  if (w.configuration_mode) {
    ::SetTimer(w.hwnd, ids::kSetupTimerId, 333, nullptr);
    return false;
  }
  // The background audio starts afresh.
  w.audio.Stop();
  ApplyAudioSetting(w);
  if (w.settings.On(settings::Setting::SystemTray_Icon)) MoveToTray(w);
  ApplyDesktopShortcut(w);
  ApplyStartupEntry(w);
  LayOutWindow(w);
  RECT client{};
  ::GetClientRect(w.hwnd, &client);
  LayOutMovieArea(w, {client.right, client.bottom}, true);
  return true;
}

struct AtlSearch {
  HWND main;
  HWND found;
};

BOOL CALLBACK FindAtlWindow(HWND hwnd, LPARAM lp) {
  auto* s = reinterpret_cast<AtlSearch*>(lp);
  char cls[64];
  if (hwnd != s->main && ::GetClassNameA(hwnd, cls, sizeof cls) > 0 && std::string(cls).rfind("ATL:", 0) == 0) {
    s->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

bool CreateMainWindow(TfrmMain& w) {
  // Before anything measures the screen: a mode an ended run left switched
  // goes back first.
  w.full_screen.RestoreLeftoverMode();
  w.layered_available = LayeredWindowsUsable();
  w.host_query_message = ::RegisterWindowMessageA(window::kHostQueryMessageName);
  ReadFirstPass(w);
  FrameConfig frame;
  frame.layered_transparency = w.config().LayeredTransparency();
  frame.opaque_window = w.config().OpaqueWindow();
  frame.no_system_frame = w.config().NoSystemFrame();
  frame.no_caption_bar = w.config().NoCaptionBar();
  frame.resizable_frame = w.config().ResizableFrame();
  frame.minimize_box = w.config().MinimizeBox();
  frame.maximize_box = w.config().MaximizeBox();
  frame.dock_top = w.config().DockTop();
  frame.dock_left = w.config().DockLeft();
  frame.dock_bottom = w.config().DockBottom();
  frame.dock_right = w.config().DockRight();
  const WindowParams params = DecideWindowParams(frame, w.layered_available);
  w.layered_available = params.layered_available;
  const std::string caption(w.config().WindowCaption());
  // The application window owns the main window and carries the taskbar
  // button; without it the main window stands alone.
  w.application.Create(w.instance, caption, ::LoadIconA(w.instance, RUNVEX_ICON_NAME));
  ::CreateWindowExA(params.ex_style, ids::kMainWindowClass, caption.c_str(), params.style, CW_USEDEFAULT,
                    CW_USEDEFAULT, 0, 0, w.application.hwnd(), nullptr, w.instance, &w);
  if (w.pending_quit) ::PostQuitMessage(*w.pending_quit);
  return w.hwnd != nullptr;
}

void OnCreate(TfrmMain& w) {
  if (w.startup_incomplete) return;  // the payload could not be read
  ApplyDockingRules(w);
  if (!CheckRunningInstance(w)) return;
  ChooseMonitor(w);
  w.configuration_mode = w.command_line.ConfigurationMode();
  TakeInstanceMutex(w);
  if (!PasswordGate(w)) return;
  ApplyCursorAndCaption(w);
  ReadMovieHeader(w);
  if (!CreateFlashControl(w)) return;
  InstallControlInterception(w);
  PrepareFolders(w);
  SetUpControl(w);
  SetUpPainting(w);
  if (!ExtractItems(w)) {
    w.painter.SetReady(true);
    return;
  }
  ApplyUserSettings(w);
  StartMovie(w);
  RunBeforeShowTool(w);
  SetEnvironment(w);
  w.painter.SetReady(true);
}

void ShowMainWindow(TfrmMain& w) {
  if (w.startup_incomplete || w.startup_abandoned) return;
  // A start in the tray runs the show handler but leaves the window hidden
  // until the user restores it from the tray icon.
  const bool started_in_tray = w.config().StartInTray() == 1 && w.settings.On(settings::Setting::SystemTray_Icon);
  if (!OnShow(w)) return;
  if (!started_in_tray) {
    // The taskbar button, unless the record hides it.
    w.application.ShowButton(w.config().HideTaskbarButton() != 1);
    ::ShowWindow(w.hwnd, w.state.start_maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    // The first picture does not wait for the movie to change.
    w.painter.RequestPaint();
    ::UpdateWindow(w.hwnd);
    ::SetForegroundWindow(w.hwnd);
  }
  ::SetTimer(w.hwnd, ids::kWindowTimerId, 40, nullptr);
  ::SetTimer(w.hwnd, ids::kSecondTimerId, 1000, nullptr);
  ::PostMessageA(w.hwnd, ids::kMsgFrameTimerFix, 0, 0);
}

void OnFrameTimerFix(TfrmMain& w) {
  if (w.frame_timer_fixed) return;
  AtlSearch search{w.hwnd, nullptr};
  ::EnumThreadWindows(::GetCurrentThreadId(), FindAtlWindow, reinterpret_cast<LPARAM>(&search));
  if (search.found) {
    w.frame_timer_fixed = true;
    if (w.flash && w.flash->Windowless())
      ::SetTimer(search.found, 1, flash::FrameTimerInterval(w.header.FrameRate()), nullptr);
  }
}

}  // namespace runvex::app
