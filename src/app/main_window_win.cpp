#include "app/main_window_win.h"

#include <shellapi.h>

#include <algorithm>
#include <filesystem>

#include "app/monitors_win.h"
#include "app/runtime_folder_win.h"
#include "app/splash_win.h"
#include "app/startup_tools.h"
#include "app/tool_runner_win.h"
#include "app/window_params.h"
#include "base/ansi_text_win.h"
#include "base/dynamic_api_win.h"
#include "base/local_files.h"
#include "flash/flash_setup.h"
#include "flash/install_offer_win.h"
#include "payload/password_hash.h"
#include "app/resources/resource_ids.h"
#include "dialogs/clone_window_win.h"
#include "dialogs/setup_dialog_win.h"
#include "dialogs/instance_window_win.h"
#include "dialogs/password_dialog_win.h"
#include "base/message_pump_win.h"
#include "dialogs/progress_window_win.h"
#include "settings/settings_key_win.h"
#include "window/host_query.h"

namespace runvex::app {
namespace {

using payload::Field;

std::string FolderOf(const std::string& path) {
  const size_t cut = path.find_last_of('\\');
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string FileNameOf(const std::string& path) {
  const size_t cut = path.find_last_of('\\');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Layered windows need Windows 2000 or later and at least 15 bits per pixel.
bool LayeredWindowsUsable() {
  HDC screen = ::GetDC(nullptr);
  const int bits = ::GetDeviceCaps(screen, BITSPIXEL) * ::GetDeviceCaps(screen, PLANES);
  ::ReleaseDC(nullptr, screen);
  const DWORD version = ::GetVersion();
  return (version & 0xFF) >= 5 && bits >= 15;
}

}  // namespace

TfrmMain::TfrmMain(HINSTANCE instance, CommandLine command_line)
    : instance_(instance), command_line_(std::move(command_line)) {
  exe_path_ = CurrentExecutablePath();
  program_folder_ = FolderOf(exe_path_);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (::GetFileAttributesExA(exe_path_.c_str(), GetFileExInfoStandard, &data))
    exe_size_ = static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
  layered_available_ = LayeredWindowsUsable();
}

TfrmMain::~TfrmMain() {
  if (hwnd_) ::DestroyWindow(hwnd_);
  ReleaseInterception();
}

bool TfrmMain::RegisterWindowClass(HINSTANCE instance) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.hIcon = ::LoadIconA(instance, "MAINICON");
  wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH));  // never erases itself
  wc.lpszClassName = kMainWindowClass;
  return ::RegisterClassExA(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

std::optional<std::string> TfrmMain::ReadSession(payload::RouterMode mode, payload::TLoxExeAppender& reader) {
  router_.SetMode(mode);
  router_.Attach(reader);
  try {
    reader.ExtractSession(kSessionName);
    return std::nullopt;
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
}

void TfrmMain::ReadFirstPass() {
  payload::TLoxExeAppender reader;
  if (ReadSession(payload::RouterMode::kFirstPass, reader)) {
    // The error itself is not shown: the run ends with its quit code.
    startup_incomplete_ = true;
    pending_quit_ = kQuitPayloadUnreadable;
  }
  // A payload without the record gives the all-zero record.
  config_ = payload::ConfigRecord::FromPayload(router_.config_stream.Bytes());
}

bool TfrmMain::Create() {
  host_query_message_ = ::RegisterWindowMessageA(window::kHostQueryMessageName);
  ReadFirstPass();
  FrameConfig frame;
  frame.layered_transparency = config_.LayeredTransparency();
  frame.opaque_window = config_.OpaqueWindow();
  frame.no_system_frame = config_.NoSystemFrame();
  frame.no_caption_bar = config_.NoCaptionBar();
  frame.resizable_frame = config_.ResizableFrame();
  frame.minimize_box = config_.MinimizeBox();
  frame.maximize_box = config_.MaximizeBox();
  frame.dock_top = config_.DockTop();
  frame.dock_left = config_.DockLeft();
  frame.dock_bottom = config_.DockBottom();
  frame.dock_right = config_.DockRight();
  const WindowParams params = DecideWindowParams(frame, layered_available_);
  layered_available_ = params.layered_available;
  const std::string caption(config_.WindowCaption());
  hwnd_ = ::CreateWindowExA(params.ex_style, kMainWindowClass, caption.c_str(), params.style, CW_USEDEFAULT,
                            CW_USEDEFAULT, 0, 0, nullptr, nullptr, instance_, this);
  if (pending_quit_) ::PostQuitMessage(*pending_quit_);
  return hwnd_ != nullptr;
}

LRESULT CALLBACK TfrmMain::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  TfrmMain* self = reinterpret_cast<TfrmMain*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (msg == WM_NCCREATE) {
    self = static_cast<TfrmMain*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
    self->hwnd_ = hwnd;
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  if (!self) return ::DefWindowProcA(hwnd, msg, wp, lp);
  const LRESULT result = self->HandleMessage(msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
  }
  return result;
}

LRESULT TfrmMain::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == host_query_message_ && host_query_message_ != 0) return OnHostQuery(wp, lp);
  switch (msg) {
    case WM_CREATE:
      OnCreate();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the movie covers everything; nothing is erased
    case WM_PAINT:
      if (!ready_to_paint_) return Default(msg, wp, lp);
      OnPaint();
      return 0;
    case WM_COMMAND:
      if (lp == 0) return OnCommand(wp, lp);
      return Default(msg, wp, lp);
    case WM_SIZE:
      return OnSize(wp, lp);
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_CLOSE:
      ::DestroyWindow(hwnd_);
      return 0;
    case kMsgFrameTimerFix:
      return OnFrameTimerFix();
    case kMsgAnswerHandle:
      return reinterpret_cast<LRESULT>(hwnd_);
    case kMsgAnswerPresent:
      return 1;
    case desktop::kMsgTrayIcon:
      return OnTrayIcon(lp);
    case commands::kMsgFinishMove:
      if (commands_) commands_->FinishProgrammedMove();
      return 0;
    case WM_COPYDATA:
      return OnCopyData(wp, lp);
    case WM_TIMER:
      if (wp == kSetupTimerId) {
        ::KillTimer(hwnd_, kSetupTimerId);
        OpenSetupDialog();
        return 0;
      }
      if (wp == kWindowTimerId) return Default(msg, wp, lp);
      return OnInput(msg, wp, lp);
    default:
      return OnInput(msg, wp, lp);
  }
}

LRESULT TfrmMain::OnHostQuery(WPARAM wp, LPARAM lp) {
  RECT client{};
  ::GetClientRect(hwnd_, &client);
  POINT corners[2] = {{client.left, client.top}, {client.right, client.bottom}};
  ::MapWindowPoints(hwnd_, nullptr, corners, 2);
  return window::AnswerHostQuery(wp, lp, {corners[0].x, corners[0].y, corners[1].x, corners[1].y});
}

// ---- Create handler --------------------------------------------------------

void TfrmMain::OnCreate() {
  if (startup_incomplete_) return;  // the payload could not be read
  // C.1
  if (config_.DockTop() || config_.DockLeft() || config_.DockBottom() || config_.DockRight())
    config_.Set<int32_t>(Field::KeepAspectRatio, 0);

  // C.2 Another copy of this build runs: bring it forward and end quietly.
  const std::string token(config_.BuildToken());
  if (config_.SingleInstance() == 1) {
    win::KernelHandle other(::OpenMutexA(SYNCHRONIZE, FALSE, token.c_str()));
    if (other) {
      dialogs::SignalRunningInstance(token);
      startup_abandoned_ = true;
      return;
    }
  }

  // C.3, C.4
  ChooseMonitor();
  configuration_mode_ = command_line_.ConfigurationMode();
  instance_mutex_.Reset(::CreateMutexA(nullptr, TRUE, token.c_str()));

  // C.5
  if (config_.PasswordEnabled() == 1) {
    startup_incomplete_ = true;
    if (!PasswordGate()) {
      startup_abandoned_ = true;
      return;
    }
    startup_incomplete_ = false;
  }

  // C.6
  if (config_.HideMouseCursor() == 1) ::ShowCursor(FALSE);
  const std::string caption(config_.WindowCaption());
  ::SetWindowTextA(hwnd_, caption.c_str());

  // C.7
  header_ = flash::ReadMovieHeader(std::span<const uint8_t>(router_.movie_stream.Bytes()).subspan(
      std::min<size_t>(8, router_.movie_stream.Bytes().size())));
  movie_size_ = MovieSize(header_);

  // C.9
  if (!CreateFlashControl()) {
    startup_incomplete_ = true;
    ::PostQuitMessage(kQuitNoFlashControl);
    return;
  }
  // C.10
  InstallInterception();
  if (config_.TopMost()) ::SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  // C.11 to C.13, C.15
  PrepareFolders();
  macro_folders_.SetRuntimeFolder(runtime_folder_.path);
  // C.14
  SetUpControl();
  // C.16: when the user closed the progress window, start-up stops here.
  if (!ExtractItems()) {
    ready_to_paint_ = true;
    return;
  }
  // C.17, C.18
  LoadUserSettings();
  UpdateInterceptionState();
  if (settings_.On(settings::Setting::AlwaysOnTop))
    ::SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  // C.19, C.20
  if (!configuration_mode_) {
    CreateCommandHost();
    flash_->Advise(this);
    if (!config_.SplashCommand().empty()) {
      SplashRequest splash;
      splash.runtime_folder = runtime_folder_.path;
      splash.command = std::string(config_.SplashCommand());
      splash.seconds = config_.SplashSeconds();
      splash.main_window = hwnd_;
      // The movie stays silent while the splash is up.
      const bool muted = intercept_.sound_muted.exchange(true);
      custom_items_.Clear();
      ShowSplash(instance_, splash);
      intercept_.sound_muted = muted;
    }
    flash_->SetVariable(L"KurlixRunvexPresent", L"1");
    for (const auto& [name, value] : command_line_.MovieVariables()) flash_->SetVariable(win::Widen(name), win::Widen(value));
    LoadMovie();
    FinishControlSetUp();
  } else {
    ::MoveWindow(hwnd_, -32000, -32000, 0, 0, FALSE);
  }
  if (auto line = BeforeShowCommandLine(std::string(config_.BeforeShowCommand()))) {
    custom_items_.Clear();
    RunStartupTool(runtime_folder_.path, *line, hwnd_);
  }
  // C.21
  SetEnvironment();
  ready_to_paint_ = true;
}

bool TfrmMain::PasswordGate() {
  const uint32_t cancel_hash = payload::PasswordHash(payload::kPasswordCancelMarker);
  const std::string prompt(config_.PasswordPrompt());
  const std::string title(config_.DialogTitle());
  const std::string wrong(config_.WrongPasswordText());
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string entered = payload::kPasswordCancelMarker;
    {
      dialogs::TfrmPWDialog dialog;
      if (dialog.Create(hwnd_, prompt)) {
        dialog.SetCaption(title);
        if (dialog.Run() == 1) entered = dialog.EnteredText();
      }
    }
    const uint32_t hash = payload::PasswordHash(entered);
    if (hash == config_.PasswordHash()) return true;
    if (hash == cancel_hash) return false;
    ::Sleep(333);
    ::MessageBoxA(hwnd_, wrong.c_str(), "Error", MB_OK);
  }
  return false;
}

