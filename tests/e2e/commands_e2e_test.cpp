// The movie drives the engine through FSCommands: registry values written and
// read back through "ReadReg.txt", window placement and queries, captions,
// launching programs, and the ways a movie ends the program.
#include <gtest/gtest.h>

#include <fstream>

#include "harness_win.h"
#include "tools/swfmake/movie_builder.h"

using namespace runvex::e2e;

namespace {

// An action line that sends one FSCommand.
std::string FSCommand(const std::string& command, const std::string& args) {
  return "  push \"FSCommand:" + command + "\", \"" + args + "\"\n  GetURL2\n";
}

std::string TraceVariable(const std::string& name) { return "  push \"" + name + "\"\n  GetVariable\n  Trace\n"; }

std::vector<uint8_t> Record() { return RecordBuilder().Set(Field::AutoPlay, 1).Bytes(); }

}  // namespace

TEST(MovieCommands, RegistryRoundTripWindowPlacementQueriesAndCaption) {
  Scratch s;
  const std::string key = "Software\\\\RunvexE2E" + std::to_string(::GetCurrentProcessId());
  const std::vector<uint8_t> movie = runvex::swf::BuildMovie(
      "swf version=8 width=200 height=100 rate=20\n"
      "doaction\n" +
      FSCommand("exec", "kcommandw:writereg:" + key + "\\\\Name=Bob") +
      FSCommand("exec", "kcommandw:readreg:" + key + "\\\\Name=none") +
      FSCommand("exec", "kcommandw:readreg:" + key + "\\\\Missing=fallback") +
      "  push \"ReadReg.txt\", \"\"\n  GetURL2 variables\n"
      "end\n"
      "showframe\n"
      "showframe\n"
      "doaction\n" +  // the window is shown and placed by now
      FSCommand("fas.win.setxy", "10,20") + FSCommand("fas.win.getxy", "gx,gy") +
      FSCommand("fas.win.getwh", "gw,gh") + FSCommand("fas.win.getrect", "rl,rt,rr,rb") + FSCommand("getdesktoprectangle", "dd,dl,dt,dr,db") +
      FSCommand("getnrwindows", "nd,nn") + FSCommand("getwindowrectangle", "wd,1,wl,wt,wr,wb") +
      FSCommand("getwindowrectangle", "zd,0,zl,zt,zr,zb") +
      FSCommand("exec", "kcommand:setcaption:Caption from the movie") +
      FSCommand("exec", "kcommand:wocloseenabled:false") +
      FSCommand("rizazezo", "fas.win.setxy 30,40") + FSCommand("rizazezo", "fas.win.hide") +
      "end\n"
      "showframe\n"
      "showframe\n"
      "doaction\n" +
      TraceVariable("RegFound") + TraceVariable("RegValue") + TraceVariable("gx") + TraceVariable("gy") +
      TraceVariable("gw") + TraceVariable("rr") + TraceVariable("dd") + TraceVariable("dr") + TraceVariable("nd") + TraceVariable("wd") +
      TraceVariable("zd") +
      "  push \"end of the report\"\n  Trace\n"
      "  Stop\n"
      "end\n"
      "showframe\n");
  const ControlLog run(s);
  Process p = StartProjector(s, Record(), movie);
  HWND w = p.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(w);
  ASSERT_TRUE(run.WaitForTrace("end of the report")) << run.Text();
  const std::string text = run.Text();
  // The second read (a missing value) replaced the first "ReadReg.txt".
  EXPECT_TRUE(run.Traced("key")) << text;
  EXPECT_TRUE(run.Traced("fallback")) << text;
  EXPECT_TRUE(run.Traced("10")) << text;
  EXPECT_TRUE(run.Traced("20")) << text;
  EXPECT_TRUE(run.Traced(std::to_string(WindowRect(w).right - WindowRect(w).left))) << text;  // getwh in pixels
  EXPECT_TRUE(run.Traced(std::to_string(::GetSystemMetrics(SM_CXSCREEN)))) << text;  // the monitor's right edge
  EXPECT_TRUE(run.Traced(std::to_string(10 + WindowRect(w).right - WindowRect(w).left))) << text;  // getrect's right
  EXPECT_TRUE(run.Traced("1")) << text;
  EXPECT_TRUE(run.Traced("0")) << text;  // window index 0 is no window
  // The value really is in the registry, and the window followed the commands.
  char value[32] = {};
  DWORD size = sizeof value;
  const std::string reg_key = "Software\\RunvexE2E" + std::to_string(::GetCurrentProcessId());
  EXPECT_EQ(::RegGetValueA(HKEY_CURRENT_USER, reg_key.c_str(), "Name", RRF_RT_REG_SZ, nullptr, value, &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(value, "Bob");
  ::RegDeleteKeyA(HKEY_CURRENT_USER, reg_key.c_str());
  EXPECT_EQ(WindowText(w), "Caption from the movie");
  EXPECT_EQ(WindowRect(w).left, 30);
  EXPECT_EQ(WindowRect(w).top, 40);
  EXPECT_TRUE(::IsWindowVisible(w));  // "rizazezo" without a blank does nothing
  // (Wine keeps menus inside their process, so the greyed Close item of
  // "wocloseenabled:false" is checked by the host's own tests; here the
  // command only has to leave the program running.)
  ::PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.Wait(), 0u);
}

TEST(MovieCommands, ExecLaunchesAProgramAndDoDoesNot) {
  Scratch s;
  const std::string marker = (s / "launched.txt").string();
  const std::string not_marker = (s / "not-launched.txt").string();
  auto escaped = [](std::string t) {
    std::string out;
    for (char c : t) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return out;
  };
  // "do" comes first: the engine starts a program before it handles the next
  // command, so a program the "do" started would be running before the same
  // kind of program of the later "exec"; that one's file is the sign to look.
  const std::vector<uint8_t> movie = runvex::swf::BuildMovie(
      "swf version=8 width=200 height=100 rate=20\n"
      "doaction\n" +
      FSCommand("do", escaped("cmd /c echo launched>" + not_marker)) +
      FSCommand("exec", escaped("cmd /c echo launched>" + marker)) + "end\nshowframe\n");
  Process p = StartProjector(s, Record(), movie);
  HWND w = p.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(w);
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(marker); }));
  EXPECT_FALSE(fs::exists(not_marker));
  ::PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.Wait(), 0u);
}

