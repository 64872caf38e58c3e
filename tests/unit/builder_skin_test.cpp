// The skin tool: a skin file and its pictures on disk become a .bsk or .bsc
// scheme the engine's readers take, dump-skin describes it, and faults name
// the skin file's line and leave no output behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <jpeglib.h>

#include "builder/cli_commands.h"
#include "builder/skin_build.h"
#include "frame/frame_picture.h"
#include "skins/border_scheme.h"
#include "skins/frame_scheme.h"
#include "skins/image_decode.h"

using namespace runvex;
using namespace runvex::builder;
namespace fs = std::filesystem;

namespace {

// Encodes a solid w x h picture with every pixel rgb through the engine's own encoder; size_t(w)
// keeps the pixel count from overflowing int. The test compares a stored slot against a second
// call with the same arguments.
std::vector<uint8_t> Bmp(int32_t w, int32_t h, uint32_t rgb) {
  return skins::EncodeBmp(skins::Image{w, h, std::vector<uint32_t>(size_t(w) * h, rgb)});
}

// Encodes a w x h JPEG of flat grey, 0x80 in each of the three RGB channels, in memory with
// libjpeg, so the tool gets a real .jpg whose size the dump must report.
std::vector<uint8_t> Jpeg(int w, int h) {
  jpeg_compress_struct c{};
  jpeg_error_mgr e{};
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so the colour space has to be set on the line before
  // it.
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  // One row of w RGB triples, reused for every scanline until next_scanline reaches the image
  // height.
  std::vector<uint8_t> row(static_cast<size_t>(w) * 3, 0x80);
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  // The buffer jpeg_mem_dest filled is copied out before the compressor is destroyed and the
  // buffer freed.
  std::vector<uint8_t> v(out, out + size);
  jpeg_destroy_compress(&c);
  free(out);
  return v;
}

// An icon file with one 16 x 16 entry (its image data is not looked into).
std::vector<uint8_t> Icon() {
  std::vector<uint8_t> i = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 8, 0, 0, 0, 22, 0, 0, 0};
  // Eight filler bytes after the 22 header bytes make the 30-byte file that the dump reports for
  // slot 6.
  i.insert(i.end(), 8, 0xAB);
  return i;
}

// Each test works in its own temporary directory, filled with the art below; Skin and Dump capture
// the tool's messages in out_ and err_ for the checks.
class SkinTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random seed and the test name keep separate runs and separate tests from sharing a
    // directory.
    dir_ = fs::temp_directory_path() /
           ("runvex-skin-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears whatever an earlier run with the same seed and name left behind, before the art is
    // written.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "art");
    // The sizes matter: corner_top is 3 x 2, so et.bmp (2 high) fits it, while et3.bmp (3 high)
    // triggers the edge-height fault.
    Write("art/ct.bmp", Bmp(3, 2, 0xFF00FF));
    Write("art/cb.bmp", Bmp(4, 3, 0x00FF00));
    Write("art/et.bmp", Bmp(1, 2, 0x0000FF));
    Write("art/et3.bmp", Bmp(1, 3, 0x0000FF));
    Write("art/eb.bmp", Bmp(1, 3, 0x808080));
    Write("art/es.bmp", Bmp(2, 1, 0x404040));
    Write("art/bg.jpg", Jpeg(16, 8));
    Write("art/min.bmp", Bmp(12, 10, 0x112233));
    Write("art/close.ico", Icon());
    Write("art/hover.jpeg", Jpeg(12, 10));
    // Starts like a bitmap but is cut off, for the unreadable-picture faults.
    Write("art/broken.bmp", std::vector<uint8_t>{'B', 'M', 1, 2, 3});
    // Bitmap bytes under a .png name, so the extension is the only thing that can be refused.
    Write("art/pic.png", Bmp(1, 1, 0));
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The temporary stream closes at the end of the statement, so the file is complete before the
  // tool reads it.
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<std::streamsize>(bytes.size()));
  }
  // A file that cannot be opened reads as an empty vector.
  std::vector<uint8_t> Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Runs `skin` on a skin file with `text`; keeps the messages.
  int Skin(const std::string& text, const std::string& output) {
    // The skin text is written to skin.toml and closed before RunSkin opens it; fault messages
    // name lines of this file.
    std::ofstream(dir_ / "skin.toml") << text;
    // Emptied so that each check sees only the messages of this run.
    out_.str("");
    err_.str("");
    return RunSkin((dir_ / "skin.toml").string(), (dir_ / output).string(), out_, err_);
  }
  int Dump(const std::string& file) {
    out_.str("");
    err_.str("");
    return RunDumpSkin((dir_ / file).string(), out_, err_);
  }
  // Counts only the top level, so art and everything in it count as one entry.
  size_t FilesIn() { return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator())); }

  fs::path dir_;
  std::ostringstream out_, err_;
};