void TfrmMain::ChooseMonitor() {
  MonitorConfig mc{config_.MonitorMode(), config_.MonitorIndex(), config_.UsePrimaryMonitor()};
  const MonitorTable table = EnumerateMonitors();
  monitor_ = app::ChooseMonitor(table, command_line_.MonitorChoice(), mc, PrimaryScreen(), SystemWorkArea());
  for (const std::string& m : monitor_.messages) ::MessageBoxA(nullptr, m.c_str(), "", MB_OK);
  // Every further monitor shows a copy of the movie.
  for (int number : monitor_.clone_monitors) {
    if (number < 1 || static_cast<size_t>(number) > table.monitors.size()) continue;
    try {
      clones_.push_back(std::make_unique<dialogs::TfrmClone>(hwnd_, table.monitors[number - 1].monitor, number));
    } catch (const std::exception&) {
      // That monitor stays without a copy; the movie still plays.
    }
  }
}

bool TfrmMain::CreateFlashControl() {
  auto try_create = [&]() -> bool {
    flash_.reset();
    flash_ = flash::TShockwaveFlash::Create(*this);
    if (!flash_) return false;
    flash_version_ = flash_->FlashVersion();
    if (flash::MajorVersion(flash_version_) < header_.version) {
      flash_.reset();
      return false;
    }
    return true;
  };
  if (try_create()) return true;
  return OfferFlashInstallation(try_create);
}

