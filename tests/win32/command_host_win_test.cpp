// The commands' host on a real window: FSCommands change the window, the
// configuration record, the user settings and the host's state, and answer
// through a stand-in for the Flash control's variables.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/command_host_win.h"
#include "app/full_screen_win.h"
#include "app/main_window_win.h"
#include "app/not_built_yet.h"
#include "base/engine_ids.h"
#include "settings/settings_key_win.h"

using namespace runvex;
using namespace runvex::app;

namespace {

// The control's variables, kept in a map.
class FakeControl final : public flash::MovieControl {
 public:
  bool SetVariable(const std::wstring& name, const std::wstring& value) override {
    variables[name] = value;
    return true;
  }
  std::optional<std::wstring> GetVariable(const std::wstring& name) override {
    const auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
  }
  long FlashVersion() override { return 0x00080000L; }
  bool SetScale(const std::wstring&) override { return true; }
  std::map<std::wstring, std::wstring> variables;
};

// A screen that takes the modes in `accepted`.
class FakeDisplay final : public desktop::Display {
 public:
  desktop::DisplayMode current{1024, 768, 32}, desktop{1024, 768, 32};
  std::vector<desktop::DisplayMode> accepted;
  int restores = 0;
  std::optional<desktop::DisplayMode> CurrentMode() override { return current; }
  std::optional<desktop::DisplayMode> DesktopMode() override { return desktop; }
  std::vector<desktop::DisplayMode> Modes() override { return {}; }
  bool TestMode(const desktop::DisplayMode& m) override {
    return std::find(accepted.begin(), accepted.end(), m) != accepted.end();
  }
  bool SetMode(const desktop::DisplayMode& m) override {
    if (!TestMode(m)) return false;
    current = m;
    return true;
  }
  bool RestoreMode() override {
    ++restores;
    current = desktop;
    return true;
  }
};

class CommandHostWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "RunvexCommandHostTest";
    ::RegisterClassA(&wc);
    hwnd_ = ::CreateWindowExA(0, wc.lpszClassName, "t", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 400, 300, nullptr,
                              nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(hwnd_);
    window_.hwnd = hwnd_;
    window_.shown = true;
    window_.monitor.monitor = {0, 0, 1024, 768};
    window_.monitor.work = {0, 0, 1024, 740};
    // The tray shows no icon: the record is never added.
    window_.tray.Record().cbSize = sizeof(NOTIFYICONDATAA);
    window_.tray.Record().hWnd = hwnd_;
    window_.tray.Record().uID = 77;
    host_ = CommandHostWin::Create(window_, &control_);
  }
  void TearDown() override {
    host_.reset();
    window_.hwnd = nullptr;
    ::DestroyWindow(hwnd_);
  }
  void Command(const wchar_t* command, const wchar_t* args) { host_->OnFSCommand(command, args); }
  RECT Bounds() {
    RECT r{};
    ::GetWindowRect(hwnd_, &r);
    return r;
  }
  std::string File(const std::string& name) {
    const auto content = window_.file_store.ReadContent(name);
    return content ? std::string(content->begin(), content->end()) : std::string();
  }
  std::wstring& Variable(const std::wstring& name) { return control_.variables[name]; }
  static bool SameRect(const RECT& a, const RECT& b) { return ::EqualRect(&a, &b) != FALSE; }

  HWND hwnd_ = nullptr;
  TfrmMain window_{::GetModuleHandleA(nullptr), CommandLine{}};
  FakeControl control_;
  std::unique_ptr<CommandHostWin> host_;
};

}  // namespace

TEST_F(CommandHostWinTest, PlacesAndMeasuresTheWindow) {
  Variable(L"x") = L"30";
  Command(L"fas.win.setxy", L"x,40");
  EXPECT_EQ(Bounds().left, 30);
  EXPECT_EQ(Bounds().top, 40);
  Command(L"exec", L"kcommand:fas.win.setwh:200,100");
  EXPECT_EQ(Bounds().right - Bounds().left, 200);
  Command(L"fas.win.pos", L"right,bottom");
  EXPECT_EQ(Bounds().right, 1024);
  EXPECT_EQ(Bounds().bottom, 768);
  Command(L"getplayerrectangle", L"done,l,t,r,b");
  EXPECT_EQ(Variable(L"l"), L"824");
  EXPECT_EQ(Variable(L"b"), L"768");
  EXPECT_EQ(Variable(L"done"), L"1");
  Command(L"getworkarea", L"ok,l,t,r,b");
  EXPECT_EQ(Variable(L"b"), L"740");
  Command(L"getnrwindows", L"nr,count");
  EXPECT_EQ(Variable(L"nr"), L"1");
  EXPECT_GE(std::stoi(Variable(L"count")), 1);
}