const std::string kFrame = R"(background = "art/bg.jpg"
corner_top = "art/ct.bmp"
corner_bottom = "art/cb.bmp"
edge_top = "art/et.bmp"
edge_bottom = "art/eb.bmp"
edge_side = 'art\es.bmp'
transparent = true
transparent_color = "#FF00FF"
tolerance = 0x080808
)";

}  // namespace

TEST_F(SkinTool, BuildsSchemesTheEngineReadsAndDumpsThem) {
  const std::string skin = kFrame + R"(
[buttons]
min = "art/min.bmp"
close = "art/close.ico"
max_hover = "art/hover.jpeg"
)";
  // err_ is printed when the build fails, so the fault is named.
  ASSERT_EQ(Skin(skin, "out.bsk"), 0) << err_.str();
  EXPECT_EQ(err_.str(), "");
  const std::vector<uint8_t> bsk = Read(dir_ / "out.bsk");
  // The frame section is the border scheme stream. Slots 0, 6 and 9 hold the min, close and
  // max_hover buttons, as the dump's lines name them.
  const skins::BskScheme parsed = skins::ParseBsk(bsk);
  skins::BorderScheme scheme;
  ASSERT_EQ(skins::ReadBorderScheme(parsed.frame_section, scheme), std::nullopt);
  EXPECT_TRUE(frame::IsFrameSet(scheme));
  // The corner's first pixel keeps the colour that Bmp filled it with.
  EXPECT_EQ(scheme.Picture(skins::FramePicture::kCornerTop).pixels[0], 0xFF00FFu);
  EXPECT_EQ(scheme.transparent_colour, 0x00FF00FF);
  EXPECT_EQ(scheme.tolerance, 0x080808);
  EXPECT_TRUE(scheme.transparent);
  ASSERT_TRUE(parsed.slots[0] && parsed.slots[6] && parsed.slots[9]);
  EXPECT_EQ(parsed.slots[0]->class_name, "TBitmap");
  // A bitmap button is stored as the exact bytes of its file.
  EXPECT_EQ(parsed.slots[0]->data, Bmp(12, 10, 0x112233));
  EXPECT_EQ(parsed.slots[6]->class_name, "TIcon");
  EXPECT_EQ(parsed.slots[9]->class_name, "TJPEGImage");
  // Only the three buttons named in the skin fill slots.
  EXPECT_EQ(std::count_if(parsed.slots.begin(), parsed.slots.end(), [](auto& s) { return s.has_value(); }), 3);

  ASSERT_EQ(Dump("out.bsk"), 0) << err_.str();
  const std::string dump = out_.str();
  // The slot byte counts are those of the stored files, 30 for the icon. The JPEG line is checked
  // only up to its size, because that depends on libjpeg's output.
  for (const char* line : {"Background: JPEG 16 x 8\n", "CornerTop: bitmap 3 x 2\n", "EdgeSide: bitmap 2 x 1\n",
                           "TransparentColor: #FF00FF (0x00FF00FF)\n", "TransparentColorTolerance: #080808 (0x00080808)\n",
                           "Transparent: yes\n", "frame set: yes\n", "slot 0 (min): TBitmap 12 x 10, 414 bytes\n",
                           "slot 1 (min_pressed): empty\n", "slot 6 (close): TIcon 16 x 16, 30 bytes\n",
                           "slot 9 (max_hover): TJPEGImage 12 x 10, "})
    EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;

  // The frame alone as a .bsc: the border scheme stream itself.
  ASSERT_EQ(Skin(kFrame, "frame.BSC"), 0) << err_.str();
  // Built from the same frame keys, the .bsc equals the .bsk's frame section; the upper-case .BSC
  // name is accepted.
  EXPECT_EQ(Read(dir_ / "frame.BSC"), parsed.frame_section);
  ASSERT_EQ(Dump("frame.BSC"), 0);
  // A .bsc dump begins by naming its kind and lists no slots.
  EXPECT_EQ(out_.str().find(".bsc scheme"), 0u);
  EXPECT_EQ(out_.str().find("slot"), std::string::npos);

  // Buttons alone make a .bsk whose frame holds no pictures.
  ASSERT_EQ(Skin("[buttons]\nclose = \"art/close.ico\"\n", "buttons.bsk"), 0) << err_.str();
  ASSERT_EQ(Dump("buttons.bsk"), 0);
  // With no frame keys the frame holds no pictures, and the dump says it is not a frame set.
  EXPECT_NE(out_.str().find("frame set: no"), std::string::npos);

  // Transparent without a key colour cuts out black: worth a warning.
  ASSERT_EQ(Skin("corner_top = \"art/ct.bmp\"\ncorner_bottom = \"art/cb.bmp\"\nedge_top = \"art/et.bmp\"\n"
                 "edge_bottom = \"art/eb.bmp\"\nedge_side = \"art/es.bmp\"\ntransparent = true\n",
                 "plain.bsc"),
            0);
  EXPECT_NE(err_.str().find("skin.toml:6: transparent is on without transparent_color"), std::string::npos) << err_.str();
}

