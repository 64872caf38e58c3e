// What a person sees of the window's remembered place and of the ways the
// program ends: where a window reopens after a close, a saved place that no
// monitor shows any more, the credits picture before the end, and the
// requests that close the program (loss of activation, message 1036,
// Escape, Ctrl+Q). The saved place is read from and written to the real
// registry, under the projector's file name.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <set>
#include <stdexcept>
#include <thread>

#include "harness_win.h"
#include "tools/swfmake/movie_builder.h"

using namespace runvex::e2e;

namespace {

std::string FSCommand(const std::string& command, const std::string& args) {
  return "  push \"FSCommand:" + command + "\", \"" + args + "\"\n  GetURL2\n";
}

// A 200 x 150 movie, `frame_one` (actions) in its first frame.
std::vector<uint8_t> Movie(const std::string& frame_one = "") {
  std::string d = "swf version=8 width=200 height=150 rate=12\nbackground #336699\n";
  if (!frame_one.empty()) d += "doaction\n" + frame_one + "end\n";
  d += "showframe\n";
  return runvex::swf::BuildMovie(d);
}

// A projector of a fixed file name, so that its runs share one settings key
// (the key is named after the file). The key goes before and after.
class NamedProjector {
 public:
  NamedProjector(const Scratch& scratch, const std::string& name)
      : exe_(scratch / name), key_("Software\\Pomvale\\K2\\" + name) {
    ::RegDeleteKeyA(HKEY_CURRENT_USER, key_.c_str());
  }
  ~NamedProjector() { ::RegDeleteKeyA(HKEY_CURRENT_USER, key_.c_str()); }
  NamedProjector(const NamedProjector&) = delete;
  NamedProjector& operator=(const NamedProjector&) = delete;

  // The previous run must have ended: a running program's file cannot be written.
  Process Start(const std::vector<uint8_t>& record, const std::vector<uint8_t>& movie,
                const std::vector<PayloadItem>& items = {}, const std::string& args = "") const {
    WriteProjector(exe_, record, movie, items);
    return Process::Start(exe_, args);
  }

  std::optional<int32_t> Value(const char* name) const {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = 0, value = 0, size = sizeof value;
    const LONG result = ::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    ::RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_DWORD) return std::nullopt;
    return static_cast<int32_t>(value);
  }

  void SetValue(const char* name, uint32_t value) const {
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ::RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    ::RegCloseKey(key);
  }

  void SetBounds(uint32_t left, uint32_t top, uint32_t width, uint32_t height) const {
    SetValue("FormLeft", left);
    SetValue("FormTop", top);
    SetValue("FormWidth", width);
    SetValue("FormHeight", height);
  }

 private:
  fs::path exe_;
  std::string key_;
};

// The main window once it is shown; nullptr when it does not show.
HWND ShownWindow(const Process& p) {
  HWND w = p.WaitForWindow(ids::kMainWindowClass);
  if (!w || !WaitUntil([&] { return ::IsWindowVisible(w) != FALSE; })) return nullptr;
  return w;
}

void CloseAndWait(Process& p, HWND w) {
  ::PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.Wait(), 0u);
}

// Whether the program still runs once it has handled everything sent and
// posted to it so far: after a round trip, a key-up posted behind whatever
// is queued must reach the movie. Each call posts its own key.
::testing::AssertionResult StillRunsAfterPendingMessages(const Process& p, HWND w, const ControlLog& log,
                                                         WORD marker_key) {
  DWORD_PTR answer = 0;
  if (!::SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_BLOCK, 10000, &answer))
    return ::testing::AssertionFailure() << "the window does not answer";
  ::PostMessageA(w, WM_KEYUP, marker_key, 0);
  const std::string heard = "\"msg\":257,\"wparam\":" + std::to_string(marker_key) + ",";
  if (!WaitUntil([&] { return log.Text().find(heard) != std::string::npos; }, 10s))
    return ::testing::AssertionFailure() << "the key posted last never reached the movie";
  if (!p.Running()) return ::testing::AssertionFailure() << "the program ended";
  return ::testing::AssertionSuccess();
}

