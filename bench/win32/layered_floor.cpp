// The least a Windows program does to show a changing per-pixel-alpha
// picture: a WIDTH x HEIGHT layered popup, centred on the primary screen,
// handed a new 32-bit premultiplied picture with UpdateLayeredWindow at
// RATE frames per second, in turn one of two pictures drawn beforehand, so
// that no drawing is measured with it: the cost of the hand-over alone
// (bench/paint_cpu.py), the least the layered painting of a window of that
// size can cost. The pictures look like the benchmark's movie, eight discs
// and a half-transparent band on a transparent ground, moved between the
// two, since what the system does with a layered window's picture may
// depend on its shape.
//
//   layered_floor CAPTION [WIDTH HEIGHT RATE [MILLISECONDS]]
//
// With MILLISECONDS it ends after that long, its exit code the number of
// pictures it handed over.
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

struct Picture {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
};

Picture g_pictures[2];
int g_width = 0;
int g_height = 0;
unsigned g_frame = 0;

bool Make(Picture& p, int shift) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = g_width;
  bi.bmiHeader.biHeight = g_height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  p.bitmap = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  p.dc = ::CreateCompatibleDC(nullptr);
  if (!p.bitmap || !bits || !p.dc) return false;
  p.old = ::SelectObject(p.dc, p.bitmap);
  auto* pixels = static_cast<uint32_t*>(bits);
  // Disc i: centre on an ellipse around the middle, radius 35 to 80.
  struct Disc {
    int x, y, r;
  };
  Disc discs[8];
  for (int i = 0; i < 8; ++i) {
    const double t = shift * 0.1 + i * 0.785;
    discs[i] = {g_width / 2 + static_cast<int>((0.2 + 0.03 * i) * g_width * std::cos(t)),
                g_height / 2 + static_cast<int>((0.15 + 0.04 * i) * g_height * std::sin(2 * t)),
                35 + 6 * i};
  }
  const int band_top = g_height / 3 + shift, band_bottom = band_top + g_height / 5;
  for (int y = 0; y < g_height; ++y) {
    uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(g_width);
    for (int x = 0; x < g_width; ++x) {
      uint32_t pixel = (y >= band_top && y < band_bottom && x >= g_width / 4 && x < g_width * 3 / 4) ? 0x80402010u : 0u;
      for (const Disc& d : discs)
        if ((x - d.x) * (x - d.x) + (y - d.y) * (y - d.y) < d.r * d.r) pixel = 0xFF000000u | (0x3050F0u >> (d.r % 3));
      row[x] = pixel;
    }
  }
  return true;
}

void Free(Picture& p) {
  if (p.old) ::SelectObject(p.dc, p.old);
  if (p.dc) ::DeleteDC(p.dc);
  if (p.bitmap) ::DeleteObject(p.bitmap);
}

void Hand(HWND hwnd) {
  const Picture& p = g_pictures[g_frame++ % 2];
  RECT bounds{};
  ::GetWindowRect(hwnd, &bounds);
  POINT destination{bounds.left, bounds.top};
  SIZE extent{g_width, g_height};
  POINT source{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ::UpdateLayeredWindow(hwnd, nullptr, &destination, &extent, p.dc, &source, 0, &blend, ULW_ALPHA);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_TIMER:
      if (wp == 2) {
        ::PostQuitMessage(static_cast<int>(g_frame));
        return 0;
      }
      Hand(hwnd);
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcA(hwnd, msg, wp, lp);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  if (__argc < 2) return 1;
  const int width = __argc >= 5 ? std::atoi(__argv[2]) : 800;
  const int height = __argc >= 5 ? std::atoi(__argv[3]) : 600;
  const int rate = __argc >= 5 ? std::atoi(__argv[4]) : 30;
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192 || rate <= 0 || rate > 1000) return 1;

  g_width = width;
  g_height = height;
  if (!Make(g_pictures[0], 0) || !Make(g_pictures[1], 3)) return 1;

  WNDCLASSA wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "RunvexBenchLayeredFloor";
  if (!::RegisterClassA(&wc)) return 1;
  const int x = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int y = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  HWND hwnd = ::CreateWindowExA(WS_EX_LAYERED, wc.lpszClassName, __argv[1], WS_POPUP, x, y, width, height, nullptr,
                                nullptr, instance, nullptr);
  if (!hwnd) return 1;
  if (__argc >= 6) ::SetTimer(hwnd, 2, static_cast<UINT>(std::atoi(__argv[5])), nullptr);
  Hand(hwnd);
  ::ShowWindow(hwnd, SW_SHOWNORMAL);
  ::SetTimer(hwnd, 1, static_cast<UINT>((1000 + rate / 2) / rate), nullptr);
  MSG msg;
  while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  const int code = msg.message == WM_QUIT ? static_cast<int>(msg.wParam) : 0;
  for (Picture& p : g_pictures) Free(p);
  return code;
}
