// The window's life on the desktop as a person sees it: the program's
// taskbar window, minimising to the tray and back, the tray icon's menu and
// its commands, and the start-up entry and desktop shortcut the Setup
// dialog switches on and off.
#include <gtest/gtest.h>

#include <shlobj.h>

#include "harness_win.h"
#include "settings/user_settings.h"
#include "tools/swfmake/movie_builder.h"

using namespace runvex::e2e;
using runvex::settings::Setting;

namespace {

std::vector<uint8_t> Movie() {
  return runvex::swf::BuildMovie(
      "swf version=8 width=300 height=200 rate=12\n"
      "background #336699\n"
      "showframe\n");
}

void PressKey(WORD key) {
  INPUT in[2]{};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = key;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  ::SendInput(2, in, sizeof(INPUT));
}

// The process's open popup menu.
HWND OpenMenu(const Process& p) {
  for (HWND w : p.Windows("#32768"))
    if (::IsWindowVisible(w)) return w;
  return nullptr;
}

// Chooses the tray menu's item at `position` (0 = the first) with the
// keyboard, as a person would once the menu is open.
::testing::AssertionResult ChooseTrayItem(const Process& p, HWND w, int position) {
  ::PostMessageA(w, ids::kMsgTrayIcon, ids::kTrayIconId, WM_RBUTTONUP);
  if (!WaitUntil([&] { return OpenMenu(p) != nullptr; }, 10s))
    return ::testing::AssertionFailure() << "the tray menu did not open";
  for (int i = 0; i <= position; ++i) PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  if (!WaitUntil([&] { return OpenMenu(p) == nullptr; }, 10s))
    return ::testing::AssertionFailure() << "the tray menu stayed open";
  return ::testing::AssertionSuccess();
}

std::string RunValue(const std::string& name) {
  char data[1024] = {};
  DWORD size = sizeof data;
  if (::RegGetValueA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", name.c_str(),
                     RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
    return "";
  return data;
}

fs::path DesktopFolder() {
  char path[MAX_PATH] = {};
  ::SHGetFolderPathA(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, path);
  return path;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// The main window belongs to the program's application window, which holds
// the taskbar button; the record can hide that button.
TEST(WindowState, TheApplicationWindowCarriesTheTaskbarButton) {
  for (int hide : {0, 1}) {
    SCOPED_TRACE(hide);
    Scratch s;
    Process p = StartProjector(s, RecordBuilder().Set(Field::HideTaskbarButton, hide).Bytes(), Movie());
    HWND w = p.WaitForWindow(ids::kMainWindowClass);
    ASSERT_TRUE(w);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(w) != FALSE; }));
    const auto apps = p.Windows(ids::kApplicationWindowClass);
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(::GetWindow(w, GW_OWNER), apps[0]);
    EXPECT_EQ(::IsWindowVisible(apps[0]) != FALSE, hide == 0);
    ::PostMessageA(w, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(), 0u);
  }
}

// The tray icon's menu opens from its callback, after the double-click time
// has shown the click was a single one, and its items act: Always on Top,
// Minimize (the window goes to the tray), Restore from a double click on the
// icon, and Close.
TEST(WindowState, TheTrayMenuActsAndMinimiseGoesToTheTray) {
  Scratch s;
  RecordBuilder record;
  record.ByteAt(Field::DefaultSettings, static_cast<size_t>(Setting::SystemTray_Icon), 1)
      .Set(Field::ForceSystemTrayIcon, 2)
      .Set(Field::ForceAlwaysOnTop, 2)
      .Set(Field::MenuAlwaysOnTop, 1)
      .Text(Field::MenuAlwaysOnTopCaption, "Always on Top")
      .Text(Field::MenuMinimizeCaption, "Minimize")
      .Text(Field::MenuCloseCaption, "Close")
      .Text(Field::MenuRestoreCaption, "Restore");
  Process p = StartProjector(s, record.Bytes(), Movie());
  HWND w = p.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(w);
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(w) != FALSE; }));

  // Always on Top (the first item).
  EXPECT_EQ(::GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  ASSERT_TRUE(ChooseTrayItem(p, w, 0));
  EXPECT_TRUE(WaitUntil([&] { return (::GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }, 10s));

  // Minimize (the second): the window lives on in the tray only.
  ASSERT_TRUE(ChooseTrayItem(p, w, 1));
  EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(w) == FALSE; }, 10s));
  const auto apps = p.Windows(ids::kApplicationWindowClass);
  ASSERT_EQ(apps.size(), 1u);
  EXPECT_TRUE(::IsIconic(apps[0]));

  // A double click on the icon brings it back.
  ::PostMessageA(w, ids::kMsgTrayIcon, ids::kTrayIconId, WM_LBUTTONDBLCLK);
  ::PostMessageA(w, ids::kMsgTrayIcon, ids::kTrayIconId, WM_LBUTTONUP);
  EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(w) != FALSE; }, 10s));
  EXPECT_FALSE(::IsIconic(apps[0]));

  // Close (after Always on Top, Minimize).
  ASSERT_TRUE(ChooseTrayItem(p, w, 2));
  EXPECT_EQ(p.Wait(), 0u);
}

// The Setup dialog's "Start with Windows" and "Desktop icon" choices write
// the Run value and the desktop shortcut when it closes, and remove them
// when switched off again.
TEST(WindowState, SetupChoicesWriteAndRemoveTheStartupEntryAndShortcut) {
  Scratch s;
  const std::string name = "Tour" + std::to_string(::GetCurrentProcessId());
  const fs::path exe = s / (name + ".EXE");
  WriteProjector(exe,
                 RecordBuilder().Set(Field::ForceDesktopIcon, 2).Set(Field::AllowWindowsStartup, 1).Bytes(), Movie());
  const fs::path shortcut = DesktopFolder() / (name + ".lnk");
  const std::string value_name = Lower(name);
  // Each run of the Setup dialog toggles both boxes.
  auto toggle_in_setup = [&] {
    Process p = Process::Start(exe, "/C", s.dir());
    HWND setup = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
      for (HWND f : p.Windows(ids::kSetupFormClass))
        if (::IsWindowVisible(f)) setup = f;
      return setup != nullptr;
    }));
    for (int box : {5, 8}) {  // Desktop_Icon, Windows_Startup
      HWND b = ::GetDlgItem(setup, 100 + box);
      ASSERT_TRUE(b);
      ::SendMessageA(b, BM_CLICK, 0, 0);
    }
    ::PostMessageA(setup, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(), 0u);
  };
  ASSERT_FALSE(fs::exists(shortcut));
  toggle_in_setup();
  EXPECT_EQ(RunValue(value_name), "\"" + Lower(exe.string()) + "\"");
  EXPECT_TRUE(fs::exists(shortcut));
  toggle_in_setup();
  EXPECT_EQ(RunValue(value_name), "");
  EXPECT_FALSE(fs::exists(shortcut));
}
