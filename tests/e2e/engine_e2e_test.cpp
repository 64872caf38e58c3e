// A packaged movie runs: its window, its variables, its commands, and what
// it leaves behind, seen from outside the process.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "harness_win.h"

#include <tlhelp32.h>
#include "settings/user_settings.h"
#include "tools/swfmake/movie_builder.h"

using namespace runvex::e2e;

namespace {

std::vector<uint8_t> Movie(const std::string& body, int version = 8) {
  return runvex::swf::BuildMovie("swf version=" + std::to_string(version) +
                                 " width=550 height=400 rate=12\n"
                                 "background #ffffff\n"
                                 "shape 1\n  fill #ff0000\n  rect 10 10 100 50\nend\n"
                                 "place 1 depth=1\n" +
                                 body + "showframe\n");
}

const std::vector<uint8_t> kZeroRecord = RecordBuilder().Bytes();

// Ends every process of this executable name, as a person closing it would
// see it gone; how many were found.
int EndProcessesNamed(const char* exe_name) {
  int ended = 0;
  HANDLE snap = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32First(snap, &entry); more; more = ::Process32Next(snap, &entry)) {
    if (::lstrcmpiA(entry.szExeFile, exe_name) != 0) continue;
    if (HANDLE h = ::OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID)) {
      ended += ::TerminateProcess(h, 0) ? 1 : 0;
      ::CloseHandle(h);
    }
  }
  ::CloseHandle(snap);
  return ended;
}

}  // namespace

TEST(EngineRuns, AllZeroRecordGivesAFramedCaptionedWindowOfTheMovieSize) {
  Scratch s;
  const auto folders_before = RuntimeFolders();
  Process p = StartProjector(s, kZeroRecord, Movie(""));
  HWND w = p.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(w);
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(w) != FALSE; }));
  const LONG style = ::GetWindowLongA(w, GWL_STYLE);
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_EQ(style & WS_SYSMENU, WS_SYSMENU);
  EXPECT_EQ(style & WS_THICKFRAME, 0);
  EXPECT_EQ(::GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  const RECT client = ClientRect(w);
  EXPECT_EQ(client.right - client.left, 550);
  EXPECT_EQ(client.bottom - client.top, 400);
  ::PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.Wait(), 0u);
  EXPECT_EQ(RuntimeFolders(), folders_before);  // the run-time folder is gone again
}

// A 32 x 32 monochrome cursor file: a filled square.
std::vector<uint8_t> SquareCursorFile() {
  std::vector<uint8_t> f = {0, 0, 2, 0, 1, 0,                       // cursor directory, one image
                            32, 32, 2, 0, 4, 0, 4, 0, 48, 1, 0, 0, 22, 0, 0, 0};  // 304 bytes at 22, hotspot (4, 4)
  const uint8_t header[40] = {40, 0, 0, 0, 32, 0, 0, 0, 64, 0, 0, 0, 1, 0, 1, 0};
  f.insert(f.end(), header, header + 40);
  const uint8_t palette[8] = {0, 0, 0, 0, 255, 255, 255, 0};
  f.insert(f.end(), palette, palette + 8);
  f.insert(f.end(), 128, 0x00);  // colour mask: black
  f.insert(f.end(), 128, 0x00);  // shape mask: all opaque
  return f;
}

TEST(EngineRuns, ThePayloadCursorBecomesTheWindowsCursorAndItsFileIsDeleted) {
  Scratch s;
  const auto before = RuntimeFolders();
  Process p = StartProjector(s, kZeroRecord, Movie(""), {{"square.cur", payload::kTagCursor, SquareCursorFile()}});
  HWND w = p.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(w);
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(w) != FALSE; }));
  // Over the movie the pointer shows the payload's cursor.
  const RECT r = WindowRect(w);
  ::SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  const HCURSOR arrow = ::LoadCursorA(nullptr, IDC_ARROW);
  EXPECT_TRUE(WaitUntil([&] {
    CURSORINFO info{};
    info.cbSize = sizeof info;
    return ::GetCursorInfo(&info) && info.hCursor && info.hCursor != arrow;
  }, 5s));
  for (const auto& name : RuntimeFolders())
    if (!before.count(name)) EXPECT_FALSE(fs::exists(fs::temp_directory_path() / name / "square.cur"));
  ::PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.Wait(), 0u);
}