TEST(MovieCommands, QuitThroughBothTablesAndTheEscapedFormNeedsVersionSix) {
  struct Case {
    const char* name;
    const char* control_version;
    int movie_version;
    const char* command;
    const char* args;
    bool ends;
  };
  const Case cases[] = {
      {"prefixed", "8,0,0,0", 8, "exec", "KCOMMAND:Quit", true},
      {"general", "8,0,0,0", 8, "quit", "", true},
      {"escaped6", "6,0,0,0", 6, "exec", "kcommand_3Aquit", true},
      {"escaped5", "5,0,0,0", 5, "exec", "kcommand_3Aquit", false},  // launched as a program name instead
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch s;
    const ScopedEnv version("RUNVEX_STANDIN_FLASH_VERSION", c.control_version);
    // The frame after the command traces; a quit command would have ended
    // the program before that frame.
    const std::vector<uint8_t> movie = runvex::swf::BuildMovie(
        "swf version=" + std::to_string(c.movie_version) + " width=200 height=100 rate=20\n"
        "doaction\n" + FSCommand(c.command, c.args) + "end\nshowframe\n"
        "doaction\n  push \"next frame\"\n  Trace\n  Stop\nend\nshowframe\n");
    const ControlLog run(s);
    Process p = StartProjector(s, Record(), movie);
    if (c.ends) {
      EXPECT_EQ(p.Wait(30s), 0u);
    } else {
      ASSERT_TRUE(run.WaitForTrace("next frame")) << run.Text();
      EXPECT_TRUE(p.Running());
      HWND w = p.WaitForWindow(ids::kMainWindowClass);
      ASSERT_TRUE(w);
      ::PostMessageA(w, WM_CLOSE, 0, 0);
      EXPECT_EQ(p.Wait(), 0u);
    }
  }
}