bool TfrmMain::OfferFlashInstallation(const std::function<bool()>& try_create) {
  const int required = header_.version;
  if (config_.OfferInstallerItem() || config_.OfferInstallPage()) {
    const std::string format(config_.OfferInstallerItem() ? config_.InstallerPromptFormat()
                                                          : config_.InstallPagePromptFormat());
    const std::string prompt = flash::FormatOfferPrompt(format, required);
    if (::MessageBoxA(hwnd_, prompt.c_str(), "", MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    if (config_.OfferInstallerItem()) return RunInstallerItem() && try_create();
    return flash::RunInstallPage(instance_, try_create);
  }
  const std::string text = flash::MissingControlMessage(required);
  ::MessageBoxA(nullptr, text.c_str(), nullptr, MB_OK);
  return false;
}

bool TfrmMain::RunInstallerItem() {
  // The installer item goes to the temporary folder, runs, and is waited for.
  payload::TLoxExeAppender reader;
  router_.SetTempFolder(UserTempFolder());
  if (ReadSession(payload::RouterMode::kInstallerPass, reader) || router_.installer_path.empty()) return false;
  SHELLEXECUTEINFOA run{};
  run.cbSize = sizeof run;
  run.fMask = SEE_MASK_NOCLOSEPROCESS;
  run.hwnd = hwnd_;
  run.lpVerb = "open";
  run.lpFile = router_.installer_path.c_str();
  run.nShow = SW_SHOWNORMAL;
  if (::ShellExecuteExA(&run) && run.hProcess) {
    win::KernelHandle process(run.hProcess);
    while (::WaitForSingleObject(process.Get(), 100) == WAIT_TIMEOUT) win::ProcessPendingMessages();
  }
  ::Sleep(1111);
  return true;
}

void TfrmMain::PrepareFolders() {
  // C.11: where the movie's current folder is.
  switch (config_.ExtractionFolderMode()) {
    case 0: {
      ::SetCurrentDirectoryA(program_folder_.c_str());
      payload::TLoxExeAppender scan;
      ReadSession(payload::RouterMode::kScanPass, scan);  // an unreadable item needs no folder
      use_runtime_folder_ = router_.needs_disk_folder;
      break;
    }
    case 2:
      use_runtime_folder_ = false;
      break;
    default:
      use_runtime_folder_ = true;
  }
  // C.12
  WinRuntimeFolderSystem fs;
  runtime_folder_ = PrepareRuntimeFolder(UserTempFolder(), fs);
  // C.13
  if (use_runtime_folder_) {
    initial_folder_ = runtime_folder_.path;
    ::SetCurrentDirectoryA(initial_folder_.c_str());
  } else {
    char cwd[MAX_PATH];
    const DWORD n = ::GetCurrentDirectoryA(MAX_PATH, cwd);
    initial_folder_.assign(cwd, n);
  }
  // C.15
  folder_mutex_.Reset(::CreateMutexA(nullptr, FALSE, runtime_folder_.mutex_name.c_str()));
}

void TfrmMain::SetUpControl() {
  flash_->SetWMode(L"Transparent");
  const uint32_t key = flash::KeyColour(header_.background_rgb, layered_available_, config_.OpaqueWindow() != 0,
                                        config_.TransparentColor());
  HDC dc = ::GetDC(hwnd_);
  window_colour_ = ::GetNearestColor(dc, key);
  ::ReleaseDC(hwnd_, dc);
  if (!config_.OpaqueWindow()) flash_->SetBackgroundColor(static_cast<int>(window_colour_));
  flash_->Activate();
}

bool TfrmMain::ExtractItems() {
  payload::TLoxExeAppender reader;
  reader.ExtractPath = runtime_folder_.path + "\\";
  router_.ClearLists();
  router_.SetHookLibraryWanted(config_.BlockSystemKeys() != 0 || config_.BlockScreenSaver() != 0);

  std::unique_ptr<dialogs::TfrmProgress> progress;
  try {
    progress = std::make_unique<dialogs::TfrmProgress>(hwnd_, std::string(config_.WindowCaption()),
                                                        monitor_.monitor.left, monitor_.monitor.top);
    progress->SetMessage(std::string(config_.ExtractionProgressText()));
  } catch (const std::exception&) {
    progress.reset();  // extraction goes on without a progress window
  }
  if (progress && config_.ShowExtractionProgress() == 1) {
    progress->Show();
    win::ProcessPendingMessages();
    if (exe_size_ < 20000000) {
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
  if (const auto error = ReadSession(payload::RouterMode::kSecondPass, reader))
    ::MessageBoxA(hwnd_, error->c_str(), "", MB_OK | MB_ICONERROR);
  return !(progress && progress->ClosedByUser());
}

void TfrmMain::LoadMovie() {
  auto& movie = router_.movie_stream.Bytes();
  if (movie.size() < 8) movie.resize(8);
  flash_->LoadMovieFromMemory(movie);
  movie.clear();
  movie.shrink_to_fit();
}

void TfrmMain::FinishControlSetUp() {
  flash_version_ = flash_->FlashVersion();
  // The colour the control paints where the movie has nothing.
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = 10;
  bi.bmiHeader.biHeight = 10;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC mem = ::CreateCompatibleDC(nullptr);
  win::GdiObject probe(::CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (probe && mem) {
    HGDIOBJ old = ::SelectObject(mem, probe.Get());
    RECT r{0, 0, std::max<LONG>(1, movie_size_.width), std::max<LONG>(1, movie_size_.height)};
    ::OleDraw(flash_->ole(), DVASPECT_CONTENT, mem, &r);
    const COLORREF pixel = ::GetPixel(mem, 2, 2);
    if (pixel != CLR_INVALID) window_colour_ = pixel;
    ::SelectObject(mem, old);
  }
  if (mem) ::DeleteDC(mem);
  flash_->SetMenu(true);
  flash_->SetWMode(config_.OpaqueWindow() ? L"Opaque" : L"Transparent");
  if (!config_.OpaqueWindow()) flash_->SetBackgroundColor(static_cast<int>(window_colour_));
  const auto quality = flash::QualityFor(layered_available_ ? config_.QualityLayered() : config_.QualityNoLayered());
  if (quality.quality) flash_->SetQuality(*quality.quality);
  if (quality.quality2) flash_->SetQuality2(win::Widen(*quality.quality2));
  if (config_.LoopMovie()) flash_->SetLoop(true);
  if (config_.AutoPlay()) flash_->Play();
}

void TfrmMain::SetEnvironment() {
  char buf[32];
  ::SetEnvironmentVariableA("KurlixLocalDir_Engine", exe_path_.c_str());
  wsprintfA(buf, "%lu", ::GetCurrentProcessId());
  ::SetEnvironmentVariableA("KurlixEngine_ID", buf);
  wsprintfA(buf, "%lu", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(hwnd_)));
  ::SetEnvironmentVariableA("KurlixEngine_WH", buf);
  ::SetEnvironmentVariableA(FileNameOf(exe_path_).c_str(), buf);
  ::SetEnvironmentVariableA("KurlixLocalDir_Projector", (initial_folder_ + "\\" + router_.movie_name).c_str());
  ::SetEnvironmentVariableA("KurlixLocalDir_RootDir", (runtime_folder_.path + "\\").c_str());
  ::SetEnvironmentVariableA("KurlixLocalDir_InitialDir", initial_folder_.c_str());
}

// ---- Show handler ----------------------------------------------------------

void TfrmMain::Show() {
  if (startup_incomplete_ || startup_abandoned_) return;
  // A start in the tray runs the show handler but leaves the window hidden
  // until the user restores it from the tray icon.
  const bool started_in_tray = config_.StartInTray() == 1 && settings_.On(settings::Setting::SystemTray_Icon);
  OnShow();
  if (configuration_mode_) return;
  if (!started_in_tray) {
    ::ShowWindow(hwnd_, config_.StartMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    ::UpdateWindow(hwnd_);
    ::SetForegroundWindow(hwnd_);
  }
  ::SetTimer(hwnd_, kWindowTimerId, 40, nullptr);
  ::PostMessageA(hwnd_, kMsgFrameTimerFix, 0, 0);
}

void TfrmMain::OnShow() {
  shown_ = true;
  LoadUserSettings();
  LoadCursorFile();
  UpdateInterceptionState();
  HandInMemoryFiles();
  if (configuration_mode_) {
    ::SetTimer(hwnd_, kSetupTimerId, 333, nullptr);
    return;
  }
  if (settings_.On(settings::Setting::SystemTray_Icon)) MoveToTray();
  LayOutWindow();
}

void TfrmMain::LoadCursorFile() {
  // The payload's cursor becomes the window's for the whole run; the file is
  // not needed afterwards. A file that is not a cursor changes nothing.
  if (router_.cursor_path.empty()) return;
  if (HCURSOR cursor = ::LoadCursorFromFileA(router_.cursor_path.c_str())) {
    custom_cursor_ = cursor;
    ::SetClassLongPtrA(hwnd_, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
    ::SetCursor(cursor);
  }
  ::DeleteFileA(router_.cursor_path.c_str());
}

void TfrmMain::MoveToTray() {
  tray_.MoveToTray(hwnd_, ::LoadIconA(instance_, RUNVEX_ICON_NAME), FileNameOf(exe_path_));
}

LRESULT TfrmMain::OnTrayIcon(LPARAM lp) {
  if (lp != WM_LBUTTONDBLCLK) return 0;
  if (::IsWindowVisible(hwnd_)) {
    // Bring it to the front without changing its place or its topmost state.
    ::SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    if (!settings_.On(settings::Setting::AlwaysOnTop) && !config_.TopMost())
      ::SetWindowPos(hwnd_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  } else {
    ::ShowWindow(hwnd_, SW_RESTORE);
    ::SetForegroundWindow(hwnd_);
  }
  return 0;
}

void TfrmMain::LoadCaptionControls() {
  if (config_.UseFrameScheme() != 1 || !router_.frame_scheme) return;
  std::array<std::optional<skins::SlotImage>, 12> slots;
  const auto& scheme = router_.frame_scheme->Bytes();
  if (router_.frame_scheme_extension == ".bsk") {
    try {
      slots = skins::ParseBsk(scheme).slots;
    } catch (const skins::FrameSchemeError&) {
      // A scheme that does not read gives buttons without pictures.
    }
  } else {
    for (size_t i = 0; i < slots.size(); ++i)
      if (router_.button_slots[i].stream) slots[i] = skins::ParseButtonStream(router_.button_slots[i].stream->Bytes());
  }
  caption_.Load(config_, slots, instance_);
}

void TfrmMain::LayOutWindow() {
  LoadCaptionControls();
  const Rect mon = monitor_.monitor;
  Size size;
  if (config_.AlwaysFullScreen()) {
    config_.Set<int32_t>(Field::FullScreenRestorePending, 1);
    size = {mon.Width(), mon.Height()};
  } else {
    RECT outer{0, 0, movie_size_.width, movie_size_.height};
    ::AdjustWindowRectEx(&outer, static_cast<DWORD>(::GetWindowLongA(hwnd_, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongA(hwnd_, GWL_EXSTYLE)));
    size = {outer.right - outer.left, outer.bottom - outer.top};
    const Size frame_extra{size.width - movie_size_.width, size.height - movie_size_.height};
    if (config_.CustomWindowSize()) {
      const Size configured =
          ConfiguredSize(config_.WindowWidth(), config_.WindowHeight(), config_.WindowSizeInPercent(), mon);
      size = FitMovieAspect(configured, movie_size_, frame_extra);
    }
  }
  PlacementConfig pc;
  pc.horizontal_position = config_.HorizontalPosition();
  pc.vertical_position = config_.VerticalPosition();
  pc.window_left = config_.WindowLeft();
  pc.window_top = config_.WindowTop();
  pc.dock_top = config_.DockTop();
  pc.dock_left = config_.DockLeft();
  pc.dock_bottom = config_.DockBottom();
  pc.dock_right = config_.DockRight();
  pc.dock_thickness = config_.DockThickness();
  Rect bounds;
  if (config_.AlwaysFullScreen() || config_.StartMaximized()) {
    bounds = mon;
  } else if (config_.RememberPlacement()) {
    bounds = {config_.WindowLeft(), config_.WindowTop(), config_.WindowLeft() + size.width,
              config_.WindowTop() + size.height};
  } else {
    bounds = PlaceWindow(pc, size, mon, monitor_.work).bounds;
  }
  ::MoveWindow(hwnd_, bounds.left, bounds.top, bounds.Width(), bounds.Height(), FALSE);
  RECT client{};
  ::GetClientRect(hwnd_, &client);
  caption_.LayOut({client.right, client.bottom});
}

// ---- Running ---------------------------------------------------------------

RECT TfrmMain::SiteRect() const {
  RECT client{};
  ::GetClientRect(hwnd_, &client);
  // The control keeps the movie's size, centred in the client area.
  const LONG w = movie_size_.width > 0 ? movie_size_.width : client.right;
  const LONG h = movie_size_.height > 0 ? movie_size_.height : client.bottom;
  const LONG left = std::max<LONG>(0, (client.right - w) / 2);
  const LONG top = std::max<LONG>(0, (client.bottom - h) / 2);
  return {left, top, left + w, top + h};
}

void TfrmMain::SiteInvalidate(const RECT* rect) {
  if (hwnd_) ::InvalidateRect(hwnd_, rect, FALSE);
}

void TfrmMain::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(hwnd_, &ps);
  if (clones_.empty()) {
    DrawMovieCentred(dc);
  } else {
    // The frame is drawn once off screen; the window and every clone get it.
    RECT client{};
    ::GetClientRect(hwnd_, &client);
    HDC mem = ::CreateCompatibleDC(dc);
    win::GdiObject frame(::CreateCompatibleBitmap(dc, std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom)));
    if (mem && frame) {
      HGDIOBJ old = ::SelectObject(mem, frame.Get());
      DrawMovieCentred(mem);
      ::BitBlt(dc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
      ::SelectObject(mem, old);
      for (auto& clone : clones_) clone->SetPicture(static_cast<HBITMAP>(frame.Get()));
    } else {
      DrawMovieCentred(dc);
    }
    if (mem) ::DeleteDC(mem);
  }
  ::EndPaint(hwnd_, &ps);
}

void TfrmMain::DrawMovieCentred(HDC dc) {
  RECT client{};
  ::GetClientRect(hwnd_, &client);
  const RECT movie = SiteRect();
  // Black bars around the movie.
  const RECT bars[4] = {{client.left, client.top, client.right, movie.top},
                        {client.left, movie.bottom, client.right, client.bottom},
                        {client.left, movie.top, movie.left, movie.bottom},
                        {movie.right, movie.top, client.right, movie.bottom}};
  HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
  for (const RECT& r : bars)
    if (r.right > r.left && r.bottom > r.top) ::FillRect(dc, &r, black);
  if (flash_) flash_->Draw(dc, movie);
  caption_.Paint(dc);
}

LRESULT TfrmMain::OnCommand(WPARAM wp, LPARAM) {
  switch (LOWORD(wp)) {
    case 135:
    case 136:
    case 137:
    case 138:
      ToggleSetting(LOWORD(wp));
      return 0;
    case 143: OpenSetupDialog(); return 0;
    case 140: ::ShowWindow(hwnd_, SW_RESTORE); return 0;
    case 141: ::PostMessageA(hwnd_, WM_CLOSE, 0, 0); return 0;
    case 142: ::ShowWindow(hwnd_, SW_MINIMIZE); return 0;
    case 144: ::ShowWindow(hwnd_, ::IsZoomed(hwnd_) ? SW_RESTORE : SW_MAXIMIZE); return 0;
    default: return 0;
  }
}

LRESULT TfrmMain::OnSize(WPARAM wp, LPARAM lp) {
  if (flash_ && shown_) flash_->SetRect(SiteRect());
  caption_.LayOut({LOWORD(lp), HIWORD(lp)});
  ::InvalidateRect(hwnd_, nullptr, FALSE);
  return Default(WM_SIZE, wp, lp);
}

namespace {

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

LRESULT TfrmMain::OnFrameTimerFix() {
  if (frame_timer_fixed_) return 0;
  AtlSearch search{hwnd_, nullptr};
  ::EnumThreadWindows(::GetCurrentThreadId(), FindAtlWindow, reinterpret_cast<LPARAM>(&search));
  if (search.found) {
    frame_timer_fixed_ = true;
    if (flash_ && flash_->Windowless())
      ::SetTimer(search.found, 1, flash::FrameTimerInterval(header_.FrameRate()), nullptr);
  }
  return 0;
}

LRESULT TfrmMain::OnInput(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_KEYDOWN && wp < 256) held_keys_.Press(static_cast<uint32_t>(wp));
  if (msg == WM_KEYUP && wp < 256) held_keys_.Release(static_cast<uint32_t>(wp));
  if (flash_ && flash_->Windowless() && msg != WM_NCHITTEST && msg != WM_MOVE && msg != WM_SIZE &&
      msg != WM_SYSCOMMAND && ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || (msg >= WM_KEYFIRST && msg <= WM_KEYLAST))) {
    LRESULT result = 0;
    if (flash_->OnWindowMessage(msg, wp, lp, &result) != S_FALSE) return result;
  }
  return Default(msg, wp, lp);
}

// ---- Destroy handler -------------------------------------------------------

void TfrmMain::OnDestroy() {
  instance_mutex_.Reset();
  ::KillTimer(hwnd_, kWindowTimerId);
  if (flash_) flash_->Advise(nullptr);
  commands_.reset();  // it holds the control
  flash_.reset();
  if (!startup_incomplete_ && !startup_abandoned_) {
    tray_.Remove();
    for (const std::string& path : router_.extracted_files) ::DeleteFileA(path.c_str());
    ::SetCurrentDirectoryA(program_folder_.c_str());
    if (!runtime_folder_.path.empty()) ::RemoveDirectoryA(runtime_folder_.path.c_str());
  }
  folder_mutex_.Reset();
  clones_.clear();
  dialogs::TSetupFrm::DestroyActive();
  ::PostQuitMessage(0);
}

}  // namespace runvex::app
