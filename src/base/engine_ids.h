// The numbers and names the engine shares with other processes and with its
// tests: window classes, the payload session, exit codes, timers, the main
// window's private messages and its menu command identifiers. Each is named
// here once; engine and tests use these names.
#pragma once

#include <cstdint>

namespace runvex::ids {

// Window classes, as another process finds them with FindWindow.
inline constexpr const char* kMainWindowClass = "K_Runvex main";
inline constexpr const char* kSetupFormClass = "TSetupFrm";
inline constexpr const char* kProgressFormClass = "TfrmProgress";
inline constexpr const char* kCloneWindowClass = "TfrmClone";
inline constexpr const char* kInstanceWindowClass = "TfrmKurlixID";
inline constexpr const char* kSplashWindowClass = "RIR_SPLASHWINDOW";
// The hidden owner of the main window that carries the program's taskbar
// button.
inline constexpr const char* kApplicationWindowClass = "TApplication";

// The payload session every projector carries.
inline constexpr const char* kSessionName = "ZurOzudo";

// Process exit codes. 0 is every ordinary end.
inline constexpr int kExitPayloadUnreadable = 2;  // the payload session could not be read
inline constexpr int kExitNoFlashControl = 3;     // no usable Flash control
// An error nobody could recover from (the run-time folder cannot be created,
// memory ran out) was shown to the user in a message box; the run ended.
inline constexpr int kExitFatalError = 4;

// Timers of the main window.
inline constexpr uintptr_t kWindowTimerId = 1231;  // every 40 ms while the movie runs
inline constexpr uintptr_t kSetupTimerId = 1232;   // one shot: the Setup dialog in configuration mode
inline constexpr uintptr_t kSecondTimerId = 1233;  // every second: the paint rate
inline constexpr uintptr_t kTrayMenuTimerId = 1234;  // one shot: the tray menu after a click that is no double click

// Private messages of the main window.
inline constexpr uint32_t kMsgFrameTimerFix = 0x0401;  // WM_USER + 1: retime the control's frame timer
inline constexpr uint32_t kMsgCloseRequest = 1036;
inline constexpr uint32_t kMsgTrayIcon = 1054;         // the tray icon's callback
inline constexpr uint32_t kMsgAnswerHandle = 1059;     // answers the main window's handle
inline constexpr uint32_t kMsgDeskToolbar = 1124;      // the desktop-toolbar callback
inline constexpr uint32_t kMsgRedrawMaximize = 1125;   // redraw the maximise button
inline constexpr uint32_t kMsgRestoreFromDock = 1147;  // restore and bring to the front
inline constexpr uint32_t kMsgRefocus = 1142;          // the control takes the keyboard again
inline constexpr uint32_t kMsgAnswerPresent = 1143;    // answers 1: a Runvex window
inline constexpr uint32_t kMsgEnterFullScreen = 1144;
inline constexpr uint32_t kMsgAudioRepeat = 1145;
inline constexpr uint32_t kMsgEmptyClipboard = 1146;
inline constexpr uint32_t kMsgFinishMove = 0x047C;     // WM_USER + 124: complete a programmed move
inline constexpr uint32_t kMsgAfterFirstPaint = 0x047D;  // posted once, at the first handled paint
inline constexpr uint32_t kMsgForwardKey = 1151;

// The tray icon's identifier in the notification area.
inline constexpr uint32_t kTrayIconId = 100;

// Main-window command identifiers (WM_COMMAND with lParam 0), shared by the
// tray menu, the control's rewritten menu and the right-click menu.
inline constexpr uint16_t kCmdAlwaysOnTop = 135;
inline constexpr uint16_t kCmdSound = 136;
inline constexpr uint16_t kCmdWindowsStartup = 137;
inline constexpr uint16_t kCmdMidi = 138;
inline constexpr uint16_t kCmdRestore = 140;
inline constexpr uint16_t kCmdClose = 141;
inline constexpr uint16_t kCmdMinimize = 142;
inline constexpr uint16_t kCmdSetup = 143;
inline constexpr uint16_t kCmdMaximize = 144;
// The static custom menu items: 41000 plus the line's index.
inline constexpr uint32_t kCmdFirstStaticItem = 41000;
inline constexpr uint32_t kCmdLastStaticItem = 41999;

}  // namespace runvex::ids
