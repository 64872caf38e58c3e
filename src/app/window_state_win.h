// The main window's states on the desktop: minimised with the program (to
// the taskbar or to the tray), restored, brought to the front from the tray
// icon; the tray icon's clicks and its menu; the system commands the record
// refuses; the start-up entry and the desktop shortcut the user settings
// ask for.
#pragma once

#include <windows.h>

#include <optional>

namespace runvex::app {

class TfrmMain;

// Command 142 and the minimise button: the program goes to the taskbar, or
// with the tray setting lives on in the tray.
void Minimize(TfrmMain& w);
// Command 140 and the tray's double click on a hidden window.
void Restore(TfrmMain& w);
// What follows when the program was minimised or restored, by the engine
// or by the taskbar.
void OnApplicationMinimized(TfrmMain& w);
void OnApplicationRestored(TfrmMain& w);

// The tray icon: added (again) when the window moves to the tray.
void MoveToTray(TfrmMain& w);
// The tray icon's callback message; `lp` is the mouse message.
void OnTrayIcon(TfrmMain& w, LPARAM lp);
// The tray menu, once the click turned out not to start a double click.
void ShowTrayMenu(TfrmMain& w);

// WM_SYSCOMMAND: the screen saver and the task list refused when the record
// blocks them; nothing for the commands that go on.
std::optional<LRESULT> FilterSystemCommand(const TfrmMain& w, WPARAM command);

// The background audio plays unless the user mutes it (AudioMute).
void ApplyAudioSetting(TfrmMain& w);

// The start-up entry and the desktop shortcut as the user settings say.
void ApplyStartupEntry(const TfrmMain& w);
void ApplyDesktopShortcut(const TfrmMain& w);

}  // namespace runvex::app
