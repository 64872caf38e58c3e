// Start-up as a user meets it: the packaged program from the process's side.
#include <gtest/gtest.h>

#include <set>

#include "harness_win.h"

using namespace runvex::e2e;

TEST(Startup, UnreadablePayloadEndsWithCode2AndNoWindow) {
  Scratch s;
  fs::copy_file(EngineExe(), s / "bare.exe");
  Process p = Process::Start(s / "bare.exe");
  EXPECT_EQ(p.Wait(), 2u);
  EXPECT_TRUE(p.Windows("K_Runvex main").empty());
}

namespace {

// The smallest movie header: FWS of `version`, 550 x 400 pixels, 12 fps, one frame.
std::vector<uint8_t> TinyMovie(uint8_t version) {
  std::vector<uint8_t> m = {'F', 'W', 'S', version, 0, 0, 0, 0,
                            0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00,  // 0..11000, 0..8000 twips
                            0x00, 0x0C, 0x01, 0x00,                                // 12 fps, 1 frame
                            0x40, 0x00, 0x00, 0x00};                               // ShowFrame, End
  m[4] = static_cast<uint8_t>(m.size());
  return m;
}

}  // namespace

TEST(Startup, MovieNewerThanAnyControlGivesThePlainMessageAndCode3) {
  Scratch s;
  WriteProjector(s / "new.exe", std::vector<uint8_t>(50280, 0), TinyMovie(30));
  Process p = Process::Start(s / "new.exe");
  const auto text = p.AnswerMessageBox("OK");
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("version 30"), std::string::npos) << *text;
  EXPECT_EQ(p.Wait(), 3u);
  EXPECT_TRUE(p.Windows("K_Runvex main").empty() || !::IsWindowVisible(p.Windows("K_Runvex main").front()));
}

// Damaged parts of a payload that still reads: the program starts, shows its
// window, ends normally and leaves nothing in the temporary folder.
TEST(Startup, DamagedItemsNeitherStopNorCrashTheProgram) {
  struct Case {
    const char* name;
    std::optional<std::vector<uint8_t>> record;
    std::vector<uint8_t> movie;
    std::vector<PayloadItem> items;
  };
  std::vector<uint8_t> skin_record(50280, 0);
  skin_record[5680] = 1;  // UseFrameScheme
  skin_record[5684] = skin_record[5685] = skin_record[5686] = 1;  // all three caption buttons
  const std::vector<uint8_t> junk = {'B', 'M', 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3};
  std::vector<uint8_t> bad_slot = {7, 0, 0, 0, 'T', 'B', 'i', 't', 'm', 'a', 'p'};
  bad_slot.insert(bad_slot.end(), junk.begin(), junk.end());
  std::vector<uint8_t> bad_jpeg = {10, 0, 0, 0, 'T', 'J', 'P', 'E', 'G', 'I', 'm', 'a', 'g', 'e', 0xFF, 0xD8, 0xFF};
  std::vector<uint8_t> bad_icon = {5, 0, 0, 0, 'T', 'I', 'c', 'o', 'n', 0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0,
                                   0xFF, 0xFF, 0, 0, 22, 0, 0, 0};
  const std::vector<Case> cases = {
      {"notswf", std::vector<uint8_t>(50280, 0), {'N', 'O', 'T', ' ', 'A', ' ', 'S', 'W', 'F'}, {}},
      {"shortrecord", std::vector<uint8_t>(100, 0), TinyMovie(6), {}},
      {"norecord", std::nullopt, TinyMovie(6), {}},
      {"badbsk", skin_record, TinyMovie(6), {{"frame.bsk", ":FrameScheme:", junk}}},
      {"badslots",
       skin_record,
       TinyMovie(6),
       {{"frame.bsc", ":FrameScheme:", junk},
        {"min.bmp", ":ButtonStream:000", bad_slot},
        {"max.jpg", ":ButtonStream:002", bad_jpeg},
        {"close.ico", ":ButtonStream:006", bad_icon}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch s;
    const auto before = RuntimeFolders();
    const fs::path exe = s / (std::string(c.name) + ".exe");
    WriteProjector(exe, c.record, c.movie, c.items);
    Process p = Process::Start(exe);
    HWND w = p.WaitForWindow("K_Runvex main");
    ASSERT_TRUE(w);
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(w) != FALSE; }));
    ::PostMessageA(w, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(), 0u);
    EXPECT_EQ(RuntimeFolders(), before);
  }
}
