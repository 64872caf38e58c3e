// The engine's replacements of the system functions the Flash control and its
// URL and shell libraries call. Each has exactly the Win32 signature of the
// function it stands for; calls that do not concern the engine go to the real
// entry point (real_entries_win.h) with the caller's arguments, and its
// result comes back unchanged.
#pragma once

#include <windows.h>
#include <mmsystem.h>
#include <urlmon.h>

namespace runvex::intercept::replacement {

// Files: virtual files of the store, everything else to the system.
HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flags, HANDLE template_file);
HANDLE WINAPI CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flags, HANDLE template_file);
DWORD WINAPI GetFileAttributesA(LPCSTR name);
DWORD WINAPI GetFileAttributesW(LPCWSTR name);
HANDLE WINAPI FindFirstFileA(LPCSTR name, LPWIN32_FIND_DATAA data);
HANDLE WINAPI FindFirstFileW(LPCWSTR name, LPWIN32_FIND_DATAW data);
BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped);
DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, PLONG distance_high, DWORD method);
DWORD WINAPI GetFileSize(HANDLE file, LPDWORD size_high);
BOOL WINAPI CloseHandle(HANDLE handle);

// Pass-throughs.
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name);
HANDLE WINAPI CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect, DWORD size_high,
                                 DWORD size_low, LPCSTR name);
HRESULT WINAPI HlinkSimpleNavigateToMoniker(IMoniker* target, LPCWSTR location, LPCWSTR frame, IUnknown* hlink,
                                            IBindCtx* context, IBindStatusCallback* callback, DWORD hlnf,
                                            DWORD reserved);

// The host program's name, the key state, the cursor, URLs and sound.
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
SHORT WINAPI GetKeyState(int key);
HCURSOR WINAPI SetCursor(HCURSOR cursor);
HRESULT WINAPI CreateURLMoniker(IMoniker* context, LPCWSTR url, IMoniker** moniker);
MMRESULT WINAPI waveOutWrite(HWAVEOUT device, LPWAVEHDR header, UINT header_size);

// The context menu: the rewrite, then the real TrackPopupMenu.
BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
// Installed on the menu's owner window: turns the engine items' ids into the
// main window's command codes and the static custom items' ids into clicks.
LRESULT CALLBACK MenuCommandProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace runvex::intercept::replacement
