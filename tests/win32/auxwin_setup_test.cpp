// The Setup dialog under Wine: what a record with forced settings shows, a
// person clicking a label and a box and pressing Escape, the settings written
// to a test key of the user's registry, and the dialog's geometry.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "payload/config_record.h"
#include "dialogs/setup_dialog_win.h"

using namespace runvex;
using namespace runvex::settings;
using namespace runvex::dialogs;
using payload::ConfigRecord;
using payload::Field;

namespace {

std::string Text(HWND w) {
  char buf[1024] = {};
  ::GetWindowTextA(w, buf, sizeof buf);
  return buf;
}

// Processes messages until `done` holds or 5 s have passed.
bool PumpUntil(const std::function<bool()>& done) {
  const DWORD start = ::GetTickCount();
  while (!done()) {
    if (::GetTickCount() - start > 5000) return false;
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    ::Sleep(5);
  }
  return true;
}

void Pump() {
  PumpUntil([start = ::GetTickCount()] { return ::GetTickCount() - start > 50; });
}

// A settings key of its own for each test, removed afterwards.
struct TestKey {
  std::string path = SettingsKeyPath("C:\\t\\runvex-setup-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                                     std::to_string(::GetTickCount()) + ".exe");
  ~TestKey() { ::RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str()); }
  std::optional<DWORD> Read(const char* name) const {
    HKEY k = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return std::nullopt;
    DWORD value = 0, size = sizeof value, type = 0;
    const LONG got = ::RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    ::RegCloseKey(k);
    if (got != ERROR_SUCCESS || type != REG_DWORD) return std::nullopt;
    return value;
  }
};

// Sound forced off (the mute box hidden and checked), the desktop icon
// forced on, Windows start-up not allowed; everything else to the user.
ConfigRecord ForcingRecord() {
  ConfigRecord r;
  for (Field f : {Field::ForceMouseInteraction, Field::ForceKeyboardInteraction, Field::ForceDisplayRight,
                  Field::ForceMidiSound, Field::ForceSystemTrayIcon, Field::ForceAlwaysOnTop})
    r.Set<int32_t>(f, 2);
  r.Set<int32_t>(Field::ForceSound, 0);
  r.Set<int32_t>(Field::ForceDesktopIcon, 1);
  r.Set<int32_t>(Field::AllowWindowsStartup, 0);
  r.SetText(Field::SetupCaption, "Movie settings");
  r.SetText(Field::SetupMainText, "Choose how the movie behaves on this computer.");
  r.SetText(Field::SetupLabelMouseInteraction, "Mouse");
  r.SetText(Field::SetupLabelKeyboardInteraction, "Keyboard");
  r.SetText(Field::SetupLabelDisplayRight, "Right-click menu");
  r.SetText(Field::SetupLabelMute, "Mute sound");
  r.SetText(Field::SetupLabelMidiMute, "Mute music");
  r.SetText(Field::SetupLabelDesktopIcon, "Desktop icon");
  r.SetText(Field::SetupLabelSystemTrayIcon, "Tray icon");
  r.SetText(Field::SetupLabelAlwaysOnTop, "Always on top");
  r.SetText(Field::SetupLabelWindowsStartup, "Start with Windows");
  r.Set<int32_t>(Field::SetupColor, 0x00E0F0FF);
  r.Set<int32_t>(Field::SetupSeparatorColor, 0x00804020);
  r.Set<int32_t>(Field::SetupWidth, 460);
  r.Set<int32_t>(Field::SetupHeight, 340);
  // Font records: the keyboard label (record 5) bold Arial in red, 12 pt.
  uint8_t* font = r.MutableBytes().data() + 35632 + 5 * 1044;
  payload::StoreInt32(font, 0x0000FF);
  std::memcpy(font + 8, "Arial", 5);
  payload::StoreInt32(font + 1036, 12);
  payload::StoreInt32(font + 1040, 1);
  return r;
}

SettingsTable Table(std::array<int32_t, kSettingCount> v) {
  SettingsTable t;
  t.values = v;
  return t;
}

struct Closed {
  int calls = 0;
  bool changed = false;
  SettingsTable settings;
};

TSetupFrm::Options OptionsFor(HWND owner, const TestKey& key, Closed& closed) {
  TSetupFrm::Options o;
  o.owner = owner;
  o.settings_key_path = key.path;
  o.on_closed = [&closed](bool changed, const SettingsTable& s) {
    ++closed.calls;
    closed.changed = changed;
    closed.settings = s;
  };
  return o;
}

HWND MakeOwner(DWORD ex_style = 0) {
  return ::CreateWindowExA(ex_style, "STATIC", "main", WS_POPUP, -32000, -32000, 0, 0, nullptr, nullptr, nullptr,
                           nullptr);
}

RECT ChildRect(HWND child) {
  RECT r{};
  ::GetWindowRect(child, &r);
  ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// What `window` paints as its background, read from a memory bitmap.
COLORREF Background(HWND window) {
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 8, 8);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  ::SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  const COLORREF c = ::GetPixel(dc, 0, 0);
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  return c;
}

}  // namespace