TEST(EngineRuns, ParamVariablesReachTheMovieAndFSCommandQuitEndsIt) {
  Scratch s;
  const ControlLog log(s);
  // The movie waits one frame, then asks to quit.
  const std::vector<uint8_t> movie = runvex::swf::BuildMovie(
      "swf version=8 width=200 height=100 rate=20\n"
      "showframe\n"
      "doaction\n  push \"FSCommand:quit\", \"\"\n  GetURL2\nend\n"
      "showframe\n");
  Process p = StartProjector(s, RecordBuilder().Set(Field::AutoPlay, 1).Bytes(), movie, {}, "alpha \"b c\"");
  EXPECT_EQ(p.Wait(), 0u);
  const std::string text = log.Text();
  for (const char* expected : {R"("name":"KurlixRunvexPresent","value":"1")", R"("name":"Param1","value":"alpha")",
                               R"("name":"Param2","value":"b c")", R"("name":"ParamCount","value":"2")",
                               R"("command":"quit")"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST(EngineRuns, VersionEightMovieWithVersionSevenControlLeadsToTheOffer) {
  Scratch s;
  ScopedEnv env("RUNVEX_STANDIN_FLASH_VERSION", "7,0,0,0");
  const std::vector<uint8_t> record = RecordBuilder()
                                          .Set(Field::OfferInstallPage, 1)
                                          .Text(Field::InstallPagePromptFormat, "Install Flash %d now?")
                                          .Bytes();
  Process p = StartProjector(s, record, Movie("", 8));
  const auto text = p.AnswerMessageBox("No");
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "Install Flash 8 now?");
  EXPECT_EQ(p.Wait(), DWORD{ids::kExitNoFlashControl});

  // A version-6 movie plays with the same control.
  Process six = StartProjector(s, kZeroRecord, Movie("", 6));
  HWND w = six.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(w);
  ::PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(six.Wait(), 0u);
}

TEST(EngineRuns, TheInstallPageOpensInTheBrowserUntilTheBrowserEnds) {
  Scratch s;
  ScopedEnv env("RUNVEX_STANDIN_FLASH_VERSION", "7,0,0,0");
  const fs::path temp = fs::temp_directory_path();
  auto leftovers = [&] {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(temp)) {
      const std::string name = e.path().filename().string();
      if (name.rfind("InstTheLatestFlashActiveX", 0) == 0 || name.rfind("Success", 0) == 0) found.push_back(e.path());
    }
    return found;
  };
  for (const auto& old : leftovers()) fs::remove(old);
  // A foreign file under the first probe name: the probe movie takes number 2.
  { std::ofstream(temp / "Success1.swf") << "not the probe movie"; }

  const std::vector<uint8_t> record =
      RecordBuilder().Set(Field::OfferInstallPage, 1).Text(Field::InstallPagePromptFormat, "Get Flash %d?").Bytes();
  const ControlLog log(s);
  Process p = StartProjector(s, record, Movie("", 8));
  EXPECT_EQ(p.AnswerMessageBox("Yes"), "Get Flash 8?");

  const fs::path page = temp / "InstTheLatestFlashActiveX1.htm";
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(page) && fs::exists(temp / "Success2.swf"); }));
  const std::string text = ReadText(page);
  EXPECT_EQ(text.rfind("<HTML>\r\n<OBJECT classid=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\"codebase=", 0), 0u);
  EXPECT_NE(text.find("<PARAM NAME=movie VALUE=\"Success2.swf\">"), std::string::npos);
  EXPECT_EQ(ReadText(temp / "Success2.swf").substr(0, 4), std::string("FWS\x06", 4));
  EXPECT_EQ(ReadText(temp / "Success1.swf"), "not the probe movie");

  // The engine waits for the browser, trying the control again every 2 s:
  // two more tries after the page was written, and it still runs. Once the
  // browser is closed and the control is still too old, start-up ends with
  // code 3.
  auto tries = [&] {
    const std::string text = log.Text(), entry = "\"event\":\"created\"";
    size_t count = 0;
    for (size_t at = text.find(entry); at != std::string::npos; at = text.find(entry, at + 1)) ++count;
    return count;
  };
  const size_t tries_at_page = tries();
  ASSERT_TRUE(WaitUntil([&] { return tries() >= tries_at_page + 2; })) << log.Text();
  EXPECT_TRUE(p.Running());
  ASSERT_TRUE(WaitUntil([] { return EndProcessesNamed("iexplore.exe") > 0; }));
  EXPECT_EQ(p.Wait(), DWORD{ids::kExitNoFlashControl});
  for (const auto& f : leftovers()) fs::remove(f);
}

