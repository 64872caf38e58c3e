// Movies played by the stand-in control through its COM interfaces: frames
// stepped by the "ATL:" window's timer, FSCommand events, variables shared
// with the host, variable files read through the control's own file calls,
// sounds, and malformed movies that must load without harm.
#include "standin_test_host.h"

using namespace standin_test;

namespace {

// Frame 1 sends the FSCommand "started"; frame 2, labelled "second", sends "ask", copies the
// variable answer into copy, sends "copied" with that copy and stops, so the third frame is never
// shown by the timer.
const char* const kCounter = R"(
  swf version=8 width=200 height=100 rate=50
  doaction
    push "FSCommand:started", "yes"
    GetURL2
  end
  showframe
  label second
  doaction
    push "FSCommand:ask", "question"
    GetURL2
    push "copy", "answer"
    GetVariable
    SetVariable
    push "FSCommand:copied", "copy"
    GetVariable
    GetURL2
    stop
  end
  showframe
  showframe
)";

// The directory of the running program with its trailing backslash; with no backslash in the path,
// npos + 1 wraps to 0 and the result is empty.
std::string HostFolder() {
  char path[MAX_PATH];
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p = path;
  return p.substr(0, p.find_last_of('\\') + 1);
}

}  // namespace

TEST(StandinMovie, FramesFsCommandsAndVariablesSetDuringTheEvent) {
  Control c;
  ASSERT_EQ(c.created, S_OK);
  // The handler runs inside the "ask" event, so the variable it sets is already there when the
  // same frame's actions go on to read answer.
  c.sink.handler = [&](const std::wstring& command, const std::wstring&) {
    if (command == L"ask") EXPECT_EQ(c.SetVariable(L"answer", L"forty-two"), S_OK);
  };
  ASSERT_EQ(c.Load(Movie(kCounter)), S_OK);
  EXPECT_EQ(c.Number(L"TotalFrames"), 3);
  // Frame numbers start at 0, and nothing has run before the first tick.
  EXPECT_EQ(c.Number(L"CurrentFrame"), 0);
  EXPECT_TRUE(c.sink.commands.empty());  // frame 1's actions wait for the first tick
  ASSERT_NE(Control::TimerWindow(), nullptr);
  Control::Tick();
  ASSERT_EQ(c.sink.commands.size(), 1u);
  EXPECT_EQ(c.sink.commands[0], (std::pair<std::wstring, std::wstring>{L"started", L"yes"}));
  // The second tick runs frame 2, whose actions send "ask" and "copied", giving three commands in
  // all: started, ask, copied.
  Control::Tick();
  EXPECT_EQ(c.Number(L"CurrentFrame"), 1);
  ASSERT_EQ(c.sink.commands.size(), 3u);
  EXPECT_EQ(c.sink.commands[2], (std::pair<std::wstring, std::wstring>{L"copied", L"forty-two"}));
  EXPECT_EQ(c.Get(125).boolVal, VARIANT_FALSE);  // the frame stopped the movie
  // The movie is stopped, so a further tick leaves the frame where it was.
  Control::Tick();
  EXPECT_EQ(c.Number(L"CurrentFrame"), 1);

  EXPECT_EQ(c.GetVariable(L"copy"), L"forty-two");
  // The same variable must be reachable by its bare name and by a _root path.
  EXPECT_EQ(c.GetVariable(L"_root.copy"), L"forty-two");
  // The helper turns a failed GetVariable into "<error>".
  EXPECT_EQ(c.GetVariable(L"never set"), L"<error>");
  // The slash-colon path form must address the same variable as the bare name, and non-ASCII
  // characters must survive the round trip.
  EXPECT_EQ(c.SetVariable(L"/:greeting", L"gr\u00fc\u00df dich"), S_OK);
  EXPECT_EQ(c.GetVariable(L"greeting"), L"gr\u00fc\u00df dich");

  // Rewind goes to frame 0, Forward then moves one frame ahead and Back one frame back.
  EXPECT_EQ(c.Call(L"Rewind"), S_OK);
  EXPECT_EQ(c.Number(L"CurrentFrame"), 0);
  EXPECT_EQ(c.Call(L"Forward"), S_OK);
  EXPECT_EQ(c.Number(L"CurrentFrame"), 1);
  EXPECT_EQ(c.Call(L"Back"), S_OK);
  EXPECT_EQ(c.Number(L"CurrentFrame"), 0);
  EXPECT_EQ(c.Call(L"TCallLabel", {Text(L"/"), Text(L"second")}), S_OK);
  EXPECT_EQ(c.Number(L"CurrentFrame"), 0);  // called, not visited
  // A label that does not exist makes the call fail.
  EXPECT_EQ(c.Call(L"TCallLabel", {Text(L"/"), Text(L"nowhere")}), E_FAIL);
  EXPECT_EQ(c.Call(L"Play"), S_OK);
  EXPECT_EQ(c.Get(125).boolVal, VARIANT_TRUE);

  const auto fs = c.Log("fscommand");
  ASSERT_GE(fs.size(), 3u);
  EXPECT_EQ(fs[0]["command"], "started");
  const auto sets = c.Log("set_variable");
  ASSERT_FALSE(sets.empty());
  EXPECT_EQ(sets[0]["name"], "answer");
  EXPECT_EQ(sets[0]["value"], "forty-two");
  const auto gets = c.Log("get_variable");
  // A lookup that failed must still be logged, with found set to false.
  EXPECT_TRUE(std::any_of(gets.begin(), gets.end(), [](const nlohmann::json& g) {
    return g["name"] == "never set" && g["found"] == false;
  }));
}