TEST_F(CommandHostWinTest, ZOrderAndCloseItem) {
  Command(L"setplayerbehavior", L"Always_On_Top");
  EXPECT_TRUE(::GetWindowLongA(hwnd_, GWL_EXSTYLE) & WS_EX_TOPMOST);
  Command(L"setplayerbehavior", L"standardbehavior");
  EXPECT_FALSE(::GetWindowLongA(hwnd_, GWL_EXSTYLE) & WS_EX_TOPMOST);

  // The movie's own topmost switch leaves the user's Always on Top setting
  // (and so the menus' check mark) alone.
  Command(L"fas.win.ontop", L"true");
  EXPECT_TRUE(::GetWindowLongA(hwnd_, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(window_.settings[settings::Setting::AlwaysOnTop], 0);
  Command(L"zurozudo.stayontop", L" FALSE ");
  EXPECT_FALSE(::GetWindowLongA(hwnd_, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(window_.settings[settings::Setting::AlwaysOnTop], 0);

  Command(L"exec", L"kw:wocloseenabled:false");
  EXPECT_TRUE(::GetMenuState(::GetSystemMenu(hwnd_, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
  Command(L"exec", L"kw:wocloseenabled:true");
  EXPECT_FALSE(::GetMenuState(::GetSystemMenu(hwnd_, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(CommandHostWinTest, ProgrammedMoveQuitAndReadReg) {
  window_.state.opaque_window = 1;
  Command(L"exec", L"kcommandw:moveplayerto:55,66");
  MSG msg;
  ASSERT_TRUE(::PeekMessageA(&msg, hwnd_, ids::kMsgFinishMove, ids::kMsgFinishMove, PM_REMOVE));
  host_->FinishProgrammedMove();
  EXPECT_EQ(Bounds().left, 55);
  EXPECT_EQ(Bounds().top, 66);
  EXPECT_FALSE(window_.state.move.pending);

  Command(L"exec", L"k:readreg:Software\\RunvexNoSuchKey\\Value=dflt");
  EXPECT_EQ(File("ReadReg.txt"), "RegFound=nothing&RegValue=dflt");

  // Without a tray icon the balloon fills the icon data and the failing
  // Shell_NotifyIconA call goes unreported.
  Command(L"balloon", L"Hello,Title,error,false");
  EXPECT_EQ(window_.tray.Record().uFlags, static_cast<UINT>(NIF_INFO));
  EXPECT_EQ(window_.tray.Record().dwInfoFlags, 3u | 0x10u);
  EXPECT_STREQ(window_.tray.Record().szInfo, "Hello");
  EXPECT_STREQ(window_.tray.Record().szInfoTitle, "Title");
  EXPECT_EQ(window_.tray.Record().uTimeout, 10000u);

  Command(L"Exec", L"KCOMMAND:Quit");
  ASSERT_TRUE(::PeekMessageA(&msg, hwnd_, WM_CLOSE, WM_CLOSE, PM_REMOVE));  // posted, not run inside the event
}

TEST_F(CommandHostWinTest, OperationsNotBuiltYetSaySo) {
  Command(L"exec", L"kcommand:readreg:Software\\RunvexNoSuchKey\\Value=x");
  // One record per operation, naming the first command that reached it.
  const std::vector<std::string> calls = NotBuiltYetCalls();
  auto recorded = [&](const std::string& operation) {
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) {
      return c.rfind("not supported yet: exec k", 0) == 0 && c.size() > operation.size() &&
             c.compare(c.size() - operation.size(), operation.size(), operation) == 0;
    });
  };
  EXPECT_TRUE(recorded("(plug-ins)"));
  // The command itself still ran.
  EXPECT_EQ(File("ReadReg.txt"), "RegFound=nothing&RegValue=x");
}

TEST_F(CommandHostWinTest, FullScreenSwitchesTheModeAndPutsWindowAndModeBack) {
  auto owned = std::make_unique<FakeDisplay>();
  FakeDisplay& display = *owned;
  display.accepted = {{800, 600, 24}};  // not at the screen's 32 bits: the neighbouring depth
  window_.full_screen.SetDisplay(std::move(owned));
  const RECT before = Bounds();
  const LONG style = ::GetWindowLongA(hwnd_, GWL_STYLE);
  const auto settings = settings::OpenSettingsKey(settings::SettingsKeyPath(window_.exe_path));
  ASSERT_TRUE(settings);

  Command(L"exec", L"k:fullscreen,800,600");
  EXPECT_TRUE(host_->IsFullScreen());
  EXPECT_EQ(display.current, (desktop::DisplayMode{800, 600, 24}));
  EXPECT_EQ(Bounds().left, 0);
  EXPECT_EQ(Bounds().top, 0);
  EXPECT_EQ(Bounds().right, 800);
  EXPECT_EQ(Bounds().bottom, 600);
  EXPECT_EQ(::GetWindowLongA(hwnd_, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME), 0);
  // The mode set is the stored mode; a run ending now leaves its mark.
  EXPECT_EQ(window_.state.full_screen_mode_depth, 24);
  EXPECT_EQ(window_.state.full_screen_depth, -1);
  EXPECT_EQ(settings->ReadDword("DisplayModeRestorePending"), static_cast<int32_t>(::GetCurrentProcessId()));

  Command(L"fullscreen", L"false");
  EXPECT_FALSE(host_->IsFullScreen());
  EXPECT_EQ(display.restores, 1);
  EXPECT_EQ(display.current, display.desktop);
  EXPECT_EQ(::GetWindowLongA(hwnd_, GWL_STYLE), style);
  EXPECT_TRUE(SameRect(before, Bounds()));
  EXPECT_EQ(settings->ReadDword("DisplayModeRestorePending"), 0);

  // A display that takes no mode: full screen on the mode it has.
  display.accepted.clear();
  Command(L"exec", L"k:fullscreen,640,480");
  EXPECT_TRUE(host_->IsFullScreen());
  EXPECT_EQ(display.current, display.desktop);
  EXPECT_EQ(Bounds().right - Bounds().left, window_.monitor.monitor.Width());
  // AlwaysFullScreen keeps it on; the end of the run does not.
  window_.state.always_full_screen = 1;
  Command(L"exec", L"kcommand:nofullscreen");
  EXPECT_TRUE(host_->IsFullScreen());
  window_.full_screen.End();
  EXPECT_FALSE(host_->IsFullScreen());
  EXPECT_TRUE(SameRect(before, Bounds()));
}

TEST_F(CommandHostWinTest, AModeLeftByAnEndedRunIsSwitchedBackAtStart) {
  auto owned = std::make_unique<FakeDisplay>();
  FakeDisplay& display = *owned;
  display.current = {640, 480, 16};
  window_.full_screen.SetDisplay(std::move(owned));
  const auto settings = settings::OpenSettingsKey(settings::SettingsKeyPath(window_.exe_path));
  ASSERT_TRUE(settings);
  // A process id no process has (ids are multiples of 4).
  settings->WriteDword("DisplayModeRestorePending", 0x7FFFFFF1);
  window_.full_screen.RestoreLeftoverMode();
  EXPECT_EQ(display.current, display.desktop);
  EXPECT_EQ(settings->ReadDword("DisplayModeRestorePending"), 0);
  // Without a mark the display is left as it is.
  display.current = {640, 480, 16};
  window_.full_screen.RestoreLeftoverMode();
  EXPECT_EQ(display.restores, 1);
}

namespace {

// The mouse moves the test window received, sent or dispatched.
std::vector<LPARAM> g_mouse_moves;
LRESULT CALLBACK RecordMouseMoves(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_MOUSEMOVE) g_mouse_moves.push_back(lp);
  return ::DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

TEST_F(CommandHostWinTest, InFullScreenTheCursorAndTheWindowsMovesReachTheMovie) {
  ::SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordMouseMoves));
  FullScreen& full = window_.full_screen;
  auto drain = [&] {
    MSG msg;
    while (::PeekMessageA(&msg, hwnd_, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
    g_mouse_moves.clear();
  };
  auto client_cursor = [&] {
    POINT at{};
    ::GetCursorPos(&at);
    ::ScreenToClient(hwnd_, &at);
    return MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
  };
  ::SetCursorPos(200, 150);
  full.OnMessage(hwnd_, WM_TIMER, ids::kWindowTimerId, 0);
  drain();
  EXPECT_TRUE(g_mouse_moves.empty());  // not in full screen: nothing

  // Asked before the window was shown, full screen waits until it shows.
  window_.shown = false;
  Command(L"fullscreen", L"");
  EXPECT_FALSE(host_->IsFullScreen());
  window_.shown = true;
  // A maximised window comes back maximised.
  ::ShowWindow(hwnd_, SW_MAXIMIZE);
  full.OnMessage(hwnd_, WM_WINDOWPOSCHANGED, 0, 0);
  MSG msg;
  ASSERT_TRUE(::PeekMessageA(&msg, hwnd_, ids::kMsgEnterFullScreen, ids::kMsgEnterFullScreen, PM_REMOVE));
  full.OnMessage(hwnd_, msg.message, msg.wParam, msg.lParam);
  ASSERT_TRUE(host_->IsFullScreen());
  drain();
  // The cursor moved since the last timer message: the movie hears where.
  ::SetCursorPos(300, 250);
  full.OnMessage(hwnd_, WM_TIMER, ids::kWindowTimerId, 0);
  ASSERT_EQ(g_mouse_moves.size(), 1u);
  EXPECT_EQ(g_mouse_moves[0], client_cursor());
  full.OnMessage(hwnd_, WM_TIMER, 7, 0);  // any timer, the cursor still
  EXPECT_EQ(g_mouse_moves.size(), 1u);
  drain();
  // The window moved: a mouse move is posted, unless a menu is open.
  full.OnMessage(hwnd_, WM_ENTERMENULOOP, 0, 0);
  full.OnMessage(hwnd_, WM_MOVE, 0, 0);
  full.OnMessage(hwnd_, WM_EXITMENULOOP, 0, 0);
  EXPECT_FALSE(::PeekMessageA(&msg, hwnd_, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE));
  full.OnMessage(hwnd_, WM_MOVE, 0, 0);
  ASSERT_TRUE(::PeekMessageA(&msg, hwnd_, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
  EXPECT_EQ(msg.lParam, client_cursor());
  EXPECT_EQ(msg.wParam, 0u);

  Command(L"togglefullscreen", L"");
  EXPECT_FALSE(host_->IsFullScreen());
  EXPECT_TRUE(::IsZoomed(hwnd_));
}