// Keys reach the movie.
RecordBuilder KeysForTheMovie() { return RecordBuilder().Set(Field::ForceKeyboardInteraction, 1); }

// A window of another program (the test's own, on its own thread), that
// takes activation when asked.
class OtherProgramWindow {
 public:
  OtherProgramWindow() {
    std::promise<HWND> made;
    std::future<HWND> window = made.get_future();
    thread_ = std::thread([&made] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = Proc;
      wc.hInstance = ::GetModuleHandleA(nullptr);
      wc.lpszClassName = "RunvexE2EOtherProgram";
      wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
      ::RegisterClassA(&wc);
      HWND hwnd = ::CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, ::GetSystemMetrics(SM_CYSCREEN) - 40, 40, 40,
                                    nullptr, nullptr, wc.hInstance, nullptr);
      if (hwnd) ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
      made.set_value(hwnd);
      if (!hwnd) return;
      MSG msg;
      while (::GetMessageA(&msg, nullptr, 0, 0) > 0) ::DispatchMessageA(&msg);
    });
    hwnd_ = window.get();
    if (!hwnd_) {
      thread_.join();
      throw std::runtime_error("the other program's window cannot be made");
    }
  }
  ~OtherProgramWindow() {
    ::PostMessageA(hwnd_, WM_CLOSE, 0, 0);
    thread_.join();
  }
  OtherProgramWindow(const OtherProgramWindow&) = delete;
  OtherProgramWindow& operator=(const OtherProgramWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  // Takes activation, as a person clicking another program would. Asked
  // again while it does not hold: without a window manager, Wine may hand
  // the X focus back to the window that had it.
  bool Activate() const {
    for (int attempt = 0; attempt < 10; ++attempt) {
      ::PostMessageA(hwnd_, kActivate, 0, 0);
      if (WaitUntil([&] { return ::GetForegroundWindow() == hwnd_; }, 1s)) return true;
    }
    return false;
  }

 private:
  static constexpr UINT kActivate = WM_APP + 1;
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
      case kActivate: ::SetForegroundWindow(hwnd); return 0;
      case WM_CLOSE: ::DestroyWindow(hwnd); return 0;
      case WM_DESTROY: ::PostQuitMessage(0); return 0;
      default: return ::DefWindowProcA(hwnd, msg, wp, lp);
    }
  }

  HWND hwnd_ = nullptr;
  std::thread thread_;
};

// Makes `w` the foreground window, as a click on it would (asked again
// while it does not hold, as above).
bool BringToFront(HWND w) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    ::SetForegroundWindow(w);
    if (WaitUntil([&] { return ::GetForegroundWindow() == w; }, 1s)) return true;
  }
  return false;
}

// Presses the keys in order and lets them go in reverse, as a person would.
void PressKeys(const std::vector<WORD>& keys) {
  std::vector<INPUT> in;
  for (WORD k : keys) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = k;
    in.push_back(i);
  }
  for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = *k;
    i.ki.dwFlags = KEYEVENTF_KEYUP;
    in.push_back(i);
  }
  ::SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

}  // namespace

