// The FSCommand dispatcher against a host that records its calls. Most cases
// are one table: command, argument text and control version in, the host
// calls out, in order. State that carries over between commands has tests
// of its own.
#include <gtest/gtest.h>

#include "commands/command_dispatcher.h"
#include "recording_command_host.h"

using namespace runvex;
using namespace runvex::commands;
using runvex::commands::testing::RecordingCommandHost;

namespace {

// Control versions as the host reports them, with the major number in the high 16 bits. The tables
// show escapes decoded for 8 but not for 5.
constexpr int32_t kVersion8 = 0x00080000;
constexpr int32_t kVersion5 = 0x00050000;

// One row: the FSCommand's name and text, the control version, and every call the recording host
// must log, in order.
struct Case {
  const char* command;
  const char* args;
  int32_t version;
  std::vector<std::string> calls;
};

// A dispatcher lives for a single command, so only the host carries state between calls. The code
// page is static so that it outlives each dispatcher. The result is the host's whole log so far.
std::vector<std::string> Dispatch(RecordingCommandHost& host, std::string_view command, std::string_view args) {
  static const base::Latin1CodePage cp;
  CommandDispatcher dispatcher(host, cp);
  dispatcher.Dispatch(command, args);
  return host.calls;
}

// Every row gets a fresh host holding three movie variables. prepare runs after they are set, so
// it can change any default.
void RunTable(const std::vector<Case>& cases, const std::function<void(RecordingCommandHost&)>& prepare = {}) {
  for (const Case& c : cases) {
    RecordingCommandHost host;
    host.version = c.version;
    // px holds "12px", which the window rows read as 12 from its leading digits.
    host.variables = {{"x", "10"}, {"y", "20"}, {"px", "12px"}};
    if (prepare) prepare(host);
    // The command and its text are streamed so that a failing row names itself.
    EXPECT_EQ(Dispatch(host, c.command, c.args), c.calls) << c.command << " | " << c.args;
  }
}

}  // namespace

