// Windows functions that exist only on newer versions, looked up in
// USER32.DLL at run time. Every such lookup of the engine is listed here; a
// missing function is a null pointer and its caller falls back.
#pragma once

#include <windows.h>

namespace runvex::win {

struct DynamicUser32 {
  using EnumDisplayMonitorsFn = BOOL(WINAPI*)(HDC, LPCRECT, MONITORENUMPROC, LPARAM);
  using GetMonitorInfoAFn = BOOL(WINAPI*)(HMONITOR, LPMONITORINFO);
  using MonitorFromWindowFn = HMONITOR(WINAPI*)(HWND, DWORD);
  using SetLayeredWindowAttributesFn = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);
  using UpdateLayeredWindowFn = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);
  using AllowSetForegroundWindowFn = BOOL(WINAPI*)(DWORD);

  EnumDisplayMonitorsFn EnumDisplayMonitors = nullptr;
  GetMonitorInfoAFn GetMonitorInfoA = nullptr;
  MonitorFromWindowFn MonitorFromWindow = nullptr;
  SetLayeredWindowAttributesFn SetLayeredWindowAttributes = nullptr;
  UpdateLayeredWindowFn UpdateLayeredWindow = nullptr;
  AllowSetForegroundWindowFn AllowSetForegroundWindow = nullptr;
};

// Resolved once, on first use.
const DynamicUser32& User32();

}  // namespace runvex::win