// With RememberPlacement a window starts at the record's left and top until
// a place is saved; a place the movie moved it to is saved at the close and
// is where the next run opens. Without RememberPlacement the saved place is
// written but not read.
TEST(Placement, AWindowTheMovieMovedReopensWhereItWasLeft) {
  Scratch s;
  const NamedProjector projector(s, "placement-moved.exe");
  RecordBuilder at_40_50;
  at_40_50.Set(Field::WindowLeft, 40).Set(Field::WindowTop, 50);
  const std::vector<uint8_t> remember = RecordBuilder(at_40_50).Set(Field::RememberPlacement, 1).Bytes();
  const std::vector<uint8_t> still = Movie();

  Process first = projector.Start(remember, still);
  HWND w = ShownWindow(first);
  ASSERT_TRUE(w);
  const RECT laid_out = WindowRect(w);
  EXPECT_EQ(laid_out.left, 40);
  EXPECT_EQ(laid_out.top, 50);
  const LONG width = laid_out.right - laid_out.left, height = laid_out.bottom - laid_out.top;
  CloseAndWait(first, w);
  EXPECT_EQ(projector.Value("FormLeft"), 40);

  Process second = projector.Start(remember, Movie(FSCommand("exec", "kcommand:moveplayerto:500,300")));
  w = ShownWindow(second);
  ASSERT_TRUE(w);
  ASSERT_TRUE(WaitUntil([&] { return WindowRect(w).left == 500 && WindowRect(w).top == 300; }));
  CloseAndWait(second, w);
  EXPECT_EQ(projector.Value("FormMaximized"), 0);
  EXPECT_EQ(projector.Value("FormLeft"), 500);
  EXPECT_EQ(projector.Value("FormTop"), 300);
  EXPECT_EQ(projector.Value("FormWidth"), width);
  EXPECT_EQ(projector.Value("FormHeight"), height);
  EXPECT_EQ(projector.Value("FormEdge"), 5);
  EXPECT_EQ(projector.Value("Float_FormLeft"), 500);
  EXPECT_EQ(projector.Value("Float_FormBottom"), 300 + height);

  Process third = projector.Start(remember, still);
  w = ShownWindow(third);
  ASSERT_TRUE(w);
  const RECT reopened = WindowRect(w);
  EXPECT_EQ(reopened.left, 500);
  EXPECT_EQ(reopened.top, 300);
  EXPECT_EQ(reopened.right - reopened.left, width);
  EXPECT_EQ(reopened.bottom - reopened.top, height);
  CloseAndWait(third, w);

  Process fourth = projector.Start(at_40_50.Bytes(), still);
  w = ShownWindow(fourth);
  ASSERT_TRUE(w);
  EXPECT_EQ(WindowRect(w).left, 40);
  EXPECT_EQ(WindowRect(w).top, 50);
  CloseAndWait(fourth, w);
}

// A saved place that lies on no monitor comes back onto the chosen one, as
// near as it gets to where it was; sizes that are no size take the laid-out
// size. A place saved while maximised starts maximised and returns to the
// bounds of the last normal close.
TEST(Placement, ASavedPlaceNoMonitorShowsComesBackOntoTheMonitor) {
  Scratch s;
  const NamedProjector projector(s, "placement-lost.exe");
  const std::vector<uint8_t> remember = RecordBuilder().Set(Field::RememberPlacement, 1).Bytes();
  const int sw = ::GetSystemMetrics(SM_CXSCREEN), sh = ::GetSystemMetrics(SM_CYSCREEN);

  Process reference = projector.Start(remember, Movie());
  HWND w = ShownWindow(reference);
  ASSERT_TRUE(w);
  const RECT laid_out = WindowRect(w);
  const LONG lw = laid_out.right - laid_out.left, lh = laid_out.bottom - laid_out.top;
  CloseAndWait(reference, w);

  struct Case {
    const char* name;
    uint32_t left, top, width, height;
    RECT expected;
  };
  const Case cases[] = {
      {"beyond the screen's bottom-right corner", 5000, 4000, 300, 200, {sw - 300, sh - 200, sw, sh}},
      {"above and left of it", static_cast<uint32_t>(-3000), static_cast<uint32_t>(-2000), 300, 200,
       {0, 0, 300, 200}},
      {"the largest and smallest coordinates, sizes that are no size", 0x7FFFFFFF, 0x80000000,
       static_cast<uint32_t>(-5), 0x80000000, {sw - lw, 0, sw, lh}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    projector.SetBounds(c.left, c.top, c.width, c.height);
    Process p = projector.Start(remember, Movie());
    w = ShownWindow(p);
    ASSERT_TRUE(w);
    const RECT r = WindowRect(w);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
    CloseAndWait(p, w);
  }

  // Saved maximised: maximised again, and the close keeps the normal bounds.
  projector.SetBounds(100, 120, 300, 200);
  projector.SetValue("FormMaximized", 1);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    Process p = projector.Start(remember, Movie());
    w = ShownWindow(p);
    ASSERT_TRUE(w);
    EXPECT_TRUE(WaitUntil([&] { return ::IsZoomed(w) != FALSE; }));
    if (run == 1) {
      // Restored, it takes the bounds of the last normal close.
      ::ShowWindow(w, SW_RESTORE);
      ASSERT_TRUE(WaitUntil([&] { return ::IsZoomed(w) == FALSE; }));
      const RECT r = WindowRect(w);
      EXPECT_EQ(r.left, 100);
      EXPECT_EQ(r.top, 120);
      EXPECT_EQ(r.right, 400);
      EXPECT_EQ(r.bottom, 320);
      ::ShowWindow(w, SW_MAXIMIZE);
    }
    CloseAndWait(p, w);
    EXPECT_EQ(projector.Value("FormMaximized"), 1);
    EXPECT_EQ(projector.Value("FormLeft"), 100);
    EXPECT_EQ(projector.Value("FormWidth"), 300);
  }
}