TEST(CommandDispatcher, PrefixesLaunchingAndTheTwoTables) {
  // In these rows "reply 1" appears only with the k: and kcommand: prefixes, never with kw: or
  // kcommandw:. SetXY with "x,Y" reads x as 10 and the unknown Y as 0, which gives bounds
  // 10,0,410,300 for the 400 x 300 window.
  RunTable({
      // Prefixes and names compare case-insensitively; "quit" is in both tables.
      {"Exec", "KCOMMAND:Quit", kVersion8, {"reply 1", "close", "close"}},
      {" EXEC\t", "kcommandw:quit", kVersion8, {"close", "close"}},
      {"exec", "kw:setup", kVersion8, {"setup", "setup"}},
      {"exec", "k:minimize", kVersion8, {"reply 1", "post minimize", "post minimize"}},
      // "do" reaches only the prefixed table.
      {"do", "kcommand:setcaption:Title", kVersion8, {"reply 1", "caption Title"}},
      {"do", "kcommand:moveplayerto:1,2", kVersion8, {"reply 1"}},
      {"do", "notepad.exe", kVersion8, {}},
      // A prefix on any other command is no prefix.
      {"setup", "kcommand:quit", kVersion8, {"setup"}},
      // Launching: the text unchanged; newer controls decode escapes first.
      {"exec", "notepad.exe readme.txt", kVersion8, {"launch notepad.exe readme.txt"}},
      {"exec", "notepad_2Eexe", kVersion8, {"launch notepad.exe"}},
      {"exec", "notepad_2Eexe", kVersion5, {"launch notepad_2Eexe"}},
      {"exec", "kcommand_3Aquit", kVersion8, {"reply 1", "close", "close"}},
      {"exec", "kcommand_3Aquit", kVersion5, {"launch kcommand_3Aquit"}},
      {"exec", "my_file.exe", kVersion8, {"launch my_file.exe"}},  // undecodable: launched unchanged
      {"exec", "kcommand:notepad_2Eexe", kVersion8, {"reply 1"}},  // prefixed texts are not decoded
      // "exec" splits the prefixed command at its first ':' from position 2.
      {"exec", "kcommand:moveplayerto:100,50", kVersion8, {"reply 1", "internal paint"}},
      {"exec", "kcommand:FAS.WIN.SetXY:x,Y", kVersion8, {"reply 1", "get x", "get Y", "bounds 10,0,410,300", "rebuild buffers"}},
      {"exec", "kcommand::quit", kVersion8, {"reply 1"}},
      {"exec", "kcommand:fullscreen,1024,768", kVersion8,
       {"reply 1", "FullScreenDepth=-1", "FullScreenWidth=1024", "FullScreenHeight=768", "FullScreenModeDepth=0",
        "full screen on"}},
      {"exec", "kcommand:fullscreen", kVersion8,
       {"reply 1", "get kcommand:fullscreen", "get kcommand:fullscreen", "full screen on"}},
      {"exec", "kcommand:nofullscreen", kVersion8, {"reply 1", "full screen off"}},
      // "rizazezo" reaches parts 2 and 3 only.
      {"rizazezo", "fas.win.setxy 10,20", kVersion8, {"bounds 10,20,410,320", "rebuild buffers"}},
      {"rizazezo", "FAS.WIN.HIDE now", kVersion8, {"hide"}},
      {"rizazezo", "fas.win.hide", kVersion8, {}},
      {"rizazezo", "setmovement bouncing,3", kVersion8, {}},
      {"rizazezo", "addmenuitems a", kVersion8, {}},
      {"rizazezo", "exec notepad.exe", kVersion8, {}},
      {"rizazezo", "rizazezo quit", kVersion8, {}},
      // "allowscale" reads the FSCommand's own text.
      {"allowscale", " FALSE ", kVersion8, {"scale noScale"}},
      {"allowscale", "true", kVersion8, {"scale showAll"}},
      {"exec", "kcommand:allowscale:false", kVersion8, {"reply 1"}},
      {"rizazezo", "allowscale false", kVersion8, {}},
      {"unknowncommand", "x", kVersion8, {}},
  });
}

TEST(CommandDispatcher, PrefixedCommands) {
  // messagebeep needs a number, so "x" gets only the reply. wocloseenabled takes true or false in
  // any case and ignores anything else. writevars and readvars are answered but call nothing.
  RunTable({
      {"exec", "k:messagebeep:48", kVersion8, {"reply 1", "beep 48"}},
      {"exec", "k:messagebeep:x", kVersion8, {"reply 1"}},
      {"exec", "k:deletevirtualfile:Save.TXT", kVersion8, {"reply 1", "delete file Save.TXT"}},
      {"exec", "k:setcaption:", kVersion8, {"reply 1", "caption "}},
      {"exec", "k:DisablePredefinedMovement", kVersion8, {"reply 1", "MovementDisabled=1"}},
      {"exec", "k:enablepredefinedmovement", kVersion8, {"reply 1", "MovementDisabled=0"}},
      {"exec", "k:getfocus:hasFocus,other", kVersion8, {"reply 1", "set hasFocus=1"}},
      {"exec", "k:setfocus", kVersion8, {"reply 1", "foreground"}},
      {"exec", "k:wocloseenabled:FALSE", kVersion8, {"reply 1", "CloseEnabled=0", "close item disabled"}},
      {"exec", "k:wocloseenabled:true", kVersion8, {"reply 1", "CloseEnabled=1", "close item enabled"}},
      {"exec", "k:wocloseenabled:maybe", kVersion8, {"reply 1"}},
      {"exec", "k:writevars:a=1", kVersion8, {"reply 1"}},
      {"exec", "k:readvars:x.txt", kVersion8, {"reply 1"}},
      {"exec", "k:quitnow", kVersion8, {"reply 1"}},  // "quit" must match exactly
  });
}

