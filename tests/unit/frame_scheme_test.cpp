// Frame schemes as they travel: the .bsk file and its slots, the border
// scheme stream with its pictures, and the picture decoders beneath them.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <zlib.h>

#include "skins/border_scheme.h"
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
  auto bmp = DecodeBmp(Bmp24(), kMaxButtonPicturePixels);
  ASSERT_TRUE(bmp);
  EXPECT_EQ(bmp->pixels, (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}));
  std::vector<uint8_t> cut = Bmp24();
  cut.resize(cut.size() - 3);
  EXPECT_FALSE(DecodeBmp(cut, kMaxButtonPicturePixels));
  std::vector<uint8_t> huge = Bmp24();
  huge[18] = 0xFF; huge[19] = 0xFF; huge[20] = 0xFF; huge[21] = 0x7F;
  EXPECT_FALSE(DecodeBmp(huge, kMaxButtonPicturePixels));

  const std::vector<uint8_t> jpg = RedJpeg();
  auto j = DecodeJpeg(jpg, kMaxButtonPicturePixels);
  ASSERT_TRUE(j);
  EXPECT_EQ(j->width, 16);
  EXPECT_EQ(j->height, 8);
  EXPECT_GT(j->pixels[0] >> 16, 0xF0u);
  EXPECT_LT(j->pixels[0] & 0xFFFF, 0x1010u);
  for (size_t cut_at : {size_t{0}, size_t{3}, jpg.size() / 2}) {
    std::vector<uint8_t> part(jpg.begin(), jpg.begin() + static_cast<std::ptrdiff_t>(cut_at));
    auto r = DecodeJpeg(part, kMaxButtonPicturePixels);  // decoded as far as it goes, or refused; never a crash
    if (r) EXPECT_EQ(r->pixels.size(), 16u * 8u);
  }
  EXPECT_FALSE(DecodeJpeg(std::vector<uint8_t>{'n', 'o', 't', ' ', 'j', 'p', 'g'}, kMaxButtonPicturePixels));
}

namespace {

Image Solid(int32_t w, int32_t h, uint32_t rgb) { return Image{w, h, std::vector<uint32_t>(size_t(w) * h, rgb)}; }

// The JPEG with its frame header claiming another size; the data stays that
// of 16 x 8 pixels.
std::vector<uint8_t> JpegClaiming(uint16_t width, uint16_t height) {
  std::vector<uint8_t> j = RedJpeg();
  for (size_t i = 2; i + 9 < j.size(); ++i) {
    if (j[i] == 0xFF && j[i + 1] == 0xC0) {
      j[i + 5] = static_cast<uint8_t>(height >> 8);
      j[i + 6] = static_cast<uint8_t>(height);
      j[i + 7] = static_cast<uint8_t>(width >> 8);
      j[i + 8] = static_cast<uint8_t>(width);
      return j;
    }
  }
  ADD_FAILURE() << "no frame header";
  return j;
}

// A bitmap whose header claims width x height over the pixels of a 2 x 2 one.
std::vector<uint8_t> BmpClaiming(int32_t width, int32_t height) {
  std::vector<uint8_t> b = Bmp24();
  for (int i = 0; i < 4; ++i) {
    b[18 + i] = static_cast<uint8_t>(static_cast<uint32_t>(width) >> (8 * i));
    b[22 + i] = static_cast<uint8_t>(static_cast<uint32_t>(height) >> (8 * i));
  }
  return b;
}

// Background JPEG, CornerTop 3 x 2, CornerBottom empty, EdgeTop 1 x 2,
// EdgeBottom 2 x 2 bitmap, EdgeSide 2 x 3.
BorderSchemeFiles SampleFiles() {
  BorderSchemeFiles f;
  f.pictures[0] = {RedJpeg(), true};
  f.pictures[1] = {EncodeBmp(Solid(3, 2, 0x112233)), false};
  f.pictures[3] = {EncodeBmp(Solid(1, 2, 0x445566)), false};
  f.pictures[4] = {Bmp24(), false};
  f.pictures[5] = {EncodeBmp(Solid(2, 3, 0x778899)), false};
  f.transparent_colour = 0x00FF00FF;
  f.tolerance = static_cast<int32_t>(0x80000005);
  f.transparent = true;
  return f;
}

BorderScheme Sentinel() {
  BorderScheme s;
  for (Image& p : s.pictures) p = Solid(1, 1, 0xDEAD);
  s.transparent_colour = 77;
  s.tolerance = 88;
  s.transparent = false;
  return s;
}

}  // namespace

