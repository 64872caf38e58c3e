/*
 * Reads the machine's monitors into a MonitorTable through User32 functions resolved at run time,
 * and gives the primary screen and work area that serve as the fallback.
 */
#include "desktop/monitors_win.h"

#include <windows.h>

#include "base/dynamic_api_win.h"

namespace runvex::desktop {
namespace {

Rect ToRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

BOOL CALLBACK OnMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM param) {
  auto* table = reinterpret_cast<MonitorTable*>(param);
  MONITORINFO info{};
  info.cbSize = sizeof info;  // the 72-byte block without the device name
  // A monitor whose information cannot be read is skipped; returning TRUE still continues the
  // enumeration.
  if (win::User32().GetMonitorInfoA(monitor, &info))
    table->Add({ToRect(info.rcMonitor), ToRect(info.rcWork), info.dwFlags});
  return TRUE;
}

}  // namespace

MonitorTable EnumerateMonitors() {
  MonitorTable table;
  const auto& api = win::User32();
  if (!api.EnumDisplayMonitors || !api.GetMonitorInfoA) return table;
  api.EnumDisplayMonitors(nullptr, nullptr, OnMonitor, reinterpret_cast<LPARAM>(&table));
  return table;
}

Rect PrimaryScreen() { return {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)}; }

Rect SystemWorkArea() {
  RECT r{};
  // If the work area cannot be read, the whole primary screen stands in for it.
  if (!::SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0)) return PrimaryScreen();
  return ToRect(r);
}

}  // namespace runvex::desktop