TEST(CommandDispatcher, WindowCommandsAndQueries) {
  // The recording host's window is 100,50,500,350 and its screen is 1024 x 768. setxy keeps the
  // 400 x 300 size and setwh keeps the left-top corner. right,bottom gives 1024-400=624 and
  // 768-300=468, and middle gives 312 and 234. " top" with its leading space is not recognised, so
  // the top stays 50. "$10" reads as 16. Only setrect skips the buffer rebuild.
  RunTable({
      {"fas.win.setxy", "x,y", kVersion8, {"get x", "get y", "bounds 10,20,410,320", "rebuild buffers"}},
      {"zurozudo.setpos", "nobody,5", kVersion8, {"get nobody", "bounds 0,5,400,305", "rebuild buffers"}},
      {"zurozudo.setpos", "px,$10", kVersion8, {"get px", "bounds 12,16,412,316", "rebuild buffers"}},
      {"fas.win.setwh", "200,100", kVersion8, {"bounds 100,50,300,150", "rebuild buffers"}},
      {"zurozudo.setrect", "1,2,3,4", kVersion8, {"bounds 1,2,3,4"}},
      {"fas.win.pos", "right,bottom", kVersion8, {"bounds 624,468,1024,768", "rebuild buffers"}},
      {"zurozudo.windowpos", " MIDDLE,middle ", kVersion8, {"bounds 312,234,712,534", "rebuild buffers"}},
      {"fas.win.pos", "left, top", kVersion8, {"bounds 0,50,400,350", "rebuild buffers"}},
      {"fas.win.getrect", "l,t,r,b", kVersion8, {"set l=100", "set r=500", "set t=50", "set b=350"}},
      {"zurozudo.getpos", "px,py", kVersion8, {"set px=100", "set py=50"}},
      {"zurozudo.getsize", "w,h", kVersion8, {"set w=400", "set h=300"}},
      {"zurozudo.getcursorpos", "cx,cy", kVersion8, {"set cx=7", "set cy=9"}},
      {"zurozudo.getmousebuttons", "lb,rb", kVersion8, {"set lb=up", "set rb=down"}},
      {"getdesktoprectangle", "done", kVersion8, {"set done=0", "set done=1024", "set done=0", "set done=768", "set done=1"}},
      {"getworkarea", "ok,l,t,r,b", kVersion8, {"set l=0", "set r=1024", "set t=0", "set b=728", "set ok=1"}},
      {"getplayerrectangle", "ok,l,t,r,b", kVersion8, {"set l=100", "set r=500", "set t=50", "set b=350", "set ok=1"}},
      // Before any "getnrwindows" the list is empty.
      {"getwindowrectangle", "ok,1,l,t,r,b", kVersion8, {"set ok=0"}},
      {"fas.win.clicktomove", " True", kVersion8, {"DragWindow=1"}},
      {"dragwindow", "false", kVersion8, {"DragWindow=0"}},
      {"zurozudo.dragwindow", "yes", kVersion8, {}},
      {"fas.win.ontop", "TRUE", kVersion8, {"topmost on"}},
      {"zurozudo.stayontop", "false", kVersion8, {"topmost off"}},
      {"fas.win.show", "", kVersion8, {"show"}},
      {"zurozudo.hide", "", kVersion8, {"hide"}},
      {"fas.event.spritebound", "_root.box.getBounds,7", kVersion8,
       {"BoundsTarget=_root.box", "BoundsFunction=getBounds", "BoundsArgument=7"}},
      {"zurozudo.setboundsfunction", "bounds", kVersion8,
       {"BoundsTarget=", "BoundsFunction=bounds", "BoundsArgument=bounds"}},
      {"moveplayerby", "-100,x", kVersion8, {"get x", "internal paint"}},
  });
}