TEST(ImageDecode, EncodedBitmapsDecodeToTheSamePixelsAndClaimsAreCheckedFirst) {
  Image odd{3, 2, {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F, 0x102030}};  // rows padded to 12 bytes
  const std::vector<uint8_t> bmp = EncodeBmp(odd);
  EXPECT_EQ(bmp.size(), 54u + 2 * 12);
  const auto back = DecodeBmp(bmp, kMaxButtonPicturePixels);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixels, odd.pixels);
  EXPECT_TRUE(EncodeBmp(Image{}).empty());

  EXPECT_EQ(BmpHeaderSize(bmp), (runvex::Size{3, 2}));
  EXPECT_EQ(JpegHeaderSize(RedJpeg()), (runvex::Size{16, 8}));
  EXPECT_EQ(JpegHeaderSize(JpegClaiming(16000, 9000)), (runvex::Size{16000, 9000}));
  EXPECT_FALSE(JpegHeaderSize(bmp));
  EXPECT_FALSE(BmpHeaderSize(RedJpeg()));
  // A limit on the pixels: exactly at it decodes, one below refuses.
  EXPECT_TRUE(DecodeBmp(bmp, 6));
  EXPECT_FALSE(DecodeBmp(bmp, 5));
  EXPECT_TRUE(DecodeJpeg(RedJpeg(), 128));
  EXPECT_FALSE(DecodeJpeg(RedJpeg(), 127));
}

TEST(BorderScheme, WrittenSchemesReadBackWithEveryPictureAndSetting) {
  const std::vector<uint8_t> stream = WriteBorderScheme(SampleFiles());
  BorderScheme s = Sentinel();
  std::array<PictureFormat, kFramePictureCount> formats{};
  ASSERT_EQ(ReadBorderScheme(stream, s, &formats), std::nullopt);
  EXPECT_EQ(formats, (std::array{PictureFormat::kJpeg, PictureFormat::kBitmap, PictureFormat::kEmpty,
                                 PictureFormat::kBitmap, PictureFormat::kBitmap, PictureFormat::kBitmap}));
  const std::pair<int32_t, int32_t> sizes[] = {{16, 8}, {3, 2}, {0, 0}, {1, 2}, {2, 2}, {2, 3}};
  for (int i = 0; i < kFramePictureCount; ++i) {
    EXPECT_EQ(s.pictures[i].width, sizes[i].first) << kFramePictureNames[i];
    EXPECT_EQ(s.pictures[i].height, sizes[i].second) << kFramePictureNames[i];
  }
  EXPECT_TRUE(s.Picture(FramePicture::kCornerBottom).pixels.empty());  // the empty block replaced the old picture
  EXPECT_EQ(s.Picture(FramePicture::kEdgeSide).pixels[0], 0x778899u);
  EXPECT_EQ(s.transparent_colour, 0x00FF00FF);
  EXPECT_EQ(static_cast<uint32_t>(s.tolerance), 0x80000005u);
  EXPECT_TRUE(s.transparent);

  // A bitmap also reads from behind an eight-byte header of any kind but 2,
  // and a short all-zero block is an empty picture.
  const std::vector<uint8_t> bmp = Bmp24();
  std::vector<uint8_t> blocks;
  Put32(blocks, kBorderSchemeMagic);
  Put32(blocks, static_cast<uint32_t>(8 + bmp.size()));
  Put32(blocks, 0);
  Put32(blocks, 1);
  blocks.insert(blocks.end(), bmp.begin(), bmp.end());
  for (uint32_t short_block : {0u, 4u, 5u, 8u, 8u}) {
    Put32(blocks, short_block);
    blocks.insert(blocks.end(), short_block, 0);
  }
  blocks.insert(blocks.end(), {1, 0, 0, 0, 2, 0, 0, 0, 0});
  s = Sentinel();
  ASSERT_EQ(ReadBorderScheme(blocks, s), std::nullopt);
  EXPECT_EQ(s.pictures[0].pixels, DecodeBmp(bmp, kMaxButtonPicturePixels)->pixels);
  for (int i = 1; i < kFramePictureCount; ++i) EXPECT_EQ(s.pictures[i].width, 0) << kFramePictureNames[i];
  EXPECT_EQ(s.transparent_colour, 1);
  EXPECT_FALSE(s.transparent);
}