TEST(SetupDialog, ShowsTheRecordsTextsAndOnlyTheBoxesLeftToTheUser) {
  TestKey key;
  Closed closed;
  HWND owner = MakeOwner();
  TSetupFrm* d = TSetupFrm::Open(ForcingRecord(), Table({1, 0, 1, 0, 0, 0, 0, 1, 1}), OptionsFor(owner, key, closed));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(TSetupFrm::Active(), d);
  HWND form = d->Handle();
  ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(form); }));
  EXPECT_EQ(Text(form), "Movie settings");
  EXPECT_EQ(::GetWindow(form, GW_OWNER), owner);
  const LONG style = ::GetWindowLongA(form, GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  EXPECT_FALSE(::GetWindowLongA(form, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(::SendMessageA(form, WM_GETICON, ICON_BIG, 0));
  // The configured outer size (large enough), centred on the screen.
  RECT w{};
  ::GetWindowRect(form, &w);
  EXPECT_EQ(w.right - w.left, 460);
  EXPECT_EQ(w.bottom - w.top, 340);
  EXPECT_LE(std::abs((w.left + w.right) / 2 - ::GetSystemMetrics(SM_CXSCREEN) / 2), 1);
  EXPECT_LE(std::abs((w.top + w.bottom) / 2 - ::GetSystemMetrics(SM_CYSCREEN) / 2), 1);

  EXPECT_EQ(Text(d->MainText()), "Choose how the movie behaves on this computer.");
  EXPECT_TRUE(::SendMessageA(d->IconImage(), STM_GETICON, 0, 0));
  const RECT icon = ChildRect(d->IconImage());
  EXPECT_EQ(icon.left, 10);
  EXPECT_EQ(icon.right - icon.left, 32);
  EXPECT_EQ(icon.bottom - icon.top, 32);

  struct Expect {
    SetupBox box;
    const char* label;
    bool visible, checked;
  };
  const Expect expected[] = {
      {SetupBox::MouseInteraction, "Mouse", true, true},
      {SetupBox::KeyboardInteraction, "Keyboard", true, false},
      {SetupBox::DisplayRight, "Right-click menu", true, true},
      {SetupBox::Mute, "Mute sound", false, true},  // sound forced off
      {SetupBox::MidiMute, "Mute music", true, false},
      {SetupBox::Desktop_Icon, "Desktop icon", false, true},  // forced on
      {SetupBox::SystemTray_Icon, "Tray icon", true, false},
      {SetupBox::AlwaysOnTop, "Always on top", true, true},
      {SetupBox::Windows_Startup, "Start with Windows", false, false},  // not allowed
  };
  int left_column = 0;
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.label);
    HWND box = d->CheckBox(e.box), label = d->Label(e.box);
    EXPECT_EQ(Text(label), e.label);
    EXPECT_EQ(::IsWindowVisible(box) != FALSE, e.visible);
    EXPECT_EQ(::IsWindowVisible(label) != FALSE, e.visible);
    EXPECT_EQ(::SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED, e.checked);
    if (!e.visible) continue;
    const RECT b = ChildRect(box), l = ChildRect(label);
    EXPECT_EQ(b.right - b.left, 16);
    EXPECT_EQ(l.left, b.left + 16);
    EXPECT_EQ(l.top, b.top + 2);
    if (b.left == 10) ++left_column;
  }
  EXPECT_EQ(left_column, 3);  // six boxes in two columns

  // The keyboard label's own font and colour; the others keep the default.
  LOGFONTA font{};
  ::GetObjectA(reinterpret_cast<HFONT>(::SendMessageA(d->Label(SetupBox::KeyboardInteraction), WM_GETFONT, 0, 0)),
               sizeof font, &font);
  EXPECT_STREQ(font.lfFaceName, "Arial");
  EXPECT_EQ(font.lfWeight, FW_BOLD);
  HDC dc = ::CreateCompatibleDC(nullptr);
  ::SendMessageA(form, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(d->Label(SetupBox::KeyboardInteraction)));
  EXPECT_EQ(::GetTextColor(dc), RGB(255, 0, 0));
  ::DeleteDC(dc);
  EXPECT_EQ(Background(form), 0x00E0F0FFu);
  EXPECT_EQ(Background(d->SeparatorLine()), 0x00804020u);
  const RECT line = ChildRect(d->SeparatorLine());
  EXPECT_EQ(line.bottom - line.top, 1);
  EXPECT_EQ(line.left, 6);

  // Closed without a change: nothing is written, the callback has the table
  // the dialog was opened with.
  ::PostMessageA(form, WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_TRUE(PumpUntil([&] { return closed.calls == 1; }));
  EXPECT_FALSE(closed.changed);
  EXPECT_EQ(closed.settings.values, (std::array<int32_t, kSettingCount>{1, 0, 1, 0, 0, 0, 0, 1, 1}));
  EXPECT_FALSE(::IsWindow(form));
  EXPECT_EQ(TSetupFrm::Active(), nullptr);
  EXPECT_EQ(key.Read("MouseInteraction"), std::nullopt);
  ::DestroyWindow(owner);
}

TEST(SetupDialog, ClicksAndEscapeSaveTheBoxesAndReportTheLoadedSettings) {
  TestKey key;
  Closed closed;
  HWND owner = MakeOwner();
  TSetupFrm* d = TSetupFrm::Open(ForcingRecord(), Table({1, 0, 1, 0, 0, 0, 0, 1, 1}), OptionsFor(owner, key, closed));
  ASSERT_NE(d, nullptr);
  HWND form = d->Handle();
  ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(form); }));
  EXPECT_FALSE(d->Changed());
  EXPECT_EQ(::GetFocus(), d->CheckBox(SetupBox::MouseInteraction));
  // Tab moves on to the next box.
  ::PostMessageA(::GetFocus(), WM_KEYDOWN, VK_TAB, 0x000F0001);
  Pump();
  EXPECT_EQ(::GetFocus(), d->CheckBox(SetupBox::KeyboardInteraction));
  EXPECT_FALSE(d->Changed());

  // A click on the keyboard label ticks its box; a click on the tray box
  // ticks the tray box; a click on the mouse label and another on it toggle
  // it twice.
  auto click = [](HWND w) {
    ::PostMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    ::PostMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  };
  click(d->Label(SetupBox::KeyboardInteraction));
  Pump();
  EXPECT_TRUE(d->Changed());
  EXPECT_EQ(::SendMessageA(d->CheckBox(SetupBox::KeyboardInteraction), BM_GETCHECK, 0, 0), BST_CHECKED);
  click(d->Label(SetupBox::MouseInteraction));
  Pump();
  EXPECT_EQ(::SendMessageA(d->CheckBox(SetupBox::MouseInteraction), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  click(d->Label(SetupBox::MouseInteraction));
  Pump();
  EXPECT_EQ(::SendMessageA(d->CheckBox(SetupBox::MouseInteraction), BM_GETCHECK, 0, 0), BST_CHECKED);
  ::SendMessageA(d->CheckBox(SetupBox::SystemTray_Icon), BM_CLICK, 0, 0);
  Pump();
  EXPECT_EQ(::SendMessageA(d->CheckBox(SetupBox::SystemTray_Icon), BM_GETCHECK, 0, 0), BST_CHECKED);
  // The first visible box had the focus; now the clicked box has it, and
  // Escape there closes the dialog.
  EXPECT_EQ(::GetFocus(), d->CheckBox(SetupBox::SystemTray_Icon));
  ::PostMessageA(::GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  ::PostMessageA(::GetFocus(), WM_KEYUP, VK_ESCAPE, 0xC0010001);
  ASSERT_TRUE(PumpUntil([&] { return closed.calls == 1; }));
  EXPECT_FALSE(::IsWindow(form));
  EXPECT_EQ(TSetupFrm::Active(), nullptr);

  // The nine box states were written, hidden boxes included; the table
  // loaded back has the forced values on top.
  const std::pair<const char*, DWORD> written[] = {
      {"MouseInteraction", 1}, {"KeyboardInteraction", 1}, {"DisplayRight", 1},
      {"Mute", 1},             {"AudioMute", 0},           {"Desktop_Icon", 1},
      {"SystemTray_Icon", 1},  {"AlwaysOnTop", 1},         {"WindowsStartup", 0}};
  for (const auto& [name, value] : written) EXPECT_EQ(key.Read(name), value) << name;
  EXPECT_TRUE(closed.changed);
  EXPECT_EQ(closed.settings.values, (std::array<int32_t, kSettingCount>{1, 1, 1, 1, 0, 1, 1, 1, 0}));

  // Opened again with that table, a box clicked off is written as 0.
  const SettingsTable loaded = closed.settings;
  closed = {};
  d = TSetupFrm::Open(ForcingRecord(), loaded, OptionsFor(owner, key, closed));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(::SendMessageA(d->CheckBox(SetupBox::SystemTray_Icon), BM_GETCHECK, 0, 0), BST_CHECKED);
  ::SendMessageA(d->CheckBox(SetupBox::AlwaysOnTop), BM_CLICK, 0, 0);
  ::PostMessageA(d->Handle(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return closed.calls == 1; }));
  EXPECT_TRUE(closed.changed);
  EXPECT_EQ(closed.settings[Setting::AlwaysOnTop], 0);
  EXPECT_EQ(closed.settings[Setting::Mute], 1);
  EXPECT_EQ(key.Read("AlwaysOnTop"), 0u);
  ::DestroyWindow(owner);
}

TEST(SetupDialog, OnlyOneExistsAndItGoesWithItsOwnerWithoutClosing) {
  TestKey key;
  Closed first, second;
  HWND owner = MakeOwner(WS_EX_TOPMOST);
  TSetupFrm* a = TSetupFrm::Open(ForcingRecord(), SettingsTable{}, OptionsFor(owner, key, first));
  ASSERT_NE(a, nullptr);
  HWND first_form = a->Handle();
  // The owner stays on top, so the dialog does.
  EXPECT_TRUE(::GetWindowLongA(first_form, GWL_EXSTYLE) & WS_EX_TOPMOST);
  ::SendMessageA(a->CheckBox(SetupBox::MouseInteraction), BM_CLICK, 0, 0);

  TSetupFrm* b = TSetupFrm::Open(ForcingRecord(), SettingsTable{}, OptionsFor(owner, key, second));
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(::IsWindow(first_form));
  EXPECT_EQ(TSetupFrm::Active(), b);
  HWND second_form = b->Handle();
  // Destroying the main window takes the dialog with it: not a close.
  ::DestroyWindow(owner);
  Pump();
  EXPECT_FALSE(::IsWindow(second_form));
  EXPECT_EQ(TSetupFrm::Active(), nullptr);
  EXPECT_EQ(first.calls, 0);
  EXPECT_EQ(second.calls, 0);
  EXPECT_EQ(key.Read("MouseInteraction"), std::nullopt);
}

TEST(SetupDialog, ShownAtLeastAsLargeAsItsRowsAndSpreadsThemOverTheHeight) {
  TestKey key;
  Closed closed;
  struct Case {
    const char* name;
    int32_t width, height;
  };
  const Case cases[] = {{"too small", 120, 80}, {"no size in the record", 0, 0}, {"tall", 500, 600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigRecord r = ForcingRecord();
    for (Field f : {Field::ForceSound, Field::ForceDesktopIcon}) r.Set<int32_t>(f, 2);
    r.Set<int32_t>(Field::AllowWindowsStartup, 1);  // all nine boxes
    r.Set<int32_t>(Field::SetupWidth, c.width);
    r.Set<int32_t>(Field::SetupHeight, c.height);
    TSetupFrm* d = TSetupFrm::Open(r, SettingsTable{}, OptionsFor(nullptr, key, closed));
    ASSERT_NE(d, nullptr);
    Pump();
    RECT client{};
    ::GetClientRect(d->Handle(), &client);
    EXPECT_GE(client.right, 338);
    EXPECT_GE(client.bottom, d->MinClientHeight());
    // The last row (the ninth box alone) ends 30 pixels above the bottom,
    // give or take the rounding of the spread over four gaps.
    const RECT last = ChildRect(d->Label(SetupBox::Windows_Startup));
    EXPECT_NEAR(last.bottom, client.bottom - 30, 2);
    // Rows do not overlap.
    const RECT first_row = ChildRect(d->Label(SetupBox::MouseInteraction));
    const RECT second_row = ChildRect(d->CheckBox(SetupBox::Mute));
    EXPECT_GE(second_row.top, first_row.bottom + 10);
    if (c.height > 400) {  // room enough: the configured size is kept
      RECT w{};
      ::GetWindowRect(d->Handle(), &w);
      EXPECT_EQ(w.right - w.left, 500);
      EXPECT_EQ(w.bottom - w.top, 600);
    }
    TSetupFrm::DestroyActive();
  }
  EXPECT_EQ(closed.calls, 0);
}

TEST(SetupDialog, WithEveryBoxForcedItKeepsItsSizeAndEscapeStillCloses) {
  TestKey key;
  Closed closed;
  ConfigRecord r = ForcingRecord();
  for (Field f : {Field::ForceMouseInteraction, Field::ForceKeyboardInteraction, Field::ForceDisplayRight,
                  Field::ForceMidiSound, Field::ForceSystemTrayIcon, Field::ForceAlwaysOnTop})
    r.Set<int32_t>(f, 1);
  TSetupFrm* d = TSetupFrm::Open(r, SettingsTable{}, OptionsFor(nullptr, key, closed));
  ASSERT_NE(d, nullptr);
  HWND form = d->Handle();
  ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(form); }));
  for (size_t i = 0; i < kSetupBoxCount; ++i) EXPECT_FALSE(::IsWindowVisible(d->CheckBox(static_cast<SetupBox>(i))));
  RECT w{};
  ::GetWindowRect(form, &w);
  EXPECT_EQ(w.right - w.left, 460);
  EXPECT_EQ(w.bottom - w.top, 340);
  // No box to hold the focus: the form has it and Escape reaches the form.
  ASSERT_EQ(::GetFocus(), form);
  ::PostMessageA(form, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  ASSERT_TRUE(PumpUntil([&] { return closed.calls == 1; }));
  EXPECT_FALSE(closed.changed);
}