TEST(CommandDispatcher, MovementMenusAndOtherCommands) {
  // A bouncing speed that is not a number falls back to 5. balloon fills missing elements by
  // repeating the last, so "Hi" is both text and title. A one-character key reads as its character
  // code ("A" is 65, "\xE9" is 233), a longer key as a decimal, and "F1" as neither. A zero width
  // changes no full-screen mode.
  RunTable({
      {"setmovement", "Follow_The Mouse Cursor,3", kVersion8, {"Movement=4", "FollowSpeed=3"}},
      {"setmovement", "bouncing,x", kVersion8, {"Movement=3", "BounceSpeed=5", "BounceStepX=5", "BounceStepY=5"}},
      {"setmovement", "On Top Of Other Windows,2", kVersion8, {"Movement=2", "OnTopBounce=2"}},
      {"setmovement", "THROWING", kVersion8, {"Movement=5"}},
      {"setmovement", "flying,3", kVersion8, {}},
      {"getmovement", "name,param", kVersion8, {"set name=none", "set param=0"}},
      {"addmenuitems", " One , Two ,Three", kVersion8, {"add item One", "add item Two", "add item Three"}},
      {"addmenuitems", "", kVersion8, {}},
      {"delmenuitems", "One", kVersion8, {"delete item One"}},
      {"checkmenuitems", "a,b", kVersion8, {"check item a", "check item b"}},
      {"uncheckmenuitems", "a", kVersion8, {"uncheck item a"}},
      {"renmenuitem", " Old , New ", kVersion8, {"rename item Old -> New"}},
      {"exec", "kcommand:addmenuitems:a", kVersion8, {"reply 1"}},
      {"togglefullscreen", "", kVersion8, {"full screen on"}},
      {"fullscreen", "false", kVersion8, {"full screen off"}},
      {"fullscreen", " TRUE ", kVersion8, {"full screen on"}},
      {"fullscreen", "", kVersion8, {"full screen on"}},
      {"fullscreen", "0,600", kVersion8, {"full screen on"}},
      {"fullscreen", "640,480,16", kVersion8,
       {"FullScreenDepth=-1", "FullScreenWidth=640", "FullScreenHeight=480", "FullScreenModeDepth=16", "full screen on"}},
      {"quit", "", kVersion8, {"close"}},
      {"restore", "", kVersion8, {"restore"}},
      {"trace", "hello", kVersion8, {}},
      {"joystick1disabled", "", kVersion8, {"Joystick1Disabled=1"}},
      {"joystick2enabled", "", kVersion8, {"Joystick2Disabled=0"}},
      {"balloon", "Hello,Title,WARNING,false", kVersion8, {"balloon Hello|Title|18|10000"}},
      {"balloon", "Hi", kVersion8, {"balloon Hi|Hi|1|10000"}},
      {"balloon", "a,b,none", kVersion8, {"balloon a|b|0|10000"}},
      {"setdragnotification", "dragVar,x", kVersion8, {"DragVariable=dragVar,x"}},
      {"setdragnotificationkey", "A", kVersion8, {"DragKey=65"}},
      {"setdragnotificationkey", "65", kVersion8, {"DragKey=65"}},
      {"setdragnotificationkey", "", kVersion8, {}},
      {"setresizenotificationkey", "F1", kVersion8, {}},
      {"setdocknotificationkey", "\xE9", kVersion8, {"DockKey=233"}},
      {"setmovenotificationkey", "112", kVersion8, {"MoveKey=112"}},
      {"setwidthnotification", "w", kVersion8, {"WidthVariable=w"}},
      {"setheightnotification", "h", kVersion8, {"HeightVariable=h"}},
      {"setdocknotification", "d", kVersion8, {"DockVariable=d"}},
      {"setmovenotificationhorizontal", "mh", kVersion8, {"MoveHorizontalVariable=mh"}},
      {"setmovenotificationvertical", "mv", kVersion8, {"MoveVerticalVariable=mv"}},
      // The key is a value argument here: "A" names a movie variable.
      {"setmenunotification", "A,menuVar", kVersion8, {"get A", "MenuKey=0", "MenuVariable=menuVar"}},
      {"setmenunotification", "113,menuVar", kVersion8, {"MenuKey=113", "MenuVariable=menuVar"}},
  });
}