TEST(BorderScheme, DamageKeepsWhatWasReadAndNamesWhereItStopped) {
  const std::vector<uint8_t> stream = WriteBorderScheme(SampleFiles());

  // A wrong magic, or too few bytes for one, changes nothing.
  for (std::vector<uint8_t> bad : {std::vector<uint8_t>(stream.begin(), stream.begin() + 3), stream}) {
    if (bad.size() == stream.size()) bad[1] ^= 0x40;
    BorderScheme s = Sentinel();
    EXPECT_EQ(ReadBorderScheme(bad, s), std::string("Bad border scheme format!"));
    EXPECT_EQ(s.pictures[0].pixels, std::vector<uint32_t>{0xDEAD});
    EXPECT_EQ(s.transparent_colour, 77);
  }

  // Cut off at each field: the pictures before it are in, the rest untouched.
  size_t at = 4;
  std::vector<size_t> block_starts;
  for (int i = 0; i < kFramePictureCount; ++i) {
    block_starts.push_back(at);
    at += 4 + (stream[at] | stream[at + 1] << 8 | stream[at + 2] << 16);
  }
  struct Case {
    size_t cut;
    const char* names;
    int pictures_read;
  };
  const Case cases[] = {
      {4, "before picture Background", 0},
      {block_starts[1] + 10, "inside picture CornerTop", 1},
      {block_starts[5], "before picture EdgeSide", 5},
      {stream.size() - 9, "before TransparentColor", 6},
      {stream.size() - 1, "before Transparent", 6},
  };
  for (const Case& c : cases) {
    BorderScheme s = Sentinel();
    const auto error = ReadBorderScheme(std::span(stream).first(c.cut), s);
    ASSERT_TRUE(error) << c.names;
    EXPECT_NE(error->find(c.names), std::string::npos) << *error;
    for (int i = 0; i < kFramePictureCount; ++i) {
      const bool read = i < c.pictures_read;
      EXPECT_EQ(s.pictures[i].pixels == std::vector<uint32_t>{0xDEAD}, !read) << c.names << " " << kFramePictureNames[i];
    }
    EXPECT_EQ(s.transparent_colour, c.cut == stream.size() - 1 ? 0x00FF00FF : 77) << c.names;
    EXPECT_FALSE(s.transparent);
  }

  // A picture that does not decode is named; those before it are read.
  BorderSchemeFiles files = SampleFiles();
  std::vector<uint8_t> broken = Bmp24();
  broken.resize(broken.size() - 3);
  files.pictures[3] = {broken, false};
  BorderScheme s = Sentinel();
  EXPECT_EQ(ReadBorderScheme(WriteBorderScheme(files), s),
            std::string("Border scheme picture EdgeTop is not a readable picture (bitmap)"));
  EXPECT_EQ(s.pictures[1].width, 3);
  EXPECT_EQ(s.pictures[3].pixels, std::vector<uint32_t>{0xDEAD});
  files.pictures[3] = {{0, 0, 0, 0, 7, 0, 0}, false};  // too short for a header, not all zero
  EXPECT_NE(ReadBorderScheme(WriteBorderScheme(files), s)->find("EdgeTop is not a readable picture"), std::string::npos);
}

