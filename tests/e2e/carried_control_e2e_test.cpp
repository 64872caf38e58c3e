// A Flash control carried in the payload: the program plays with it where
// no control is registered, or always when the payload says so, without
// registering anything, and takes its file away again at the end.
//
// The tests that need a machine without a registered control run in a Wine
// prefix made for them (scripts/fresh-prefix-e2e.sh); in the usual prefix,
// where the control is registered, they are skipped.
#include <gtest/gtest.h>

#include <fstream>

#include "harness_win.h"

#include <tlhelp32.h>
#include "tools/swfmake/movie_builder.h"

using namespace runvex::e2e;

namespace {

constexpr const char* kControlKey = "CLSID\\{D27CDB6E-AE6D-11CF-96B8-444553540000}";
constexpr COLORREF kRed = RGB(255, 0, 0);

// A white stage with a red rectangle from (10, 10) to (110, 60).
std::vector<uint8_t> RedRectMovie() {
  return runvex::swf::BuildMovie(
      "swf version=8 width=300 height=200 rate=12\n"
      "background #ffffff\n"
      "shape 1\n  fill #ff0000\n  rect 10 10 100 50\nend\n"
      "place 1 depth=1\n"
      "showframe\n");
}

// The stand-in control beside the test program: the file an author carries.
std::vector<uint8_t> ControlFile() {
  std::ifstream in(EngineExe().parent_path() / "Flash.ocx", std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> PlayingRecord() { return RecordBuilder().Set(Field::AutoPlay, 1).Bytes(); }

// Whether the control's class or its program id is registered, in either
// registry view, for the machine or the user.
bool ControlRegistered() {
  for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
    for (const std::string name : {kControlKey, "ShockwaveFlash.ShockwaveFlash"}) {
      for (const auto& [root, path] : {std::pair{HKEY_CLASSES_ROOT, name},
                                       std::pair{HKEY_CURRENT_USER, "Software\\Classes\\" + name},
                                       std::pair{HKEY_LOCAL_MACHINE, "Software\\Classes\\" + name}}) {
        HKEY key = nullptr;
        if (::RegOpenKeyExA(root, path.c_str(), 0, KEY_READ | view, &key) == ERROR_SUCCESS) {
          ::RegCloseKey(key);
          return true;
        }
      }
    }
  }
  return false;
}

bool InFreshPrefix() { return ::GetEnvironmentVariableA("RUNVEX_E2E_FRESH_PREFIX", nullptr, 0) != 0; }

// The full paths of the modules named Flash.ocx in a process.
std::vector<std::string> ControlModulesOf(DWORD process_id) {
  std::vector<std::string> found;
  HANDLE snap = ::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, process_id);
  if (snap == INVALID_HANDLE_VALUE) return found;
  MODULEENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Module32First(snap, &entry); more; more = ::Module32Next(snap, &entry))
    if (::lstrcmpiA(entry.szModule, "Flash.ocx") == 0) found.emplace_back(entry.szExePath);
  ::CloseHandle(snap);
  return found;
}

// Waits until the movie's red rectangle shows in the window's client area,
// as a person would see it. (The white stage of a transparent window shows
// what lies behind it.)
bool ShowsTheMovie(HWND w) {
  return WaitUntil([&] {
    if (!::IsWindowVisible(w)) return false;
    POINT origin{0, 0};
    ::ClientToScreen(w, &origin);
    const ScreenPixels screen(RECT{origin.x, origin.y, origin.x + 300, origin.y + 200});
    return NearColour(screen.At(origin.x + 50, origin.y + 30), kRed, 8);
  });
}

// Plays the projector until its movie shows, checks which control file it
// loaded, closes it as a person would and waits for its end.
void PlaysWithTheCarriedControl(Process& p) {
  HWND w = p.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(w);
  EXPECT_TRUE(ShowsTheMovie(w));
  const std::vector<std::string> modules = ControlModulesOf(p.id());
  ASSERT_EQ(modules.size(), 1u);
  EXPECT_NE(modules[0].find("Krx_Rt"), std::string::npos) << "loaded from " << modules[0];
  ::PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.Wait(), 0u);
}

}  // namespace

