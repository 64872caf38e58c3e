// Windows functions looked up at run time: those that exist only on newer
// versions (in USER32.DLL), and those of libraries that are no known system
// DLL (MSIMG32, COMCTL32, WINMM). Such a library named in the program's
// import table would be looked for beside the program first, where anyone
// who can put a file next to a downloaded projector could plant one; here
// they come from the system folder only. Every such lookup of the engine is
// listed here; a missing function is a null pointer and its caller falls
// back or does without.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <mmsystem.h>

namespace runvex::win {

struct DynamicUser32 {
  using EnumDisplayMonitorsFn = BOOL(WINAPI*)(HDC, LPCRECT, MONITORENUMPROC, LPARAM);
  using GetMonitorInfoAFn = BOOL(WINAPI*)(HMONITOR, LPMONITORINFO);
  using MonitorFromWindowFn = HMONITOR(WINAPI*)(HWND, DWORD);
  using SetLayeredWindowAttributesFn = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);
  using UpdateLayeredWindowFn = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);
  using UpdateLayeredWindowIndirectFn = BOOL(WINAPI*)(HWND, const UPDATELAYEREDWINDOWINFO*);
  using AllowSetForegroundWindowFn = BOOL(WINAPI*)(DWORD);

  EnumDisplayMonitorsFn EnumDisplayMonitors = nullptr;
  GetMonitorInfoAFn GetMonitorInfoA = nullptr;
  MonitorFromWindowFn MonitorFromWindow = nullptr;
  SetLayeredWindowAttributesFn SetLayeredWindowAttributes = nullptr;
  UpdateLayeredWindowFn UpdateLayeredWindow = nullptr;
  UpdateLayeredWindowIndirectFn UpdateLayeredWindowIndirect = nullptr;  // Windows Vista and later
  AllowSetForegroundWindowFn AllowSetForegroundWindow = nullptr;
};

// Resolved once, on first use.
const DynamicUser32& User32();

// A library of the system folder, never one beside the program or in the
// current folder; null when it cannot be loaded. Stays loaded.
HMODULE LoadSystemLibrary(const char* name);

// The search for libraries the process loads later by name (plug-ins'
// dependencies, the control's): the system folder and the folders the
// process adds, not the program's or the current folder. Called first
// thing at start; does nothing where the system cannot restrict it.
void RestrictLibrarySearch();

struct DynamicSystem {
  using TransparentBltFn = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, UINT);
  using InitCommonControlsExFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  using MciSendCommandAFn = MCIERROR(WINAPI*)(MCIDEVICEID, UINT, DWORD_PTR, DWORD_PTR);

  TransparentBltFn TransparentBlt = nullptr;          // MSIMG32
  InitCommonControlsExFn InitCommonControlsEx = nullptr;  // COMCTL32
  MciSendCommandAFn mciSendCommandA = nullptr;        // WINMM
};

// Resolved once, on first use.
const DynamicSystem& System();

}  // namespace runvex::win