TEST(BorderScheme, PicturesClaimingMoreThanTheSchemeMayHoldAreRefusedUnread) {
  // Claims beyond the whole budget, by a bitmap and by a JPEG header over a
  // few hundred bytes of data.
  struct Case {
    SchemePictureFile file;
    const char* claim;
  };
  const Case cases[] = {
      {{BmpClaiming(100000, 100000), false}, "100000 x 100000"},
      {{BmpClaiming(100000, -100000), false}, "100000 x 100000"},  // top-down
      {{JpegClaiming(16000, 16000), true}, "16000 x 16000"},
  };
  for (const Case& c : cases) {
    BorderSchemeFiles files = SampleFiles();
    files.pictures[4] = c.file;
    BorderScheme s = Sentinel();
    const auto error = ReadBorderScheme(WriteBorderScheme(files), s);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("picture EdgeBottom claims " + std::string(c.claim) + " pixels"), std::string::npos) << *error;
    EXPECT_EQ(s.pictures[4].pixels, std::vector<uint32_t>{0xDEAD});
  }

  // The budget is the pictures' sum: a claim of all but three of its pixels
  // is refused after a 2 x 2 picture, and goes on to the decoder (which
  // refuses a side that long) when it comes first.
  const uint64_t claim = kMaxSchemePixels - 3;
  BorderSchemeFiles files;
  files.pictures[0] = {Bmp24(), false};
  files.pictures[4] = {BmpClaiming(static_cast<int32_t>(claim), 1), false};
  BorderScheme s;
  auto error = ReadBorderScheme(WriteBorderScheme(files), s);
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("picture EdgeBottom claims " + std::to_string(claim) + " x 1"), std::string::npos) << *error;
  EXPECT_EQ(s.pictures[0].width, 2);
  files.pictures[0] = {};
  EXPECT_EQ(ReadBorderScheme(WriteBorderScheme(files), s),
            std::string("Border scheme picture EdgeBottom is not a readable picture (bitmap)"));
}

TEST(FrameScheme, WrittenBskReadsBackSlotForSlot) {
  const std::vector<uint8_t> frame = WriteBorderScheme(SampleFiles());
  std::array<std::optional<SlotImage>, 12> slots;
  slots[0] = SlotImage{"TBitmap", Bmp24()};
  slots[6] = SlotImage{"TJPEGImage", RedJpeg()};
  slots[11] = SlotImage{"TIcon", {0, 0, 1, 0}};
  slots[3] = SlotImage{"", {1, 2, 3}};  // no class: an empty slot
  const std::vector<uint8_t> bsk = WriteBsk(frame, slots);
  const BskScheme back = ParseBsk(bsk);
  EXPECT_EQ(back.frame_section, frame);
  for (size_t i = 0; i < slots.size(); ++i) {
    const bool filled = slots[i] && !slots[i]->class_name.empty();
    ASSERT_EQ(back.slots[i].has_value(), filled) << i;
    if (!filled) continue;
    EXPECT_EQ(back.slots[i]->class_name, slots[i]->class_name);
    EXPECT_EQ(back.slots[i]->data, slots[i]->data);
  }
  // The empty slots are the four zero bytes of an empty name, nothing more.
  EXPECT_EQ(bsk.size(), 12 + frame.size() + 9 * 4 + (4 + 7 + 4 + Bmp24().size()) + (4 + 10 + 4 + RedJpeg().size()) +
                            (4 + 5 + 4 + 4));
}

namespace {

// A 1-bit bitmap of width x height with all its (zero) pixel rows present.
std::vector<uint8_t> Bmp1Bit(int32_t width, int32_t height) {
  std::vector<uint8_t> b = {'B', 'M'};
  const uint32_t stride = (static_cast<uint32_t>(width) + 31) / 32 * 4;
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 14 + 40 + 8);
  Put32(b, 40); Put32(b, static_cast<uint32_t>(width)); Put32(b, static_cast<uint32_t>(height));
  b.insert(b.end(), {1, 0, 1, 0});
  for (int i = 0; i < 6; ++i) Put32(b, 0);
  Put32(b, 0);
  Put32(b, 0xFFFFFF);
  b.resize(b.size() + static_cast<size_t>(stride) * static_cast<size_t>(height), 0);
  return b;
}