TEST(CarriedControl, SaidAlwaysItIsLoadedFromTheRunTimeFolderAndRemovedAfterwards) {
  Scratch s;
  const auto folders_before = RuntimeFolders();
  const bool registered_before = ControlRegistered();
  Process p = StartProjector(s, PlayingRecord(), RedRectMovie(), {{"Flash.ocx", payload::kTagFlashControlAlways, ControlFile()}});
  PlaysWithTheCarriedControl(p);
  // The module was let go, so its file and the run-time folder went.
  EXPECT_EQ(RuntimeFolders(), folders_before);
  EXPECT_EQ(ControlRegistered(), registered_before);
}

TEST(CarriedControl, WithNoRegisteredControlTheCarriedOnePlaysAndNothingIsRegistered) {
  if (ControlRegistered()) {
    if (InFreshPrefix()) FAIL() << "the fresh prefix has a registered Flash control";
    GTEST_SKIP() << "a Flash control is registered here; scripts/fresh-prefix-e2e.sh runs this without one";
  }
  Scratch s;
  const auto folders_before = RuntimeFolders();
  {
    Process p = StartProjector(s, PlayingRecord(), RedRectMovie(), {{"Flash.ocx", payload::kTagFlashControl, ControlFile()}});
    PlaysWithTheCarriedControl(p);
  }
  EXPECT_FALSE(ControlRegistered());
  EXPECT_EQ(RuntimeFolders(), folders_before);

  // A carried file that is no control ends the run as a missing control
  // does, and its file goes all the same.
  const std::string text = "not a module";
  Process broken = StartProjector(s, PlayingRecord(), RedRectMovie(),
                                  {{"Flash.ocx", payload::kTagFlashControl, std::vector<uint8_t>(text.begin(), text.end())}});
  const auto message = broken.AnswerMessageBox("OK");
  ASSERT_TRUE(message);
  EXPECT_NE(message->find("version 8"), std::string::npos) << *message;
  EXPECT_EQ(broken.Wait(), DWORD{ids::kExitNoFlashControl});
  EXPECT_EQ(RuntimeFolders(), folders_before);
}

TEST(CarriedControl, SaidAlwaysButBrokenTheRegisteredControlPlays) {
  if (!ControlRegistered()) GTEST_SKIP() << "no Flash control is registered here";
  Scratch s;
  const std::string text = "not a module";
  Process p = StartProjector(s, PlayingRecord(), RedRectMovie(),
                             {{"Flash.ocx", payload::kTagFlashControlAlways, std::vector<uint8_t>(text.begin(), text.end())}});
  HWND w = p.WaitForWindow(ids::kMainWindowClass);
  ASSERT_TRUE(w);
  EXPECT_TRUE(ShowsTheMovie(w));
  const std::vector<std::string> modules = ControlModulesOf(p.id());
  ASSERT_EQ(modules.size(), 1u);
  EXPECT_EQ(modules[0].find("Krx_Rt"), std::string::npos) << "loaded from " << modules[0];
  ::PostMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.Wait(), 0u);
}

// The import interception works on the carried control's module: the movie
// reads a file that exists only in the engine's memory.
TEST(CarriedControl, ItReadsTheEnginesInMemoryFiles) {
  Scratch s;
  const ControlLog log(s);
  const std::vector<uint8_t> movie = runvex::swf::BuildMovie(
      "swf version=8 width=200 height=100 rate=20\n"
      "doaction\n  push \"scores.txt\", \"\"\n  GetURL2 variables\nend\n"
      "showframe\n"
      "showframe\n"
      "doaction\n"
      "  push \"best\"\n  GetVariable\n  Trace\n"
      "  push \"FSCommand:quit\", \"\"\n  GetURL2\n"
      "end\n"
      "showframe\n");
  const std::string scores = "best=4711";
  Process p = StartProjector(s, PlayingRecord(), movie,
                             {{"Flash.ocx", payload::kTagFlashControlAlways, ControlFile()},
                              {"Scores.txt", payload::kPrefixInMemoryFile, std::vector<uint8_t>(scores.begin(), scores.end())}});
  EXPECT_EQ(p.Wait(60s), 0u);
  EXPECT_TRUE(log.Traced("4711")) << log.Text();
  EXPECT_FALSE(fs::exists(s / "Scores.txt"));
}
