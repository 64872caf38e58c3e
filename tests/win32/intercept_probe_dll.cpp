// A small module that calls a few kernel32 and user32 functions through its
// import table, for the interception tests: after a pass over it, its calls
// must reach the engine's replacements.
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
}
