#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "payload/config_record.h"
#include "dialogs/setup_fonts.h"

using namespace runvex::dialogs;
using runvex::payload::StoreInt32;

namespace {

struct StoredFont {
  int32_t colour = 0, height = 0;
  std::string face;
  int32_t pitch = 0, size = 0, style = 0;
};

void Put(std::vector<uint8_t>& area, size_t index, const StoredFont& s) {
  uint8_t* p = area.data() + index * 1044;
  StoreInt32(p, s.colour);
  StoreInt32(p + 4, s.height);
  std::memset(p + 8, 0, 1024);
  std::memcpy(p + 8, s.face.data(), std::min<size_t>(s.face.size(), 1024));
  StoreInt32(p + 1032, s.pitch);
  StoreInt32(p + 1036, s.size);
  StoreInt32(p + 1040, s.style);
}

}  // namespace

TEST(SetupFonts, ReadsEachRecordWithSizeDecidingTheHeight) {
  std::vector<uint8_t> area(10 * 1044);
  Put(area, 0, {0x0000FF, -13, "Tahoma", 1, 10, 0b0101});      // 10 pt at 96 dpi: -13
  Put(area, 1, {static_cast<int32_t>(0x8000000F), 20, "Arial", 2, 0, 0b1010});  // no size: the height stays
  Put(area, 2, {0, -11, "Verdana", 0, 9, -1});                 // 9 pt at 96 dpi: -12; only four style bits
  Put(area, 9, {0x123456, 0, "Courier New", 7, -12, 0});       // negative size: cell height 16; unknown pitch
  const auto fonts = ReadSetupFonts(area, 96);
  EXPECT_EQ(fonts[0], (LabelFont{0x0000FF, -13, "Tahoma", FontPitch::kVariable, true, false, true, false}));
  EXPECT_EQ(fonts[1], (LabelFont{static_cast<int32_t>(0x8000000F), 20, "Arial", FontPitch::kFixed, false, true,
                                 false, true}));
  EXPECT_EQ(fonts[2], (LabelFont{0, -12, "Verdana", FontPitch::kDefault, true, true, true, true}));
  EXPECT_EQ(fonts[9], (LabelFont{0x123456, 16, "Courier New", FontPitch::kDefault}));
  EXPECT_EQ(fonts[5], LabelFont{});  // an all-zero record: the default font
  // At 120 dpi the same 10 pt is 17 pixels (16.67 rounded); 9 pt is 15.
  const auto large = ReadSetupFonts(area, 120);
  EXPECT_EQ(large[0].height, -17);
  EXPECT_EQ(large[2].height, -15);
  EXPECT_EQ(large[1].height, 20);
  EXPECT_EQ(ReadSetupFonts(area, 0)[0].height, -13);  // no screen resolution: 96 dpi
}

TEST(SetupFonts, ValuesTheSystemCannotTakeFallBackOrAreLimited) {
  std::vector<uint8_t> area(10 * 1044);
  Put(area, 0, {0, 0, std::string(31, 'F'), 0, 0, 0});   // longest face the system holds
  Put(area, 1, {0, 0, std::string(32, 'F'), 0, 0, 0});   // one too long: default face
  Put(area, 2, {0, 0, std::string(1024, 'F'), 0, 0, 0});  // no NUL in the area at all
  Put(area, 3, {0, INT32_MIN, "A", 0, 0, 0});
  Put(area, 4, {0, 0, "A", 0, INT32_MAX, 0});
  Put(area, 5, {0, 0, "A", 0, INT32_MIN, 0});
  const auto fonts = ReadSetupFonts(area, 96);
  EXPECT_EQ(fonts[0].face, std::string(31, 'F'));
  EXPECT_EQ(fonts[1].face, "");
  EXPECT_EQ(fonts[2].face, "");
  EXPECT_EQ(fonts[3].height, -kMaxFontHeight);
  EXPECT_EQ(fonts[4].height, -kMaxFontHeight);
  EXPECT_EQ(fonts[5].height, kMaxFontHeight);

  // An area that holds fewer records (or part of one) gives default fonts
  // for the rest.
  std::vector<uint8_t> short_area(area.begin(), area.begin() + 1044 + 500);
  Put(short_area, 0, {0x00FF00, -15, "Tahoma", 0, 0, 1});
  const auto partial = ReadSetupFonts(short_area, 96);
  EXPECT_EQ(partial[0].face, "Tahoma");
  for (size_t i = 1; i < kSetupFontCount; ++i) EXPECT_EQ(partial[i], LabelFont{}) << i;
  for (const LabelFont& f : ReadSetupFonts({}, 96)) EXPECT_EQ(f, LabelFont{});
}
