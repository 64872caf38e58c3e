#include "desktop/tray_icon_win.h"

#include <algorithm>
#include <cstring>

#include "base/engine_ids.h"
#include "desktop/tray_tip.h"

namespace runvex::desktop {

bool TrayIcon::MoveToTray(HWND window, HICON icon, const std::string& exe_file_name) {
  Remove();
  record_ = {};
  // The record as the shell's version-5 form knows it (488 bytes): balloons
  // and tips of 128 characters, no later members.
  record_.cbSize = NOTIFYICONDATAA_V2_SIZE;
  record_.hWnd = window;
  record_.uID = ids::kTrayIconId;
  record_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  record_.uCallbackMessage = ids::kMsgTrayIcon;
  record_.hIcon = icon;
  const std::string tip = TrayTip(exe_file_name);
  std::memcpy(record_.szTip, tip.data(), std::min(tip.size(), sizeof record_.szTip - 1));
  shown_ = ::Shell_NotifyIconA(NIM_ADD, &record_) != FALSE;
  return shown_;
}

void TrayIcon::Remove() {
  if (shown_ && ::Shell_NotifyIconA(NIM_DELETE, &record_)) shown_ = false;
}

}  // namespace runvex::desktop
