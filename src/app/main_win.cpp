// Process entry of the engine: the command line, the main window and the
// message loop. The loop's quit code is the process exit code (the codes are
// named in base/engine_ids.h).
#include <windows.h>
#include <ole2.h>

#include <memory>
#include <string>

#include "app/command_line.h"
#include "base/dynamic_api_win.h"
#include "app/fatal_error_win.h"
#include "app/lifecycle_win.h"
#include "app/main_window_win.h"
#include "app/splash_win.h"
#include "dialogs/instance_window_win.h"

namespace {

// The arguments after the program name.
runvex::app::CommandLine ReadCommandLine() {
  const std::string line = ::GetCommandLineA();
  // Skip the program name, quoted or not.
  size_t i = 0;
  if (!line.empty() && line[0] == '"') {
    i = line.find('"', 1);
    i = i == std::string::npos ? line.size() : i + 1;
  } else {
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
  }
  return {runvex::app::SplitArguments(line.substr(i))};
}

// Runs until the quit message, or until the main window is gone: a window
// closed while the system's own move or size loop runs has its quit message
// taken by that loop, and the program must end all the same.
int RunMessageLoop(HWND main) {
  MSG msg;
  while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
    // A key message without a key code is dropped before anyone sees it.
    if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == 0) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
    if (main && !::IsWindow(main)) {
      MSG quit;
      return ::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) ? static_cast<int>(quit.wParam) : 0;
    }
  }
  return msg.message == WM_QUIT ? static_cast<int>(msg.wParam) : 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  runvex::win::RestrictLibrarySearch();
  const runvex::app::CommandLine command_line = ReadCommandLine();
  if (command_line.Uninstall()) return 0;  // removing an installation comes with the uninstaller

  runvex::app::RegisterSplashClass(instance);
  if (FAILED(::OleInitialize(nullptr))) return 1;
  int code = 0;
  {
    runvex::app::TfrmMain::RegisterWindowClass(instance);
    runvex::app::TfrmMain main_window(instance, command_line);
    bool created = false;
    runvex::app::Guarded([&] { created = runvex::app::CreateMainWindow(main_window); });
    if (created && !main_window.startup_abandoned) {
      // The identity window lets a second start of this build find this one.
      // Without it the program runs; only a second start cannot find it.
      auto identity = runvex::dialogs::TfrmKurlixID::Create(main_window.hwnd);
      if (identity) identity->SetCaption(std::string(main_window.config().BuildToken()));
      runvex::app::Guarded([&] { runvex::app::ShowMainWindow(main_window); });
      code = RunMessageLoop(main_window.hwnd);
    } else if (runvex::app::FatalErrorReported()) {
      code = RunMessageLoop(nullptr);  // ends at once with the quit code of the error
    }
  }
  ::OleUninitialize();
  return code;
}
