/*
 * Shows a bitmap in a borderless popup centred on the desktop for a set number of seconds, keeping
 * messages flowing, then destroys the popup. The window procedure paints whatever bitmap the
 * file-scope pointer holds. ShowPictureWindow sets that pointer before it creates the window and
 * clears it afterwards, so only one picture window can paint at a time. ShowSplash loads the image
 * named in the splash command from the run-time folder. It runs the start-up tool with the new
 * window before the window shows.
 */
#include "app/splash_win.h"

#include "app/startup_tools.h"
#include "app/tool_runner_win.h"
#include "base/engine_ids.h"
#include "base/message_pump_win.h"
#include "base/paths.h"
#include "base/saturating.h"
#include "base/win_handles.h"

namespace runvex::app {
namespace {

// The picture painted while a splash window exists.
HBITMAP g_splash_bitmap = nullptr;

LRESULT CALLBACK SplashProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The whole picture is drawn while the background is erased; returning 1 marks the background as
  // done, so the default handler does not paint over it.
  if (msg == WM_ERASEBKGND && g_splash_bitmap) {
    HDC dc = reinterpret_cast<HDC>(wp);
    win::MemoryDc mem(dc);
    BITMAP bm{};
    ::GetObjectA(g_splash_bitmap, sizeof bm, &bm);
    win::SelectionRestore selected(mem.Get(), g_splash_bitmap);
    ::BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, mem.Get(), 0, 0, SRCCOPY);
    return 1;
  }
  return ::DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

bool RegisterSplashClass(HINSTANCE instance) {
  WNDCLASSA wc{};
  wc.style = CS_CLASSDC;
  wc.lpfnWndProc = SplashProc;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = ids::kSplashWindowClass;
  // A class that is already registered counts as success, so a repeated call still returns true.
  return ::RegisterClassA(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void ShowSplash(HINSTANCE instance, const SplashRequest& r) {
  const std::string image = base::JoinPath(r.runtime_folder, SplashImageName(r.command));
  win::GdiObject bitmap(::LoadImageA(nullptr, image.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  if (!bitmap) {
    ::MessageBoxA(r.main_window, ("Splash Screen Image " + image + " not found!").c_str(), "Splash Screen Error",
                  MB_OK);
    return;
  }
  ShowPictureWindow(instance, static_cast<HBITMAP>(bitmap.Get()), r.seconds, r.main_window,
                    [&r](HWND splash) { RunStartupTool(r.runtime_folder, r.command, splash); });
}

void ShowPictureWindow(HINSTANCE instance, HBITMAP bitmap, int32_t seconds, HWND main_window,
                       const std::function<void(HWND)>& before_show) {
  BITMAP bm{};
  ::GetObjectA(bitmap, sizeof bm, &bm);
  RECT desktop{};
  ::GetWindowRect(::GetDesktopWindow(), &desktop);
  // Computed in 64 bits and then saturated. For example, a desktop from 0 to 1920 and a 400-pixel
  // picture give left = 760; a picture wider than the desktop gives a negative left.
  const int left = Saturated(desktop.left + (int64_t{desktop.right} - desktop.left - bm.bmWidth) / 2);
  const int top = Saturated(desktop.top + (int64_t{desktop.bottom} - desktop.top - bm.bmHeight) / 2);
  g_splash_bitmap = bitmap;
  HWND window = ::CreateWindowExA(WS_EX_PALETTEWINDOW, ids::kSplashWindowClass, "", WS_POPUP, left, top, bm.bmWidth,
                                  bm.bmHeight, nullptr, nullptr, instance, nullptr);
  if (window) {
    if (before_show) before_show(window);
    ::ShowWindow(window, SW_SHOWNORMAL);
    ::UpdateWindow(window);
    // Counted wide: a configured number of seconds may be any 32-bit value.
    const int64_t rounds = static_cast<int64_t>(seconds) * 10;
    // For example, 3 seconds gives 30 rounds of about 100 ms each; zero or a negative count
    // destroys the window as soon as it is shown.
    for (int64_t i = 0; i < rounds; ++i) {
      ::Sleep(100);
      win::ProcessPendingMessages();
    }
    ::DestroyWindow(window);
  }
  // Cleared even when the window could not be created.
  g_splash_bitmap = nullptr;
  if (main_window) ::SetForegroundWindow(main_window);
}

}  // namespace runvex::app