TEST(EngineRuns, StartInTrayKeepsTheWindowHiddenUntilRestoredFromTheIcon) {
  Scratch s;
  const ControlLog log(s);
  // The movie traces "tick" each time it passes its first frame, in a loop.
  const std::vector<uint8_t> movie = Movie("doaction\n  push \"tick\"\n  Trace\nend\nshowframe\n");
  RecordBuilder record;
  record.Set(Field::AutoPlay, 1)
      .Set(Field::LoopMovie, 1)
      .Set(Field::StartInTray, 1)
      .ByteAt(Field::DefaultSettings, static_cast<size_t>(runvex::settings::Setting::SystemTray_Icon), 1)
      .Set(Field::ForceSystemTrayIcon, 2);  // left to the user
  Process p = StartProjector(s, record.Bytes(), movie);
  HWND w = p.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(w);
  // The show handler ran (the window has its size; the window is shown or
  // not right after that, before the movie's next frame) but nothing is shown.
  ASSERT_TRUE(WaitUntil([&] { return ClientRect(w).right == 550; }));
  const size_t ticks = log.TraceCount("tick");
  ASSERT_TRUE(WaitUntil([&] { return log.TraceCount("tick") > ticks; })) << log.Text();
  EXPECT_FALSE(::IsWindowVisible(w));
  // A double click on the tray icon restores it.
  ::PostMessageA(w, ids::kMsgTrayIcon, ids::kTrayIconId, WM_LBUTTONDBLCLK);
  EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(w) != FALSE; }));
  ::PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.Wait(), 0u);

  // With the tray setting off the same build shows its window at once.
  record.Set(Field::ForceSystemTrayIcon, 0);  // forced off
  Process shown = StartProjector(s, record.Bytes(), movie);
  HWND v = shown.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(v);
  EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(v) != FALSE; }));
  ::PostMessageA(v, WM_CLOSE, 0, 0);
  EXPECT_EQ(shown.Wait(), 0u);
}

TEST(EngineRuns, ConfigurationModeShowsOnlyTheSetupDialogAndEndsWithIt) {
  Scratch s;
  const std::string caption = "Chess settings";
  const std::vector<uint8_t> record = RecordBuilder().Text(Field::SetupCaption, caption).Bytes();
  for (const char* argument : {"/C", "/c"}) {
    SCOPED_TRACE(argument);
    Process p = StartProjector(s, record, Movie(""), {}, argument);
    HWND setup = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
      for (HWND w : p.Windows(ids::kSetupFormClass))
        if (::IsWindowVisible(w) && WindowText(w) == caption) setup = w;
      return setup != nullptr;
    }));
    // The main window exists but is parked out of sight with no size, and the movie does not run.
    HWND main = p.WaitForWindow(ids::kMainWindowClass);
    ASSERT_TRUE(main);
    EXPECT_FALSE(::IsWindowVisible(main));
    EXPECT_EQ(WindowRect(main).left, -32000);
    // Closing the dialog ends the program.
    ::PostMessageA(setup, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(), 0u);
  }
}

TEST(EngineRuns, MonitorArgumentsChooseOrFallBack) {
  Scratch s;
  // A monitor that does not exist is named, then the configured choice applies.
  Process missing = StartProjector(s, kZeroRecord, Movie(""), {}, "/m:9");
  EXPECT_EQ(missing.AnswerMessageBox("OK"), "Monitor No. 9 not found!");
  HWND w = missing.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(w);
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(w) != FALSE; }));
  ::PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(missing.Wait(), 0u);

  // "all" spans the bounding rectangle of every monitor: the window's place
  // comes from its left and top there (both 0 in this record).
  Process all = StartProjector(s, kZeroRecord, Movie(""), {}, "/M:ALL");
  HWND a = all.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(a);
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(a) != FALSE; }));
  const RECT r = WindowRect(a);
  EXPECT_EQ(r.left, ::GetSystemMetrics(SM_XVIRTUALSCREEN));
  EXPECT_EQ(r.top, ::GetSystemMetrics(SM_YVIRTUALSCREEN));
  ::PostMessageA(a, WM_CLOSE, 0, 0);
  EXPECT_EQ(all.Wait(), 0u);
}

TEST(EngineRuns, TheInstallerItemRunsFromTheTemporaryFolderWhenTheControlIsTooOld) {
  Scratch s;
  ScopedEnv env("RUNVEX_STANDIN_FLASH_VERSION", "7,0,0,0");
  const std::vector<uint8_t> record = RecordBuilder()
                                          .Set(Field::OfferInstallerItem, 1)
                                          .Text(Field::InstallerPromptFormat, "Run the installer for version %d?")
                                          .Bytes();
  // Any program serves as the installer here; it ends at once.
  std::ifstream tool(EngineExe().parent_path() / "runvex-build.exe", std::ios::binary);
  const std::vector<uint8_t> installer((std::istreambuf_iterator<char>(tool)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(installer.empty());
  const std::string name = "rvx-setup-" + std::to_string(::GetCurrentProcessId()) + ".exe";
  Process p = StartProjector(s, record, Movie("", 8), {{name, payload::kTagInstaller, installer}});
  EXPECT_EQ(p.AnswerMessageBox("Yes"), "Run the installer for version 8?");
  EXPECT_EQ(p.Wait(), DWORD{ids::kExitNoFlashControl});  // still version 7 afterwards
  const fs::path placed = fs::temp_directory_path() / name;
  EXPECT_TRUE(fs::exists(placed));
  std::error_code ec;
  fs::remove(placed, ec);
}