// The 300 text characters are cut to 255 and the 80 title characters to 63.
TEST(CommandDispatcher, BalloonTextsAreCutToTheirFields) {
  RecordingCommandHost host;
  const std::string text(300, 't'), title(80, 'h');
  Dispatch(host, "balloon", text + "," + title);
  ASSERT_EQ(host.calls.size(), 1u);
  EXPECT_EQ(host.calls[0], "balloon " + std::string(255, 't') + "|" + std::string(63, 'h') + "|1|10000");
}

// The host starts in full screen at 640 x 480, depth 32. A different mode leaves full screen,
// stores the new mode and enters full screen again. The stored mode, with or without its depth of
// 32, changes nothing, and a zero width is ignored.
TEST(CommandDispatcher, FullScreenModeAgainstTheStoredMode) {
  const auto in_full_screen_at_640 = [](RecordingCommandHost& h) {
    h.full_screen = true;
    h.ints[HostInt::kFullScreenWidth] = 640;
    h.ints[HostInt::kFullScreenHeight] = 480;
    h.ints[HostInt::kFullScreenModeDepth] = 32;
  };
  RunTable({
      {"fullscreen", "800,600", kVersion8,
       {"FullScreenDepth=-1", "full screen off", "FullScreenWidth=800", "FullScreenHeight=600", "FullScreenModeDepth=0",
        "full screen on"}},
      {"fullscreen", "640,480", kVersion8, {}},      // same mode, already in full screen
      {"fullscreen", "640,480,32", kVersion8, {}},
      {"fullscreen", "640,480,16", kVersion8,
       {"FullScreenDepth=-1", "full screen off", "FullScreenWidth=640", "FullScreenHeight=480", "FullScreenModeDepth=16",
        "full screen on"}},
      {"fullscreen", "0,600", kVersion8, {}},
      {"togglefullscreen", "", kVersion8, {"full screen off"}},
  }, in_full_screen_at_640);
  // "true" does nothing while the configuration keeps the window in full screen.
  RunTable({{"fullscreen", "true", kVersion8, {}}},
           [](RecordingCommandHost& h) { h.ints[HostInt::kAlwaysFullScreen] = 1; });
}

// Three of the eight windows are counted. Index 2 is the TApplication entry that is 25 pixels high
// (-31975 minus -32000), index 3 is a full-screen Progman entry, and index 0 comes before the
// first entry, so it gives ok=0.
TEST(CommandDispatcher, WindowListFiltersAndIndexes) {
  RecordingCommandHost host;
  host.windows = {
      {true, true, {0, 0, 100, 50}, "Notepad", "a"},
      {false, true, {0, 0, 100, 50}, "Hidden", ""},
      {true, false, {}, "NoRect", ""},
      {true, true, {5, 5, 5, 50}, "Flat", ""},
      {true, true, {-32000, -32000, -31840, -31976}, "TApplication", ""},
      {true, true, {-32000, -32000, -31840, -31975}, "TApplication", ""},
      {true, true, {0, 0, 1024, 768}, "Progman", "Program Manager"},
      {true, true, {0, 0, 1024, 768}, "Progman", "Other"},
  };
  static const base::Latin1CodePage cp;
  CommandDispatcher d(host, cp);
  d.Dispatch("getnrwindows", "done,count");
  d.Dispatch("getwindowrectangle", "ok,2,l,t,r,b");
  d.Dispatch("getwindowrectangle", "ok,3,l,t,r,b");
  d.Dispatch("getwindowrectangle", "ok,0,l,t,r,b");
  // Each rectangle's results arrive as l, r, t, b, then ok.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"set count=3", "set done=1", "set l=-32000", "set r=-31840",
                                                  "set t=-32000", "set b=-31975", "set ok=1", "set l=0", "set r=1024",
                                                  "set t=0", "set b=768", "set ok=1", "set ok=0"}));
  host.calls.clear();
  // A failed enumeration reports done=0, and the later index query finds nothing.
  host.enumeration_ok = false;
  d.Dispatch("getnrwindows", "done,count");
  d.Dispatch("getwindowrectangle", "ok,4,l,t,r,b");  // beyond the list
  EXPECT_EQ(host.calls, (std::vector<std::string>{"set done=0", "set ok=0"}));
}

