// The commands' host on a real window: FSCommands change the window, the
// configuration record, the user settings and the host's state, and answer
// through a stand-in for the Flash control's variables.
#include <windows.h>
#include <gtest/gtest.h>

#include <map>

#include "app/command_host_win.h"

using namespace runvex;
using namespace runvex::app;

namespace {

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
    monitor_.monitor = {0, 0, 1024, 768};
    monitor_.work = {0, 0, 1024, 740};
    MovieControlAccess control;
    control.set_variable = [this](const std::wstring& n, const std::wstring& v) {
      variables_[n] = v;
      return true;
    };
    control.get_variable = [this](const std::wstring& n) -> std::optional<std::wstring> {
      const auto it = variables_.find(n);
      if (it == variables_.end()) return std::nullopt;
      return it->second;
    };
    control.version = [] { return 0x00080000L; };
    CommandParts parts;
    parts.store_virtual_file = [this](const std::string& name, std::string_view bytes) {
      files_[name] = std::string(bytes);
    };
    notify_icon_.cbSize = sizeof notify_icon_;
    notify_icon_.hWnd = hwnd_;
    notify_icon_.uID = 77;  // never added: the tray shows no icon
    parts.notify_icon = &notify_icon_;
    host_ = std::make_unique<CommandHostWin>(hwnd_, control, config_, settings_, monitor_, parts);
  }
  void TearDown() override {
    host_.reset();
    ::DestroyWindow(hwnd_);
  }
  void Command(const wchar_t* command, const wchar_t* args) { host_->OnFSCommand(command, args); }
  RECT Bounds() {
    RECT r{};
    ::GetWindowRect(hwnd_, &r);
    return r;
  }

  HWND hwnd_ = nullptr;
  MonitorDecision monitor_;
  payload::ConfigRecord config_;
  settings::SettingsTable settings_;
  std::map<std::wstring, std::wstring> variables_;
  std::map<std::string, std::string> files_;
  NOTIFYICONDATAA notify_icon_{};
  std::unique_ptr<CommandHostWin> host_;
};

}  // namespace

TEST_F(CommandHostWinTest, PlacesAndMeasuresTheWindow) {
  variables_[L"x"] = L"30";
  Command(L"fas.win.setxy", L"x,40");
  EXPECT_EQ(Bounds().left, 30);
  EXPECT_EQ(Bounds().top, 40);
  Command(L"exec", L"kcommand:fas.win.setwh:200,100");
  EXPECT_EQ(Bounds().right - Bounds().left, 200);
  Command(L"fas.win.pos", L"right,bottom");
  EXPECT_EQ(Bounds().right, 1024);
  EXPECT_EQ(Bounds().bottom, 768);
  Command(L"getplayerrectangle", L"done,l,t,r,b");
  EXPECT_EQ(variables_[L"l"], L"824");
  EXPECT_EQ(variables_[L"b"], L"768");
  EXPECT_EQ(variables_[L"done"], L"1");
  Command(L"getworkarea", L"ok,l,t,r,b");
  EXPECT_EQ(variables_[L"b"], L"740");
  Command(L"getnrwindows", L"nr,count");
  EXPECT_EQ(variables_[L"nr"], L"1");
  EXPECT_GE(std::stoi(variables_[L"count"]), 1);
}

TEST_F(CommandHostWinTest, ZOrderAndCloseItem) {
  Command(L"setplayerbehavior", L"Always_On_Top");
  EXPECT_TRUE(::GetWindowLongA(hwnd_, GWL_EXSTYLE) & WS_EX_TOPMOST);
  Command(L"setplayerbehavior", L"standardbehavior");
  EXPECT_FALSE(::GetWindowLongA(hwnd_, GWL_EXSTYLE) & WS_EX_TOPMOST);

  Command(L"exec", L"kw:wocloseenabled:false");
  EXPECT_TRUE(::GetMenuState(::GetSystemMenu(hwnd_, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
  Command(L"exec", L"kw:wocloseenabled:true");
  EXPECT_FALSE(::GetMenuState(::GetSystemMenu(hwnd_, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(CommandHostWinTest, ProgrammedMoveQuitAndReadReg) {
  config_.Set<uint8_t>(payload::Field::OpaqueWindow, 1);
  Command(L"exec", L"kcommandw:moveplayerto:55,66");
  MSG msg;
  ASSERT_TRUE(::PeekMessageA(&msg, hwnd_, runvex::commands::kMsgFinishMove, runvex::commands::kMsgFinishMove, PM_REMOVE));
  host_->FinishProgrammedMove();
  EXPECT_EQ(Bounds().left, 55);
  EXPECT_EQ(Bounds().top, 66);
  EXPECT_FALSE(host_->state().move.pending);

  Command(L"exec", L"k:readreg:Software\\RunvexNoSuchKey\\Value=dflt");
  EXPECT_EQ(files_["ReadReg.txt"], "RegFound=nothing&RegValue=dflt");

  // Without a tray icon the balloon fills the icon data and the failing
  // Shell_NotifyIconA call goes unreported.
  Command(L"balloon", L"Hello,Title,error,false");
  EXPECT_EQ(notify_icon_.uFlags, static_cast<UINT>(NIF_INFO));
  EXPECT_EQ(notify_icon_.dwInfoFlags, 3u | 0x10u);
  EXPECT_STREQ(notify_icon_.szInfo, "Hello");
  EXPECT_STREQ(notify_icon_.szInfoTitle, "Title");
  EXPECT_EQ(notify_icon_.uTimeout, 10000u);

  Command(L"Exec", L"KCOMMAND:Quit");
  ASSERT_TRUE(::PeekMessageA(&msg, hwnd_, WM_CLOSE, WM_CLOSE, PM_REMOVE));  // posted, not run inside the event
}
