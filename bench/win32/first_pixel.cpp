// Time from starting a program until a colour shows on the screen: starts
// the program with CreateProcess, reads the pixel at the centre of the
// primary screen until it has the colour, prints the milliseconds between
// the two on one line and closes the program again (WM_CLOSE to its
// top-level windows; terminated when it has not ended 20 s later).
//
//   first_pixel RRGGBB TIMEOUT_MS PROGRAM [ARGUMENTS...]
//
// Before the start it waits (up to 10 s) for the centre to lose the colour,
// so that a window of an earlier run still on screen is not taken for this
// one's. Exit codes: 0 a time was printed; 1 bad arguments; 2 the colour did
// not leave the screen; 3 the program could not be started; 4 it ended
// before the colour showed; 5 the colour did not show within TIMEOUT_MS.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

double NowMs() {
  static const LARGE_INTEGER freq = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  ::QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(freq.QuadPart);
}

// Within a few steps per channel: the colour a window paints may come back
// rounded from a screen of another depth.
bool Near(COLORREF a, COLORREF b) {
  auto close = [](int x, int y) { return std::abs(x - y) <= 4; };
  return a != CLR_INVALID && close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) &&
         close(GetBValue(a), GetBValue(b));
}

// One argument quoted the way the C runtime splits command lines.
std::string Quoted(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') out.append(backslashes * 2 + 1, '\\');
    else out.append(backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  return out + "\"";
}

struct CloseSearch {
  DWORD process;
  int posted;
};

BOOL CALLBACK PostClose(HWND hwnd, LPARAM lp) {
  auto* s = reinterpret_cast<CloseSearch*>(lp);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  if (pid == s->process && ::IsWindowVisible(hwnd)) {
    ::PostMessageA(hwnd, WM_CLOSE, 0, 0);
    ++s->posted;
  }
  return TRUE;
}

void Close(const PROCESS_INFORMATION& pi) {
  CloseSearch search{pi.dwProcessId, 0};
  ::EnumWindows(PostClose, reinterpret_cast<LPARAM>(&search));
  if (search.posted == 0 || ::WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) {
    std::fprintf(stderr, "first_pixel: the program did not end on WM_CLOSE; terminated\n");
    ::TerminateProcess(pi.hProcess, 1);
    ::WaitForSingleObject(pi.hProcess, 5000);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: first_pixel RRGGBB TIMEOUT_MS PROGRAM [ARGUMENTS...]\n");
    return 1;
  }
  const unsigned long rgb = std::strtoul(argv[1], nullptr, 16);
  const COLORREF colour = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  const double timeout = std::atof(argv[2]);
  std::string command;
  for (int i = 3; i < argc; ++i) {
    if (i > 3) command += ' ';
    command += Quoted(argv[i]);
  }

  const int x = ::GetSystemMetrics(SM_CXSCREEN) / 2;
  const int y = ::GetSystemMetrics(SM_CYSCREEN) / 2;
  HDC screen = ::GetDC(nullptr);
  const double wait_start = NowMs();
  while (Near(::GetPixel(screen, x, y), colour)) {
    if (NowMs() - wait_start > 10000) {
      std::fprintf(stderr, "first_pixel: the colour is on the screen before the start\n");
      return 2;
    }
    ::Sleep(10);
  }

  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::string line = command;
  const double start = NowMs();
  if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    std::fprintf(stderr, "first_pixel: cannot start %s (error %lu)\n", command.c_str(), ::GetLastError());
    return 3;
  }
  int result = 5;
  double elapsed = 0;
  for (;;) {
    // Sleep(1) between reads keeps this loop off the processor the
    // program starts on.
    if (Near(::GetPixel(screen, x, y), colour)) {
      elapsed = NowMs() - start;
      result = 0;
      break;
    }
    if (::WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) {
      DWORD code = 0;
      ::GetExitCodeProcess(pi.hProcess, &code);
      std::fprintf(stderr, "first_pixel: the program ended with %lu before the colour showed\n", code);
      result = 4;
      break;
    }
    if (NowMs() - start > timeout) {
      std::fprintf(stderr, "first_pixel: no colour within %.0f ms\n", timeout);
      break;
    }
    ::Sleep(1);
  }
  if (result == 0) {
    std::printf("%.1f\n", elapsed);
    std::fflush(stdout);
  }
  if (result != 4) Close(pi);
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  ::ReleaseDC(nullptr, screen);
  return result;
}
