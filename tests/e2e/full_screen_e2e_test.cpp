// Full screen as a person and the display see it: the movie's "fullscreen"
// command makes the window a frameless one over the whole monitor and
// "false" gives the framed window its place back; AlwaysFullScreen starts
// in full screen and keeps it; FullScreenDepth switches the display's mode
// and back, and a mode left switched by a killed run is switched back by
// the next start. The display modes switch only inside a Wine virtual
// desktop, so those runs go through "explorer /desktop" and report what
// they see through the control's log.
#include <windows.h>
#include <tlhelp32.h>
#include <gtest/gtest.h>

#include <fstream>

#include "harness_win.h"
#include "tools/swfmake/movie_builder.h"

using namespace runvex::e2e;

namespace {

std::string FSCommand(const std::string& command, const std::string& args) {
  return "  push \"FSCommand:" + command + "\", \"" + args + "\"\n  GetURL2\n";
}

// Traces `label` followed by the movie variables `names`, each after a blank.
std::string TraceJoined(const std::string& label, std::initializer_list<const char*> names) {
  std::string code = "  push \"" + label + "\"\n";
  for (const char* name : names)
    code += "  push \" \"\n  StringAdd\n  push \"" + std::string(name) + "\"\n  GetVariable\n  StringAdd\n";
  return code + "  Trace\n";
}

RECT MonitorOf(HWND w) {
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  ::GetMonitorInfoA(::MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &mi);
  return mi.rcMonitor;
}

bool SameRect(const RECT& a, const RECT& b) { return ::EqualRect(&a, &b) != FALSE; }

bool CoversMonitorFrameless(HWND w) {
  const LONG style = ::GetWindowLongA(w, GWL_STYLE);
  const RECT client = ClientRect(w);
  const RECT monitor = MonitorOf(w);
  return (style & (WS_CAPTION | WS_THICKFRAME)) == 0 && SameRect(WindowRect(w), monitor) &&
         client.right == monitor.right - monitor.left && client.bottom == monitor.bottom - monitor.top;
}

// Hands the running engine the virtual file "step.txt" with `content`.
bool SendStep(HWND w, const std::string& content) {
  const std::string name = "step.txt";
  // Name length, name, content length, content; lengths little-endian.
  auto length = [](size_t n) {
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>(n >> (8 * i));
    return b;
  };
  std::string block = length(name.size()) + name + length(content.size()) + content;
  COPYDATASTRUCT cds{111, static_cast<DWORD>(block.size()), block.data()};
  DWORD_PTR answer = 0;
  ::SendMessageTimeoutA(w, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_ABORTIFHUNG, 10000, &answer);
  return answer == 1;
}

// Ends every process of this file name, as a crash would: no clean-up runs.
void KillProcessesNamed(const std::string& file_name) {
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32First(snapshot, &entry); more; more = ::Process32Next(snapshot, &entry)) {
    if (::lstrcmpiA(entry.szExeFile, file_name.c_str()) != 0) continue;
    if (HANDLE p = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID)) {
      ::TerminateProcess(p, 9);
      ::WaitForSingleObject(p, 10000);
      ::CloseHandle(p);
    }
  }
  ::CloseHandle(snapshot);
}

}  // namespace

