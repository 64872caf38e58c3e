// What the main window does when the user or the movie asks for it: its menu
// commands (shared by the tray menu, the control's menu and the right-click
// menu), the four setting toggles, the Setup dialog, topmost, the tray icon,
// and reporting a click on the movie's own menu items back to the movie.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "base/geometry.h"
#include "menu/control_menu.h"

namespace runvex::app {

class TfrmMain;

// WM_COMMAND with lParam 0.
void OnMenuCommand(TfrmMain& w, WORD command);

// Commands 135 to 138: flip a setting, save it, load the settings back (a
// forced value wins again) and apply the result.
void ToggleSetting(TfrmMain& w, WORD command);

void LoadUserSettings(TfrmMain& w);
// The user settings the menus' check marks show.
menu::MenuSettings MenuSettingsOf(const TfrmMain& w);
// The input filter's switches from the user settings and the record.
void ApplyInputRules(TfrmMain& w);
// A key-down and key-up for the movie, even while the user switched keyboard
// input off.
void SendKeyToMovie(TfrmMain& w, int key);
// WM_KEYDOWN, seen before the control: the Ctrl shortcuts the record enables.
void OnShortcutKey(TfrmMain& w, WPARAM key);
// Opens the Setup dialog (replacing one that is open).
void OpenSetupDialog(TfrmMain& w);
void ApplyAlwaysOnTop(TfrmMain& w);

// Lays the movie area out for a client area of `client`: the control's size
// (the movie's aspect kept when the record asks for it), centred; the movie
// hears of a new size through its width and height variables and its resize
// key. `force` lays out even when the size is unchanged.
void LayOutMovieArea(TfrmMain& w, Size client, bool force);

// The screen rectangle of the sprite the movie named for its bounds (its
// label called, its four bound variables read), grown by 2 pixels; nothing
// when no sprite is named or anything on the way fails. Full screen cuts
// its painted area down to it.
std::optional<Rect> SpriteBounds(TfrmMain& w, const Rect& screen_area);

// A click on one of the movie's menu items: the caption goes into the menu
// variable and the menu key to the movie.
void NotifyMenuClick(TfrmMain& w, const std::string& caption);

}  // namespace runvex::app
