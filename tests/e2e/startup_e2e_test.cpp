// Start-up as a user meets it: the packaged program from the process's side.
#include <gtest/gtest.h>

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