TEST(FullScreen, TheMoviesCommandCoversTheMonitorAndFalseGivesTheWindowBack) {
  Scratch s;
  const ControlLog log(s);
  // The movie keeps reading "step.txt" and does what its "step" says.
  const std::vector<uint8_t> movie = runvex::swf::BuildMovie(
      "swf version=8 width=200 height=100 rate=20\n"
      "background #208020\n"
      "doaction\n"
      "  push \"step.txt\", \"\"\n  GetURL2 variables\n"
      "end\n"
      "showframe\n"
      "doaction\n"
      "  push \"step\"\n  GetVariable\n  push \"enter\"\n  StringEquals\n  Not\n  If notenter\n" +
      FSCommand("fullscreen", "true") +
      "  push \"entered\"\n  Trace\n"
      "notenter:\n"
      "  push \"step\"\n  GetVariable\n  push \"leave\"\n  StringEquals\n  Not\n  If again\n" +
      FSCommand("fullscreen", "false") +
      "  push \"left\"\n  Trace\n"
      "  Stop\n"
      "  Jump done\n"
      "again:\n"
      "  GotoFrame 0\n  Play\n"
      "done:\n"
      "end\n"
      "showframe\n");
  Process p = StartProjector(s, RecordBuilder().Set(Field::AutoPlay, 1).Bytes(), movie);
  HWND w = p.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(w);
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(w) != FALSE; }));
  const RECT framed = WindowRect(w);
  const LONG framed_style = ::GetWindowLongA(w, GWL_STYLE);
  ASSERT_TRUE(framed_style & WS_CAPTION);  // the all-zero record: a captioned, framed window

  ASSERT_TRUE(SendStep(w, "step=enter"));
  ASSERT_TRUE(log.WaitForTrace("entered")) << log.Text();
  EXPECT_TRUE(WaitUntil([&] { return CoversMonitorFrameless(w); }))
      << "style " << std::hex << ::GetWindowLongA(w, GWL_STYLE) << std::dec << ", rect " << WindowRect(w).left << ","
      << WindowRect(w).top << "," << WindowRect(w).right << "," << WindowRect(w).bottom;

  ASSERT_TRUE(SendStep(w, "step=leave"));
  ASSERT_TRUE(log.WaitForTrace("left")) << log.Text();
  EXPECT_EQ(::GetWindowLongA(w, GWL_STYLE), framed_style);
  EXPECT_TRUE(SameRect(WindowRect(w), framed));
  ::PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.Wait(), 0u);
}

TEST(FullScreen, AlwaysFullScreenStartsInFullScreenAndStaysThere) {
  Scratch s;
  const ControlLog log(s);
  // After a second the movie asks to leave, in both ways, then says so in
  // the next frame.
  const std::vector<uint8_t> movie = runvex::swf::BuildMovie(
      "swf version=8 width=200 height=100 rate=20\n"
      "background #208020\n"
      "showframe 20\n"
      "doaction\n" +
      FSCommand("fullscreen", "false") + FSCommand("exec", "kcommand:nofullscreen") +
      "end\n"
      "showframe\n"
      "doaction\n"
      "  push \"asked to leave\"\n  Trace\n  Stop\n"
      "end\n"
      "showframe\n");
  const std::vector<uint8_t> record = RecordBuilder().Set(Field::AutoPlay, 1).Set(Field::AlwaysFullScreen, 1).Bytes();
  Process p = StartProjector(s, record, movie);
  HWND w = p.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(w);
  EXPECT_TRUE(WaitUntil([&] { return CoversMonitorFrameless(w); }));
  ASSERT_TRUE(log.WaitForTrace("asked to leave")) << log.Text();
  EXPECT_TRUE(CoversMonitorFrameless(w));
  ::PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.Wait(), 0u);
}

// A layered window in full screen shows only the sprite the movie names for
// its bounds: the window moves over the sprite's rectangle on the screen,
// 2 pixels larger on every side.
TEST(FullScreen, ALayeredWindowShowsOnlyTheSpriteTheMovieNames) {
  Scratch s;
  const ControlLog log(s);
  // The 400 x 300 stage shown whole on a 1024 x 768 screen is scaled by 2.56;
  // the sprite's bounds (25, 50) - (150, 175) become (64, 128) - (384, 448).
  const std::vector<uint8_t> movie = runvex::swf::BuildMovie(
      "swf version=8 width=400 height=300 rate=20\n"
      "background #2040a0\n"
      "shape 1\n  fill #00c000\n  rect 25 50 125 125\nend\n"
      "place 1 depth=1\n"
      "doaction\n" +
      FSCommand("fas.event.spritebound", "bounds,b") + FSCommand("fullscreen", "true") +
      "  Stop\n"
      "end\n"
      "showframe\n"
      "label bounds\n"
      "doaction\n"
      "  push \"b.xMin\", 25\n  SetVariable\n  push \"b.xMax\", 150\n  SetVariable\n"
      "  push \"b.yMin\", 50\n  SetVariable\n  push \"b.yMax\", 175\n  SetVariable\n"
      "  push \"bounds asked\"\n  Trace\n"
      "end\n"
      "showframe\n");
  const std::vector<uint8_t> record =
      RecordBuilder().Set(Field::AutoPlay, 1).Set(Field::LayeredTransparency, 1).Bytes();
  Process p = StartProjector(s, record, movie);
  HWND w = p.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(w);
  ASSERT_TRUE(log.WaitForTrace("bounds asked")) << log.Text();
  const RECT screen = MonitorOf(w);
  ASSERT_EQ(screen.right - screen.left, 1024);
  ASSERT_EQ(screen.bottom - screen.top, 768);
  const RECT sprite{screen.left + 62, screen.top + 126, screen.left + 386, screen.top + 450};
  EXPECT_TRUE(WaitUntil([&] { return SameRect(WindowRect(w), sprite); }))
      << WindowRect(w).left << "," << WindowRect(w).top << "," << WindowRect(w).right << "," << WindowRect(w).bottom;
  EXPECT_EQ(::GetWindowLongA(w, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME), 0);
  // The window shows the part of the screen area under it: the sprite's
  // corner where the sprite is, not the stage's corner.
  const POINT corner{sprite.left + 10, sprite.top + 10};
  EXPECT_TRUE(WaitUntil([&] { return NearColour(ScreenPixels().At(corner), RGB(0x00, 0xC0, 0x00)); }))
      << ColourText(ScreenPixels().At(corner));
  ::PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.Wait(), 0u);
}

