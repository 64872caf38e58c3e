// The engine's notification-area icon: one record per main window, added
// when the window moves to the tray and deleted when the window goes or the
// tray setting is switched off. Its callback message is ids::kMsgTrayIcon.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace runvex::desktop {


class TrayIcon {
 public:
  TrayIcon() = default;
  ~TrayIcon() { Remove(); }
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // Deletes a shown icon, fills the record (tip from the executable's file
  // name) and adds it again; false when the shell refused the icon.
  bool MoveToTray(HWND window, HICON icon, const std::string& exe_file_name);
  void Remove();
  bool Shown() const { return shown_; }
  // The record as registered, for changes to the same icon (balloons).
  NOTIFYICONDATAA& Record() { return record_; }

 private:
  NOTIFYICONDATAA record_{};
  bool shown_ = false;
};

}  // namespace runvex::desktop
