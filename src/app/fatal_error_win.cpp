#include "app/fatal_error_win.h"

#include <windows.h>

#include <atomic>

#include "base/engine_ids.h"

namespace runvex::app {
namespace {

std::atomic<bool> g_reported{false};

// The program's title as the message box caption: its file name without
// the extension.
void ProgramTitle(char* out, size_t size) {
  char path[MAX_PATH] = {};
  const DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  const char* name = path;
  for (DWORD i = 0; i < n; ++i)
    if (path[i] == '\\' || path[i] == '/') name = path + i + 1;
  size_t len = 0;
  while (name[len] && len + 1 < size) {
    out[len] = name[len];
    ++len;
  }
  out[len] = '\0';
  for (size_t i = len; i > 0; --i) {
    if (out[i - 1] == '.') {
      out[i - 1] = '\0';
      break;
    }
  }
}

}  // namespace

void ReportFatalError(const char* text) noexcept {
  if (!g_reported.exchange(true)) {
    char title[MAX_PATH] = {};
    ProgramTitle(title, sizeof title);
    ::MessageBoxA(nullptr, text ? text : "", title, MB_OK | MB_ICONERROR | MB_TASKMODAL);
  }
  ::PostQuitMessage(ids::kExitFatalError);
}

bool FatalErrorReported() noexcept { return g_reported.load(); }

}  // namespace runvex::app