// Writing stops at the refused r, so t, b and ok are never set.
TEST(CommandDispatcher, ResultsStopAtTheFirstVariableTheControlRefuses) {
  RecordingCommandHost host;
  host.failing_variables = {"r"};
  Dispatch(host, "getplayerrectangle", "ok,l,t,r,b");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"set l=100", "set r=500 (error)"}));
}

// The host starts with on-top 0 and at-bottom 1. The first override saves these two values, and
// StandardBehavior writes them back.
TEST(CommandDispatcher, PlayerBehaviourSavesTheFirstOverride) {
  RecordingCommandHost host;
  host.ints[HostInt::kAlwaysOnTop] = 0;
  host.ints[HostInt::kAlwaysAtBottom] = 1;
  static const base::Latin1CodePage cp;
  CommandDispatcher d(host, cp);
  d.Dispatch("setplayerbehavior", "Always_On Top");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"AlwaysOnTop=1", "AlwaysAtBottom=0", "zorder TOPMOST NOMOVE NOSIZE"}));
  host.calls.clear();
  d.Dispatch("setplayerbehavior", "2");  // already overridden: nothing saved again
  EXPECT_EQ(host.calls, (std::vector<std::string>{"AlwaysOnTop=0", "zorder BOTTOM NOMOVE NOSIZE NOSENDCHANGING",
                                                  "AlwaysAtBottom=1", "zorder BOTTOM NOMOVE NOSIZE NOSENDCHANGING"}));
  host.calls.clear();
  d.Dispatch("setplayerbehavior", "StandardBehavior");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"AlwaysOnTop=0", "AlwaysAtBottom=1", "zorder NOTOPMOST NOMOVE NOSIZE"}));
  EXPECT_FALSE(d.behaviour().active());
  host.calls.clear();
  d.Dispatch("setplayerbehavior", "3");  // not active: only the z-order
  // An unknown behaviour name logs nothing.
  d.Dispatch("setplayerbehavior", "sideways");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"zorder NOTOPMOST NOMOVE NOSIZE"}));
}

// With an opaque window, the two moves give one post and one pending target. 105,55 is the
// window's left-top 100,50 plus 5,5, so the relative move replaced the absolute one and counts
// from the window, not from 30,40.
TEST(CommandDispatcher, ProgrammedMoveKeepsOnePendingMove) {
  RecordingCommandHost host;
  host.ints[HostInt::kOpaqueWindow] = 1;
  static const base::Latin1CodePage cp;
  CommandDispatcher d(host, cp);
  d.Dispatch("exec", "kw:moveplayerto:30,40");
  d.Dispatch("exec", "kw:moveplayerby:5,5");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"post 0x47C"}));
  EXPECT_EQ(PendingMoveTarget(host.move), std::make_pair(105, 55));
  // Ending the move clears the pending target.
  EndProgrammedMove(host.move);
  EXPECT_FALSE(PendingMoveTarget(host.move));
}

TEST(CommandDispatcher, PlugInsSeePrefixedCommandsFirst) {
  RecordingCommandHost host;
  // The hook gets the text after the prefix. Returning true ends the command there; returning
  // false lets the dispatcher run the text as the hook left it, here rewritten to a setCaption.
  host.plug_in_hook = [](std::string& text) {
    if (text == "MyPlug:go") return true;
    if (text == "swap") text = "setCaption:From plug-in";
    return false;
  };
  Dispatch(host, "exec", "kcommand:MyPlug:go");
  Dispatch(host, "exec", "kw:swap");
  Dispatch(host, "quit", "");  // no prefix: no plug-in
  EXPECT_EQ(host.calls, (std::vector<std::string>{"reply 1", "plug-ins MyPlug:go", "plug-ins swap",
                                                  "caption From plug-in", "close"}));
}