// A window closed while minimised saves the place it returns to, not where
// Windows parks its icon; a configuration run, whose window is parked out of
// sight with no size, leaves the saved place alone.
TEST(Placement, OnlyTheUsersPlaceIsSaved) {
  Scratch s;
  const NamedProjector projector(s, "placement-parked.exe");
  const std::vector<uint8_t> remember = RecordBuilder().Set(Field::RememberPlacement, 1).Bytes();

  Process p = projector.Start(remember, Movie());
  HWND w = ShownWindow(p);
  ASSERT_TRUE(w);
  const RECT before = WindowRect(w);
  // Moved there by the user.
  ::SetWindowPos(w, nullptr, 420, 260, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitUntil([&] { return WindowRect(w).left == 420 && WindowRect(w).top == 260; }));
  // Minimised with the program: the main window hides.
  ::PostMessageA(w, WM_COMMAND, ids::kCmdMinimize, 0);
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(w) == FALSE; }));
  CloseAndWait(p, w);
  EXPECT_EQ(projector.Value("FormMaximized"), 0);
  EXPECT_EQ(projector.Value("FormLeft"), 420);
  EXPECT_EQ(projector.Value("FormTop"), 260);
  EXPECT_EQ(projector.Value("FormWidth"), before.right - before.left);
  EXPECT_EQ(projector.Value("FormHeight"), before.bottom - before.top);

  Process setup_run = projector.Start(remember, Movie(), {}, "/C");
  HWND setup = setup_run.WaitForWindow(ids::kSetupFormClass);
  ASSERT_TRUE(setup);
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(setup) != FALSE; }));
  ::PostMessageA(setup, WM_CLOSE, 0, 0);
  EXPECT_EQ(setup_run.Wait(), 0u);
  EXPECT_EQ(projector.Value("FormLeft"), 420);
  EXPECT_EQ(projector.Value("FormWidth"), before.right - before.left);
}

