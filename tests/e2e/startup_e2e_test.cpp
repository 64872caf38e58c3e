// Start-up as a user meets it: the packaged program from the process's side.
#include <gtest/gtest.h>

#include <set>

#include "harness_win.h"

using namespace runvex::e2e;

TEST(Startup, UnreadablePayloadEndsWithCode2AndNoWindow) {
  Scratch s;
  // The engine is copied alone, with nothing appended after it, so start-up finds no payload to
  // read.
  fs::copy_file(EngineExe(), s / "bare.exe");
  Process p = Process::Start(s / "bare.exe");
  // The unreadable payload must end the process with its own exit code, not with a hang or a
  // crash.
  EXPECT_EQ(p.Wait(), DWORD{ids::kExitPayloadUnreadable});
  EXPECT_TRUE(p.Windows(ids::kMainWindowClass).empty());
}

namespace {

// The smallest movie header: FWS of `version`, 550 x 400 pixels, 12 fps, one frame.
std::vector<uint8_t> TinyMovie(uint8_t version) {
  std::vector<uint8_t> m = {'F', 'W', 'S', version, 0, 0, 0, 0,
                            0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00,  // 0..11000, 0..8000 twips
                            0x00, 0x0C, 0x01, 0x00,                                // 12 fps, 1 frame
                            0x40, 0x00, 0x00, 0x00};                               // ShowFrame, End
  // Bytes 4 to 7 hold the SWF header's little-endian file length; the vector has 25 bytes, so byte
  // 4 becomes 25 and the other three stay 0.
  m[4] = static_cast<uint8_t>(m.size());
  return m;
}

}  // namespace

TEST(Startup, MovieNewerThanAnyControlGivesThePlainMessageAndCode3) {
  Scratch s;
  // The default record is packed with a movie whose version byte is 30; the run must name that
  // version in a message box and end with the no-control code.
  Process p = StartProjector(s, RecordBuilder().Bytes(), TinyMovie(30));
  // The result is checked before it is dereferenced, so a missing box fails the test instead of
  // reading an empty text.
  const auto text = p.AnswerMessageBox("OK");
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("version 30"), std::string::npos) << *text;
  EXPECT_EQ(p.Wait(), DWORD{ids::kExitNoFlashControl});
  const auto windows = p.Windows(ids::kMainWindowClass);
  // Either no main window was made or it stayed hidden.
  EXPECT_TRUE(windows.empty() || !::IsWindowVisible(windows.front()));
}

// Damaged parts of a payload that still reads: the program starts, shows its
// window, ends normally and leaves nothing in the temporary folder.
TEST(Startup, DamagedItemsNeitherStopNorCrashTheProgram) {
  struct Case {
    const char* name;
    // nullopt packs no record at all, which differs from the 100 zero bytes of a short record.
    std::optional<std::vector<uint8_t>> record;
    std::vector<uint8_t> movie;
    std::vector<PayloadItem> items;
    const char* reported = nullptr;  // the message a damaged frame scheme shows
  };
  const std::vector<uint8_t> skin_record = RecordBuilder()
                                              .Set(Field::UseFrameScheme, 1)
                                              .Set(Field::ShowMinimizeButton, 1)
                                              .Set(Field::ShowMaximizeButton, 1)
                                              .Set(Field::ShowCloseButton, 1)
                                              .Bytes();
  const std::vector<uint8_t> junk = {'B', 'M', 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3};
  // Four-byte little-endian length 7, then the class name TBitmap, then the picture; the same
  // layout the builder writes for button slots, but with junk as the picture.
  std::vector<uint8_t> bad_slot = {7, 0, 0, 0, 'T', 'B', 'i', 't', 'm', 'a', 'p'};
  bad_slot.insert(bad_slot.end(), junk.begin(), junk.end());
  std::vector<uint8_t> bad_jpeg = {10, 0, 0, 0, 'T', 'J', 'P', 'E', 'G', 'I', 'm', 'a', 'g', 'e', 0xFF, 0xD8, 0xFF};
  std::vector<uint8_t> bad_icon = {5, 0, 0, 0, 'T', 'I', 'c', 'o', 'n', 0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0,
                                   0xFF, 0xFF, 0, 0, 22, 0, 0, 0};
  // The first three cases damage the movie or the record and show no box; the last two damage
  // frame-scheme and button items and expect the given message.
  const std::vector<Case> cases = {
      {"notswf", RecordBuilder().Bytes(), {'N', 'O', 'T', ' ', 'A', ' ', 'S', 'W', 'F'}, {}},
      {"shortrecord", std::vector<uint8_t>(100, 0), TinyMovie(6), {}},
      {"norecord", std::nullopt, TinyMovie(6), {}},
      {"badbsk", skin_record, TinyMovie(6), {{"frame.bsk", payload::kPrefixFrameScheme, junk}}, "Invalid signature"},
      {"badslots",
       skin_record,
       TinyMovie(6),
       {{"frame.bsc", payload::kPrefixFrameScheme, junk},
        {"min.bmp", ButtonSlotTag(0), bad_slot},
        {"max.jpg", ButtonSlotTag(2), bad_jpeg},
        {"close.ico", ButtonSlotTag(6), bad_icon}},
       "Bad border scheme format!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch s;
    // The runtime folders before the run, compared after exit to show the run left nothing behind.
    const auto before = RuntimeFolders();
    Process p = StartProjector(s, c.record, c.movie, c.items);
    // Only a damaged frame scheme shows a box; it is answered first, and its text must match
    // exactly.
    if (c.reported) EXPECT_EQ(p.AnswerMessageBox("OK"), c.reported);
    HWND w = p.WaitForWindow(ids::kMainWindowClass);
    ASSERT_TRUE(w);
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(w) != FALSE; }));
    ::PostMessageA(w, WM_CLOSE, 0, 0);
    // Even with damaged parts, a normal close through WM_CLOSE must give exit code 0.
    EXPECT_EQ(p.Wait(), 0u);
    EXPECT_EQ(RuntimeFolders(), before);
  }
}
