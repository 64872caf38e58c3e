#include "app/fatal_error_win.h"

#include <windows.h>

#include <atomic>
#include <string>

#include "base/engine_ids.h"
#include "base/local_files.h"
#include "base/paths.h"

namespace runvex::app {
namespace {

std::atomic<bool> g_reported{false};

// The program's title as the message box caption: its file name without
// the extension.
std::string ProgramTitle() {
  const std::string path = CurrentExecutablePath();
  const std::string_view name = base::FileNameOf(path);
  return std::string(name.substr(0, name.size() - base::ExtensionOf(name).size()));
}

}  // namespace

void ReportFatalError(const char* text) noexcept {
  if (!g_reported.exchange(true)) {
    std::string title;
    try {
      title = ProgramTitle();
    } catch (...) {
      // No memory left even for the caption: the box goes without one.
    }
    ::MessageBoxA(nullptr, text ? text : "", title.c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
  }
  ::PostQuitMessage(ids::kExitFatalError);
}

bool FatalErrorReported() noexcept { return g_reported.load(); }

}  // namespace runvex::app