// The Close command of the menus runs the close sequence: the main window
// goes, the credits picture shows centred on the screen for its seconds,
// and the program ends. Close requests during the wait change nothing.
// A missing picture is named, and the program still ends.
TEST(Credits, ThePictureShowsForItsSecondsThenTheProgramEnds) {
  Scratch s;
  const NamedProjector projector(s, "credits.exe");
  const COLORREF green = RGB(0x00, 0xC0, 0x00);
  const std::vector<uint8_t> record = RecordBuilder()
                                          .Text(Field::CreditsCommand, "show.exe credits.bmp now")
                                          .Set(Field::CreditsSeconds, 2)
                                          .Bytes();
  Process p = projector.Start(record, Movie(), {{"credits.bmp", "", BitmapFile(60, 40, green)}});
  HWND w = ShownWindow(p);
  ASSERT_TRUE(w);
  ::PostMessageA(w, WM_COMMAND, ids::kCmdClose, 0);
  HWND credits = p.WaitForWindow(ids::kSplashWindowClass, 10s);
  ASSERT_TRUE(credits);
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(credits) != FALSE; }, 5s));
  const auto shown = std::chrono::steady_clock::now();
  // Further requests to close, while the credits wait, change nothing.
  ::PostMessageA(w, WM_CLOSE, 0, 0);
  ::PostMessageA(w, WM_COMMAND, ids::kCmdClose, 0);
  DWORD_PTR answer = 0;
  ::SendMessageTimeoutA(w, ids::kMsgCloseRequest, 0, 0, SMTO_BLOCK, 5000, &answer);

  EXPECT_FALSE(::IsWindowVisible(w));
  const RECT r = WindowRect(credits);
  const int sw = ::GetSystemMetrics(SM_CXSCREEN), sh = ::GetSystemMetrics(SM_CYSCREEN);
  EXPECT_EQ(r.left, (sw - 60) / 2);
  EXPECT_EQ(r.top, (sh - 40) / 2);
  EXPECT_EQ(r.right - r.left, 60);
  EXPECT_EQ(r.bottom - r.top, 40);
  const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  EXPECT_TRUE(WaitUntil(
      [&] { return NearColour(ScreenPixels({centre.x, centre.y, centre.x + 1, centre.y + 1}).At(centre), green); },
      1s));

  // The picture goes after its seconds (Wine then takes a while more to
  // destroy a window no window manager unmaps), and the program ends.
  std::set<HWND> seen{credits};
  std::optional<double> hidden;
  EXPECT_TRUE(WaitUntil(
      [&] {
        for (HWND h : p.Windows(ids::kSplashWindowClass)) seen.insert(h);
        if (!hidden && !::IsWindowVisible(credits))
          hidden = std::chrono::duration<double>(std::chrono::steady_clock::now() - shown).count();
        return !p.Running();
      },
      15s));
  EXPECT_EQ(p.Wait(), 0u);
  EXPECT_EQ(seen.size(), 1u);  // one close sequence, one credits window
  ASSERT_TRUE(hidden);
  EXPECT_GE(*hidden, 1.8);
  EXPECT_LE(*hidden, 3.0);

  // Message 1036 closes too; without its picture the credits screen is a
  // message that names it.
  Process q = projector.Start(
      RecordBuilder().Text(Field::CreditsCommand, "show.exe gone.bmp").Set(Field::CreditsSeconds, 1).Bytes(), Movie());
  w = ShownWindow(q);
  ASSERT_TRUE(w);
  ::PostMessageA(w, ids::kMsgCloseRequest, 0, 0);
  const auto text = q.AnswerMessageBox("OK", 30s, "Credits Screen Error");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->rfind("Credits Screen Image ", 0), 0u) << *text;
  EXPECT_NE(text->find("\\gone.bmp not found!"), std::string::npos) << *text;
  EXPECT_EQ(q.Wait(), 0u);
}

// Message 1036 closes with wParam 0 only.
TEST(CloseRequests, Message1036ClosesWithWParamZero) {
  Scratch s;
  const ControlLog log(s);
  const NamedProjector projector(s, "close-request.exe");
  Process p = projector.Start(KeysForTheMovie().Bytes(), Movie());
  HWND w = ShownWindow(p);
  ASSERT_TRUE(w);
  ::PostMessageA(w, ids::kMsgCloseRequest, 1, 0);
  EXPECT_TRUE(StillRunsAfterPendingMessages(p, w, log, VK_F9));
  DWORD_PTR answer = 0;
  ::SendMessageTimeoutA(w, ids::kMsgCloseRequest, 0, 0, SMTO_BLOCK, 10000, &answer);
  EXPECT_EQ(p.Wait(10s), 0u);
}