// Inside a virtual desktop of 1024 x 768 the first run enters full screen
// at 640 x 480 (FullScreenDepth 4), reports the window and the desktop,
// leaves and reports again, enters once more and is killed there. The
// second run of the same program reports the desktop it finds.
TEST(FullScreen, TheDisplaySwitchesToTheAskedModeAndBackAndAKilledRunsModeIsUndone) {
  Scratch s;
  const ControlLog log(s);
  const std::string name = "fullscreen_mode.exe";
  // Whatever happens, no run of it and none of its settings stay behind.
  struct CleanUp {
    std::string name;
    ~CleanUp() {
      KillProcessesNamed(name);
      ::RegDeleteKeyA(HKEY_CURRENT_USER, ("Software\\Pomvale\\K2\\" + name).c_str());
    }
  } clean_up{name};
  const std::vector<uint8_t> movie = runvex::swf::BuildMovie(
      "swf version=8 width=200 height=100 rate=20\n"
      "background #208020\n"
      "doaction\n"
      "  push \"Param1\"\n  GetVariable\n  push \"second\"\n  StringEquals\n  Not\n  If first\n" +
      FSCommand("getdesktoprectangle", "d0,d1,d2,d3,d4") + TraceJoined("second run desktop", {"d3", "d4"}) +
      FSCommand("quit", "") +
      "first:\n"
      "end\n"
      "showframe 3\n"
      "doaction\n" +
      FSCommand("fullscreen", "true") + FSCommand("fas.win.getrect", "a1,a2,a3,a4") +
      FSCommand("getdesktoprectangle", "d0,d1,d2,d3,d4") + TraceJoined("in", {"a1", "a2", "a3", "a4", "d3", "d4"}) +
      FSCommand("fullscreen", "false") + FSCommand("getdesktoprectangle", "d0,d1,d2,d3,d4") +
      TraceJoined("out", {"d3", "d4"}) + FSCommand("fullscreen", "true") +
      "  push \"switched again\"\n  Trace\n  Stop\n"
      "end\n"
      "showframe\n");
  const fs::path exe = s / name;
  WriteProjector(exe, RecordBuilder().Set(Field::AutoPlay, 1).Set(Field::FullScreenDepth, 4).Bytes(), movie);
  std::ofstream(s / "runs.bat") << "@echo off\r\n"
                                << "\"" << exe.string() << "\" first\r\n"
                                << "\"" << exe.string() << "\" second\r\n";
  Process desktop = Process::Start("C:\\windows\\explorer.exe",
                                   "/desktop=runvex_fullscreen,1024x768 cmd /c \"" + (s / "runs.bat").string() + "\"",
                                   s.dir());
  ASSERT_TRUE(log.WaitForTrace("switched again")) << log.Text();
  KillProcessesNamed(name);
  ASSERT_TRUE(log.WaitForTrace("second run desktop 1024 768")) << log.Text();
  EXPECT_TRUE(desktop.Wait(60s).has_value());
  const std::string text = log.Text();
  EXPECT_TRUE(log.Traced("in 0 0 640 480 640 480")) << text;
  EXPECT_TRUE(log.Traced("out 1024 768")) << text;
}