// A progressive JPEG of width x height with full-resolution colour, the
// kind whose decoder keeps every coefficient of the picture.
std::vector<uint8_t> ProgressiveJpeg(int width, int height) {
  jpeg_compress_struct c{};
  jpeg_error_mgr e{};
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  for (int i = 0; i < 3; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
  jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  while (c.next_scanline < c.image_height) {
    for (int x = 0; x < width * 3; ++x) row[x] = static_cast<uint8_t>(x * 7 + c.next_scanline * 3);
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

// A few hundred bytes of JPEG, or a 1-bit bitmap that zlib stores in a few
// KiB, may claim 16384 x 16384 pixels (a GiB of decoded picture): every
// budget a caller gives refuses them on the header.
TEST(ImageDecode, HugeClaimsAreRefusedOnTheHeaderUnderEveryBudget) {
  const std::vector<uint8_t> jpeg = JpegClaiming(16384, 16384);
  EXPECT_LT(jpeg.size(), 1000u);
  const std::vector<uint8_t> bmp = Bmp1Bit(16384, 16384);
  uLongf packed = compressBound(static_cast<uLong>(bmp.size()));
  std::vector<uint8_t> z(packed);
  ASSERT_EQ(compress2(z.data(), &packed, bmp.data(), static_cast<uLong>(bmp.size()), 9), Z_OK);
  EXPECT_LT(packed, 64u * 1024);
  for (uint64_t budget : {kMaxButtonPicturePixels, kMaxSchemePixels}) {
    EXPECT_FALSE(DecodeJpeg(jpeg, budget)) << budget;
    EXPECT_FALSE(DecodeBmp(bmp, budget)) << budget;
  }
  // The same kind of bitmap within the budget decodes.
  const auto small = DecodeBmp(Bmp1Bit(1024, 1024), kMaxButtonPicturePixels);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->pixels.size(), 1024u * 1024u);
}

// libjpeg's working memory is held to a multiple of the pixel budget, and
// that multiple leaves room for a progressive picture at the budget itself.
TEST(ImageDecode, ProgressiveJpegsDecodeUpToTheirBudget) {
  const std::vector<uint8_t> jpeg = ProgressiveJpeg(1024, 1024);
  const auto image = DecodeJpeg(jpeg, kMaxButtonPicturePixels);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 1024);
  EXPECT_FALSE(DecodeJpeg(jpeg, kMaxButtonPicturePixels - 1));
}

namespace {

// An icon file with one picture: a bitmap header claiming width x height
// (the header counts colour and mask rows) over `bytes` bytes of bits.
std::vector<uint8_t> Icon(int32_t width, int32_t height, uint16_t bpp, size_t bits) {
  std::vector<uint8_t> i = {0, 0, 1, 0, 1, 0, static_cast<uint8_t>(width), static_cast<uint8_t>(height), 0, 0, 1, 0};
  i.push_back(static_cast<uint8_t>(bpp));
  i.push_back(0);
  Put32(i, static_cast<uint32_t>(40 + bits));
  Put32(i, 22);
  Put32(i, 40); Put32(i, static_cast<uint32_t>(width)); Put32(i, static_cast<uint32_t>(2 * height));
  i.insert(i.end(), {1, 0, static_cast<uint8_t>(bpp), 0});
  for (int k = 0; k < 6; ++k) Put32(i, 0);
  i.resize(i.size() + bits, 0x5A);
  return i;
}

}  // namespace

TEST(ImageDecode, IconPicturesAreCheckedBeforeTheSystemDecodesThem) {
  // 16 x 16 at 32 bits: 1024 bytes of colour, 64 of mask.
  const auto good = FirstIconPicture(Icon(16, 16, 32, 1024 + 64), kMaxButtonPicturePixels);
  ASSERT_TRUE(good);
  EXPECT_EQ(good->offset, 22u);
  EXPECT_EQ(good->size, 40u + 1024 + 64);
  EXPECT_EQ(good->width, 16);

  std::vector<uint8_t> png = Icon(0, 0, 32, 40);
  const uint8_t ihdr[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                          0, 0, 1, 0, 0, 0, 1, 0};  // 256 x 256
  std::copy(std::begin(ihdr), std::end(ihdr), png.begin() + 22);
  EXPECT_TRUE(FirstIconPicture(png, kMaxButtonPicturePixels));
  std::vector<uint8_t> huge_png = png;
  huge_png[22 + 16] = 0x40;  // 1073741824 + 256 wide
  EXPECT_FALSE(FirstIconPicture(huge_png, kMaxButtonPicturePixels));

  struct Case {
    const char* what;
    std::vector<uint8_t> icon;
  };
  std::vector<uint8_t> outside = Icon(16, 16, 32, 1024 + 64);
  outside[18] = 0xFF;  // data offset past the file
  const Case refused[] = {
      {"a header claiming 16384 x 16384 over a few bytes", Icon(16384, 16384, 1, 64)},
      {"a claim beyond the budget with all its bits", Icon(2048, 1024, 1, (256 + 256) * 1024)},
      {"the mask rows missing", Icon(16, 16, 32, 1024)},
      {"data outside the file", outside},
      {"no icon", Bmp24()},
  };
  for (const Case& c : refused) EXPECT_FALSE(FirstIconPicture(c.icon, kMaxButtonPicturePixels)) << c.what;
}