// With CloseOnDeactivate the program ends when another program takes
// activation, not when its own Setup dialog does; without it, it runs on.
TEST(CloseRequests, LossOfActivationClosesOnlyWhenTheRecordAsksForIt) {
  Scratch s;
  const ControlLog log(s);
  const NamedProjector projector(s, "deactivate.exe");
  const OtherProgramWindow other;

  Process p = projector.Start(KeysForTheMovie().Set(Field::CloseOnDeactivate, 1).Bytes(), Movie());
  HWND w = ShownWindow(p);
  ASSERT_TRUE(w);
  ASSERT_TRUE(BringToFront(w));
  ::PostMessageA(w, WM_COMMAND, ids::kCmdSetup, 0);
  HWND setup = p.WaitForWindow(ids::kSetupFormClass, 10s);
  ASSERT_TRUE(setup);
  EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == setup; }, 10s));
  EXPECT_TRUE(StillRunsAfterPendingMessages(p, w, log, VK_F9));
  ASSERT_TRUE(other.Activate());
  EXPECT_EQ(p.Wait(10s), 0u);

  Process q = projector.Start(KeysForTheMovie().Bytes(), Movie());
  w = ShownWindow(q);
  ASSERT_TRUE(w);
  ASSERT_TRUE(BringToFront(w));
  ASSERT_TRUE(other.Activate());
  EXPECT_TRUE(StillRunsAfterPendingMessages(q, w, log, VK_F10));
  CloseAndWait(q, w);
}

// Escape closes with EscapeCloses = 1, Ctrl+Q while its shortcut is
// enabled. Otherwise the keys reach the movie and the program runs on.
TEST(CloseRequests, EscapeAndCtrlQCloseOnlyWhenTheRecordEnablesThem) {
  struct Case {
    const char* name;
    std::vector<uint8_t> record;
    std::vector<WORD> keys;
    bool closes;
  };
  const Case cases[] = {
      {"Escape, enabled", KeysForTheMovie().Set(Field::EscapeCloses, 1).Bytes(), {VK_ESCAPE}, true},
      {"Escape, not enabled", KeysForTheMovie().Bytes(), {VK_ESCAPE}, false},
      {"Ctrl+Q, enabled",
       KeysForTheMovie()
           .Set(Field::ShortcutIdCount, 2)
           .Int32At(Field::ShortcutIds, 0, 20039)
           .Int32At(Field::ShortcutIds, 1, 20007)
           .Bytes(),
       {VK_CONTROL, 'Q'},
       true},
      // The list's used part holds only the first identifier.
      {"Ctrl+Q, other shortcuts only",
       KeysForTheMovie()
           .Set(Field::ShortcutIdCount, 1)
           .Int32At(Field::ShortcutIds, 0, 20039)
           .Int32At(Field::ShortcutIds, 1, 20007)
           .Bytes(),
       {VK_CONTROL, 'Q'},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch s;
    const ControlLog log(s);
    const NamedProjector projector(s, "keys.exe");
    Process p = projector.Start(c.record, Movie());
    HWND w = ShownWindow(p);
    ASSERT_TRUE(w);
    ASSERT_TRUE(BringToFront(w));
    PressKeys(c.keys);
    if (c.closes) {
      EXPECT_EQ(p.Wait(10s), 0u);
      continue;
    }
    // The movie heard the last key go up: the key down before it was handled.
    const std::string last_up = "\"msg\":257,\"wparam\":" + std::to_string(c.keys.back()) + ",";
    EXPECT_TRUE(WaitUntil([&] { return log.Text().find(last_up) != std::string::npos; }, 10s));
    EXPECT_TRUE(p.Running());
    CloseAndWait(p, w);
  }
}
