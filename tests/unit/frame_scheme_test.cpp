#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "skins/frame_scheme.h"
#include "skins/image_decode.h"

using namespace runvex::skins;

namespace {

void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void PutBlock(std::vector<uint8_t>& v, const std::string& s) {
  Put32(v, static_cast<uint32_t>(s.size()));
  v.insert(v.end(), s.begin(), s.end());
}

// A 2 x 2, 24-bit bottom-up bitmap: red, green / blue, white (top row first).
std::vector<uint8_t> Bmp24() {
  std::vector<uint8_t> b = {'B', 'M'};
  Put32(b, 14 + 40 + 16);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40); Put32(b, 2); Put32(b, 2);
  b.insert(b.end(), {1, 0, 24, 0});
  for (int i = 0; i < 6; ++i) Put32(b, 0);
  // bottom row: blue, white + 2 pad bytes; top row: red, green + pad
  b.insert(b.end(), {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0});
  b.insert(b.end(), {0, 0, 0xFF, 0, 0xFF, 0, 0, 0});
  return b;
}

std::vector<uint8_t> RedJpeg() {
  jpeg_compress_struct c{};
  jpeg_error_mgr e{};
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = 16;
  c.image_height = 8;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(16 * 3);
  for (int x = 0; x < 16; ++x) row[x * 3] = 255;
  while (c.next_scanline < 8) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<uint8_t> v(out, out + size);
  jpeg_destroy_compress(&c);
  free(out);
  return v;
}

}  // namespace

TEST(FrameScheme, ReadsBskSlotsAndRejectsForeignFiles) {
  std::vector<uint8_t> bsk;
  Put32(bsk, kBskSignature);
  Put32(bsk, 2);
  PutBlock(bsk, "FRAME");
  PutBlock(bsk, "TBitmap");
  PutBlock(bsk, "bmpdata");
  PutBlock(bsk, "");  // slot 1 has no picture
  PutBlock(bsk, "TJPEGImage");
  PutBlock(bsk, "jpg");
  BskScheme s = ParseBsk(bsk);
  EXPECT_EQ(std::string(s.frame_section.begin(), s.frame_section.end()), "FRAME");
  ASSERT_TRUE(s.slots[0]);
  EXPECT_EQ(s.slots[0]->class_name, "TBitmap");
  EXPECT_FALSE(s.slots[1]);
  EXPECT_EQ(s.slots[2]->class_name, "TJPEGImage");
  EXPECT_FALSE(s.slots[3]);  // the stream ended

  // A slot whose data length runs past the end keeps no picture.
  std::vector<uint8_t> cut = bsk;
  Put32(cut, 5);
  cut.insert(cut.end(), {'T', 'I', 'c', 'o', 'n'});
  Put32(cut, 1000);
  EXPECT_FALSE(ParseBsk(cut).slots[3]);

  std::vector<uint8_t> bad = bsk;
  bad[0] ^= 1;
  EXPECT_THROW(
      {
        try { ParseBsk(bad); } catch (const FrameSchemeError& e) { EXPECT_STREQ(e.what(), "Invalid signature"); throw; }
      },
      FrameSchemeError);
  std::vector<uint8_t> old = bsk;
  old[4] = 1;
  try {
    ParseBsk(old);
    ADD_FAILURE();
  } catch (const FrameSchemeError& e) {
    EXPECT_STREQ(e.what(), "Invalid file version");
  }
  EXPECT_THROW(ParseBsk(std::vector<uint8_t>(bsk.begin(), bsk.begin() + 14)), FrameSchemeError);

  std::vector<uint8_t> stream;
  PutBlock(stream, "TBitmap");
  stream.insert(stream.end(), {1, 2, 3});
  auto img = ParseButtonStream(stream);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->class_name, "TBitmap");
  EXPECT_EQ(img->data, (std::vector<uint8_t>{1, 2, 3}));
  stream[0] = 200;
  EXPECT_FALSE(ParseButtonStream(stream));
}

TEST(ImageDecode, BitmapsAndJpegsDecodeAndDamageIsRefused) {
  auto bmp = DecodeBmp(Bmp24());
  ASSERT_TRUE(bmp);
  EXPECT_EQ(bmp->pixels, (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}));
  std::vector<uint8_t> cut = Bmp24();
  cut.resize(cut.size() - 3);
  EXPECT_FALSE(DecodeBmp(cut));
  std::vector<uint8_t> huge = Bmp24();
  huge[18] = 0xFF; huge[19] = 0xFF; huge[20] = 0xFF; huge[21] = 0x7F;
  EXPECT_FALSE(DecodeBmp(huge));

  const std::vector<uint8_t> jpg = RedJpeg();
  auto j = DecodeJpeg(jpg);
  ASSERT_TRUE(j);
  EXPECT_EQ(j->width, 16);
  EXPECT_EQ(j->height, 8);
  EXPECT_GT(j->pixels[0] >> 16, 0xF0u);
  EXPECT_LT(j->pixels[0] & 0xFFFF, 0x1010u);
  for (size_t cut_at : {size_t{0}, size_t{3}, jpg.size() / 2}) {
    std::vector<uint8_t> part(jpg.begin(), jpg.begin() + static_cast<std::ptrdiff_t>(cut_at));
    auto r = DecodeJpeg(part);  // decoded as far as it goes, or refused; never a crash
    if (r) EXPECT_EQ(r->pixels.size(), 16u * 8u);
  }
  EXPECT_FALSE(DecodeJpeg(std::vector<uint8_t>{'n', 'o', 't', ' ', 'j', 'p', 'g'}));
}