TEST(StandinMovie, TheFrameTimerRunsOnTheAtlWindowAndCanBeRetimed) {
  Control c;
  // At one frame per second the frame timer alone would need about two seconds to reach frame 2.
  ASSERT_EQ(c.Load(Movie("swf rate=1\nshowframe\nshowframe\nshowframe\nshowframe")), S_OK);
  const HWND timer = Control::TimerWindow();
  ASSERT_NE(timer, nullptr);
  // The timer window must be a hidden top-level window, not a child of any host window.
  EXPECT_FALSE(::IsWindowVisible(timer));
  EXPECT_EQ(::GetParent(timer), nullptr);
  // One frame per second; the host re-times timer 1 as the engine does.
  ::SetTimer(timer, 1, 20, nullptr);
  // The loop pumps messages so that WM_TIMER reaches the window every 20 ms once timer 1 has been
  // re-timed, and it gives up after two seconds.
  const DWORD until = ::GetTickCount() + 2000;
  while (c.Number(L"CurrentFrame") < 2 && ::GetTickCount() < until) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    ::Sleep(5);
  }
  EXPECT_GE(c.Number(L"CurrentFrame"), 2);
}

TEST(StandinMovie, VariablesFilesAreReadThroughTheFileFunctionsAndUrlMonikers) {
  // The process id in the file name keeps parallel runs apart.
  const std::string name = "standin-vars-" + std::to_string(::GetCurrentProcessId()) + ".txt";
  const std::string path = HostFolder() + name;
  {
    std::ofstream out(path, std::ios::binary);
    // The file holds 34 bytes: percent-escaped UTF-8 and '+' for a space, which must come back
    // decoded as the values checked below.
    out << "city=Z%C3%BCrich&count=12&note=a+b";
  }
  // The same file once more as a file: URL.
  std::string url = "file:///" + path;
  for (char& ch : url)
    if (ch == '\\') ch = '/';
  Control c;
  // The first request names a file relative to the program's folder, the second a file that does
  // not exist; both are made in one frame, before stop.
  ASSERT_EQ(c.Load(Movie(R"(
    swf version=8
    doaction
      push ")" + name + R"(", "_level0"
      GetURL2 128
      push "no-such-file.txt", "_level0"
      GetURL2 128
      stop
    end
    showframe
  )")), S_OK);
  Control::Tick();
  EXPECT_EQ(c.GetVariable(L"city"), L"<error>");  // not before the next tick
  // The second tick delivers what the first tick's actions asked for.
  Control::Tick();
  EXPECT_EQ(c.GetVariable(L"city"), L"Z\u00fcrich");
  EXPECT_EQ(c.GetVariable(L"count"), L"12");
  // The '+' in the file must come back as a space.
  EXPECT_EQ(c.GetVariable(L"note"), L"a b");

  const auto found = c.Log("file_find");
  // Both requests look for their file; only the one that exists is found, opened and read.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]["name"], path);  // relative names start in the host program's folder
  EXPECT_EQ(found[0]["found"], true);
  EXPECT_EQ(found[1]["found"], false);
  const auto reads = c.Log("file_read");
  ASSERT_EQ(reads.size(), 1u);
  // All 34 bytes of the file in one read.
  EXPECT_EQ(reads[0]["bytes"], 34);
  EXPECT_EQ(c.Log("file_open").size(), 1u);

  // The same file is asked for again through its file: URL, read through URL binding this time
  // rather than the file calls.
  ASSERT_EQ(c.Load(Movie("doaction\n push \"" + url + "\", \"_root\"\n GetURL2 192\n stop\nend\nshowframe")), S_OK);
  // One tick runs the actions and the next delivers the data.
  Control::Tick(2);
  const auto binds = c.Log("url_bind");
  ASSERT_EQ(binds.size(), 1u);
  EXPECT_EQ(binds[0]["ok"], true);
  EXPECT_EQ(binds[0]["bytes"], 34);
  ::DeleteFileA(path.c_str());
}

TEST(StandinMovie, SoundsAreWrittenToTheWaveOutput) {
  Control c;
  ASSERT_EQ(c.Load(Movie(R"(
    sound 1 tone ms=50 rate=11025 bits=16 channels=1
    startsound 1
    showframe
  )")), S_OK);
  const auto writes = c.Log("sound_write");
  const auto opens = c.Log("sound_open");
  // Only one of the two is logged; the byte checks apply only when a write was logged.
  ASSERT_EQ(writes.size() + opens.size(), 1u);
  if (!writes.empty()) {
    // 50 ms at 11025 Hz gives 551.25 samples; at 2 bytes each that is about 1102 bytes, above the
    // 1000 checked.
    EXPECT_GT(writes[0]["bytes"].get<int>(), 1000);  // about 551 samples of 16 bits
    EXPECT_EQ(writes[0]["result"], 0);
  }
}

TEST(StandinMovie, MalformedMoviesLoadWithoutHarm) {
  struct Case {
    const char* name;
    std::vector<uint8_t> movie;
    HRESULT load;
    // This default matches the header that Control::Load writes unless it is told otherwise.
    uint32_t magic = 0x55665566;
    // -1 makes the header announce the real size of the movie.
    int64_t length = -1;
  } cases[] = {
      {"truncated tags", Movie("shape 1\n fill #ff0000\n rect 0 0 9 9\nend\nplace 1 depth=1\nshowframe\nswf truncate=40"),
       S_OK},
      {"tag length past the end", Movie("showframe\ntag 12 0700 length=5000\nnoend"), S_OK},
      {"action length past the tag", Movie("doaction\n action 0x96 length=300 00 41\nend\nshowframe"), S_OK},
      {"bad compressed stream", [] {
         auto m = Movie("swf compress=zlib\nshowframe\nshowframe");
         // Every byte from offset 10 on is flipped with 0xA5; the first ten are kept, so only the
         // compressed data is garbled.
         for (size_t i = 10; i < m.size(); ++i) m[i] ^= 0xA5;
         return m;
       }(),
       S_OK},
      {"not a movie", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, E_FAIL},
      {"empty", {}, E_FAIL},
      {"wrong stream header", Movie("showframe"), E_FAIL, 0x12345678},
      {"stream shorter than announced", Movie("showframe\nshowframe"), S_OK, 0x55665566, 5000},
      {"absurd announced length", Movie("showframe"), E_FAIL, 0x55665566, 0xFFFFFFF0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Control c;
    const HRESULT hr = c.Load(k.movie, k.magic, k.length);
    if (std::string(k.name) == "bad compressed stream") {
      // A garbled stream may be accepted or refused; any other case must give exactly its expected
      // result.
      EXPECT_TRUE(hr == S_OK || hr == E_FAIL);
    } else {
      EXPECT_EQ(hr, k.load);
    }
    // Frames run after every load, even a failed one, before the drawing check.
    Control::Tick(3);
    // Drawing whatever was loaded must not fail either.
    const HDC dc = ::CreateCompatibleDC(nullptr);
    const HDC screen = ::GetDC(nullptr);
    // A bitmap compatible with the screen gives the memory DC a real surface to draw on.
    const HBITMAP bmp = ::CreateCompatibleBitmap(screen, 50, 50);
    ::ReleaseDC(nullptr, screen);
    const HGDIOBJ old = ::SelectObject(dc, bmp);
    RECT r{0, 0, 50, 50};
    EXPECT_EQ(::OleDraw(c.ole, DVASPECT_CONTENT, dc, &r), S_OK);
    ::SelectObject(dc, old);
    ::DeleteObject(bmp);
    ::DeleteDC(dc);
    const auto loads = c.Log("load");
    // Each control has a log of its own, so exactly one load entry is expected, and its ok flag
    // must agree with the HRESULT.
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0]["ok"], hr == S_OK);
  }
}
