// A small module that calls a few kernel32, user32 and gdi32 functions
// through its import table, for the interception tests: after a pass over
// it, its calls must reach the engine's replacements.
#include <windows.h>

extern "C" {

__declspec(dllexport) SHORT probe_key_state(int key) { return ::GetKeyState(key); }

__declspec(dllexport) HCURSOR probe_set_cursor(HCURSOR cursor) { return ::SetCursor(cursor); }

__declspec(dllexport) HANDLE probe_open(const char* name) {
  return ::CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

__declspec(dllexport) BOOL probe_read(HANDLE file, void* buffer, DWORD count, DWORD* read) {
  return ::ReadFile(file, buffer, count, read, nullptr);
}

__declspec(dllexport) DWORD probe_size(HANDLE file) { return ::GetFileSize(file, nullptr); }

__declspec(dllexport) BOOL probe_close(HANDLE file) { return ::CloseHandle(file); }

// Every drawing function the drawing pass looks for, one import slot each.
__declspec(dllexport) int probe_device_caps(HDC dc, int index) { return ::GetDeviceCaps(dc, index); }

__declspec(dllexport) HBITMAP probe_create_dib_section(HDC dc, const BITMAPINFO* info, void** bits) {
  return ::CreateDIBSection(dc, info, DIB_RGB_COLORS, bits, nullptr, 0);
}

__declspec(dllexport) BOOL probe_line_to(HDC dc, int x, int y) { return ::LineTo(dc, x, y); }

__declspec(dllexport) BOOL probe_text_out(HDC dc, int x, int y, const char* text) {
  return ::ExtTextOutA(dc, x, y, 0, nullptr, text, static_cast<UINT>(::lstrlenA(text)), nullptr);
}

__declspec(dllexport) BOOL probe_text_out_wide(HDC dc, int x, int y, const wchar_t* text) {
  return ::ExtTextOutW(dc, x, y, 0, nullptr, text, static_cast<UINT>(::lstrlenW(text)), nullptr);
}

// Background mode, text colour, a compatible bitmap, a filled rectangle and
// an outlined one.
__declspec(dllexport) BOOL probe_paint(HDC dc) {
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(0, 0, 0));
  HBITMAP b = ::CreateCompatibleBitmap(dc, 4, 4);
  if (b) ::DeleteObject(b);
  RECT r = {0, 0, 2, 2};
  ::FillRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  return ::Rectangle(dc, 0, 0, 3, 3) && b;
}
}