TEST_F(SkinTool, FaultsNameTheirLineAndLeaveNoOutput) {
  // This old out.bsk must survive every failed build, including those aimed at other output names.
  Write("out.bsk", {'o', 'l', 'd'});
  const std::string frame_but = R"(corner_top = "art/ct.bmp"
corner_bottom = "art/cb.bmp"
edge_bottom = "art/eb.bmp"
edge_side = "art/es.bmp"
)";
  // 2048 x 1024 is 2097152 pixels, twice the 1048576 named in the expected message.
  Write("art/big.jpg", Jpeg(2048, 1024));  // beyond what the engine shows on a button
  struct Case {
    std::string skin, output, message;
  };
  const Case cases[] = {
      {frame_but + "edge_top = \"art/et3.bmp\"\n", "out.bsk",
       "skin.toml:5: edge_top is 3 pixels high but corner_top 2: an edge and its corners must be as high"},
      {"corner_top = \"art/ct.bmp\"\nedge_top = \"art/et.bmp\"\n", "out.bsk",
       "skin.toml:2: the frame needs corner_top, corner_bottom, edge_top, edge_bottom and edge_side; missing: "
       "corner_bottom, edge_bottom, edge_side"},
      {frame_but + "edge_top = \"art/broken.bmp\"\n", "out.bsk", "skin.toml:5: edge_top: "},
      {frame_but + "edge_top = \"art/none.bmp\"\n", "out.bsk", "not found"},
      {frame_but + "edge_top = \"art/pic.png\"\n", "out.bsk", "is neither a .bmp nor a .jpg/.jpeg file"},
      {frame_but + "edge_top = 5\n", "out.bsk", "skin.toml:5: edge_top expects a file name"},
      {kFrame + "shadow = 1\n", "out.bsk", "skin.toml:10: unknown key \"shadow\""},
      {kFrame + "[buttons]\nmaximise = \"art/min.bmp\"\n", "out.bsk", "skin.toml:11: unknown button \"maximise\""},
      {kFrame + "[buttons]\nmin = \"art/broken.bmp\"\n", "out.bsk", "is not a readable Bitmap picture"},
      {kFrame + "[buttons]\nmin = \"art/pic.png\"\n", "out.bsk", "is not a .bmp, .jpg/.jpeg or .ico file"},
      {kFrame + "[buttons]\nmin = \"art/big.jpg\"\n", "out.bsk",
       "(2048 x 1024) is larger than the 1048576 pixels a button picture may hold"},
      {kFrame.substr(0, kFrame.find("transparent_color")) + "transparent_color = \"#GG0000\"\n", "out.bsk",
       "skin.toml:8: transparent_color: \"#GG0000\" is not \"#RRGGBB\""},
      {kFrame + "[buttons]\nmin = \"art/min.bmp\"\n", "out.bsc",
       "skin.toml:11: a .bsc scheme holds the frame alone; write a .bsk to keep the buttons"},
      {"corner_top = [\n", "out.bsk", "skin.toml:"},
      {"", "out.bsk", "the skin names no pictures"},
      {kFrame, "out.txt", "must end in .bsk (frame and buttons) or .bsc (frame alone)"},
      {kFrame, "missing/out.bsk", "does not exist"},
  };
  // Every case must return 1, print its message, leave out.bsk as it was and add no file.
  for (const Case& c : cases) {
    EXPECT_EQ(Skin(c.skin, c.output), 1) << c.message;
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    EXPECT_EQ(Read(dir_ / "out.bsk"), (std::vector<uint8_t>{'o', 'l', 'd'}));
    // Three entries means art, skin.toml and the old out.bsk; a failed build adds nothing to the
    // directory.
    EXPECT_EQ(FilesIn(), 3u) << c.message;  // art, skin.toml, out.bsk: no temporary file left
  }
}

TEST_F(SkinTool, DumpRefusesWhatDoesNotReadAsAScheme) {
  ASSERT_EQ(Skin(kFrame, "frame.bsc"), 0);
  const std::vector<uint8_t> bsc = Read(dir_ / "frame.bsc");
  // Dropping the last five bytes cuts into the final field, which the expected message names.
  Write("cut.bsc", std::vector<uint8_t>(bsc.begin(), bsc.end() - 5));
  Write("text.bsc", {'h', 'e', 'l', 'l', 'o'});
  // A .bsk with no buttons; changing byte 4 is enough for the reader's version check to refuse it.
  std::vector<uint8_t> old = skins::WriteBsk(bsc, {});
  old[4] = 1;
  Write("old.bsk", old);
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"cut.bsc", "cut.bsc: Border scheme is cut off before TransparentColorTolerance"},
      {"text.bsc", "text.bsc: Bad border scheme format!"},
      {"old.bsk", "old.bsk: Invalid file version"},
      {"none.bsk", "Cannot open scheme file"},
  };
  // Dump returns 1 for each case and prints the file name together with the reader's message.
  for (const Case& c : cases) {
    EXPECT_EQ(Dump(c.file), 1) << c.file;
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
  }
}
