// The least a Windows program does to put a picture on the screen: one
// captioned window with a client area of WIDTH x HEIGHT, centred on the
// primary screen, painted in one colour. The baseline for the projector's
// time to its first visible paint (bench/startup_time.py).
//
//   minimal_window RRGGBB [WIDTH HEIGHT]
#include <windows.h>

#include <cstdlib>

namespace {

COLORREF g_colour = RGB(0, 0, 0);

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(hwnd, &ps);
      HBRUSH brush = ::CreateSolidBrush(g_colour);
      ::FillRect(dc, &ps.rcPaint, brush);
      ::DeleteObject(brush);
      ::EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcA(hwnd, msg, wp, lp);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  if (__argc < 2) return 1;
  const unsigned long rgb = std::strtoul(__argv[1], nullptr, 16);
  g_colour = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  const int width = __argc >= 4 ? std::atoi(__argv[2]) : 400;
  const int height = __argc >= 4 ? std::atoi(__argv[3]) : 300;

  WNDCLASSA wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "RunvexBenchMinimal";
  if (!::RegisterClassA(&wc)) return 1;
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT r{0, 0, width, height};
  ::AdjustWindowRect(&r, style, FALSE);
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int x = (::GetSystemMetrics(SM_CXSCREEN) - w) / 2;
  const int y = (::GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  HWND hwnd = ::CreateWindowA(wc.lpszClassName, "minimal", style, x, y, w, h, nullptr, nullptr, instance, nullptr);
  if (!hwnd) return 1;
  ::ShowWindow(hwnd, show == SW_HIDE ? SW_SHOWNORMAL : show);
  ::UpdateWindow(hwnd);
  MSG msg;
  while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  return 0;
}