TEST(CommandDispatcher, DdeRequestsAreNotLaunched) {
  // The shared block holds the names App and Topic, each after a length byte at 640 and 896. A
  // request naming both is not launched, even in escaped form, while a request for another topic
  // is launched.
  const auto with_block = [](RecordingCommandHost& h) {
    h.shared_block.assign(2524, 0);
    h.shared_block[640] = 3;
    std::copy_n("App", 3, h.shared_block.begin() + 641);
    h.shared_block[896] = 5;
    std::copy_n("Topic", 5, h.shared_block.begin() + 897);
  };
  RunTable({
      {"exec", "dde:App:Topic:file.txt", kVersion8, {}},
      {"exec", "dde_3AApp_3ATopic_3Afile.txt", kVersion8, {}},
      {"exec", "dde:App:Other:file.txt", kVersion8, {"launch dde:App:Other:file.txt"}},
  }, with_block);
  // Without a shared block, the same request is launched.
  RunTable({{"exec", "dde:App:Topic:file.txt", kVersion8, {"launch dde:App:Topic:file.txt"}}});
}

// The root name shortens to HKCU and the key path is upper-cased. A string write closes the key,
// an integer write flushes and closes it, and "4x", which is not an integer, opens the key but
// writes nothing. Reads go to ReadReg.txt: RegFound is value when the value is found, key when
// only the key opened, and nothing when the key did not open; RegValue then falls back to the text
// after '='.
TEST(CommandDispatcher, RegistryCommands) {
  RecordingCommandHost host;
  Dispatch(host, "exec", "kcommand:writereg:HKEY_CURRENT_USER\\Software\\Acme\\Name=Bob");
  Dispatch(host, "exec", "kw:writereg:INT:Software\\Acme\\Count=42");
  Dispatch(host, "exec", "kw:writereg:INT:Software\\Acme\\Bad=4x");
  Dispatch(host, "exec", "k:readreg:Software\\Acme\\Name");
  Dispatch(host, "exec", "k:readreg:INT:Software\\Acme\\Count=7");
  Dispatch(host, "exec", "k:readreg:INT:Software\\Acme\\Missing=7");
  Dispatch(host, "exec", "k:readreg:Software\\Nowhere\\X=default");
  Dispatch(host, "exec", "k:readreg:INT:Software\\Acme\\Name=3");  // a string is no integer value
  EXPECT_EQ(host.calls, (std::vector<std::string>{
                            "reply 1", "reg open HKCU\\SOFTWARE\\ACME", "reg write string Name=Bob", "reg close",
                            "reg open HKCU\\SOFTWARE\\ACME", "reg write integer Count=42", "reg flush and close",
                            "reg open HKCU\\SOFTWARE\\ACME", "reg flush and close",
                            "reply 1", "reg close", "store ReadReg.txt: RegFound=value&RegValue=Bob",
                            "reply 1", "reg close", "store ReadReg.txt: RegFound=value&RegValue=42",
                            "reply 1", "reg close", "store ReadReg.txt: RegFound=key&RegValue=7",
                            "reply 1", "store ReadReg.txt: RegFound=nothing&RegValue=default",
                            "reply 1", "reg close", "store ReadReg.txt: RegFound=key&RegValue=3"}));
}

TEST(CommandDispatcher, RegistryWriteToAKeyThatDoesNotOpenWritesNothing) {
  RecordingCommandHost host;
  host.registry.read_only_keys = {"HKLM\\SOFTWARE\\ACME"};
  // The failed open is the only call logged.
  Dispatch(host, "exec", "kw:writereg:HKEY_LOCAL_MACHINE\\Software\\Acme\\X=1");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"reg open HKLM\\SOFTWARE\\ACME failed"}));
}

// OnFSCommand takes UTF-16 texts and narrows them through the code page: é becomes 0xE9, and €,
// which has no Latin-1 form, becomes '?'.
TEST(CommandDispatcher, WideEventTextsGoThroughTheCodePage) {
  RecordingCommandHost host;
  static const base::Latin1CodePage cp;
  CommandDispatcher d(host, cp);
  d.OnFSCommand(u"EXEC", u"kcommand:setcaption:Caf\u00E9 \u20AC");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"reply 1", "caption Caf\xE9 ?"}));
}
