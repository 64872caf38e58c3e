/*
 * Tests the movie header reader on hand-built plain and zlib-compressed movies, on truncated and
 * non-movie input, and also the module name list, the install page text and numbered temp file
 * placement. Movie assembles a sample byte by byte: signature and version, a length field patched
 * last, a bit-packed rectangle, frame rate and count, then the caller's tag bytes.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "flash/flash_setup.h"
#include "flash/install_page.h"
#include "flash/movie_header.h"

using namespace runvex::flash;

namespace {

// FWS, version 8, 550x400 px (nbits 15), 24 fps, 10 frames, then `tail`.
std::vector<uint8_t> Movie(std::vector<uint8_t> tail) {
  // Bytes 4 to 7 hold the file length and stay zero until the whole movie is built.
  std::vector<uint8_t> m = {'F', 'W', 'S', 8, 0, 0, 0, 0};
  // RECT: nbits=15; xmin 0, xmax 11000, ymin 0, ymax 8000 -> 5 + 60 bits = 9 bytes.
  uint64_t bits = 0;
  int count = 0;
  std::vector<uint8_t> rect;
  // Appends the low n bits of v, most significant first, and pushes each completed byte to rect.
  auto put = [&](uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) {
      bits = (bits << 1) | ((v >> i) & 1);
      if (++count == 8) { rect.push_back(static_cast<uint8_t>(bits)); bits = 0; count = 0; }
    }
  };
  // The 5-bit width plus four 15-bit fields make 65 bits, so the padding loop below adds seven
  // zero bits to end on 72 bits, which is 9 bytes.
  put(15, 5); put(0, 15); put(11000, 15); put(0, 15); put(8000, 15);
  while (count) put(0, 1);
  m.insert(m.end(), rect.begin(), rect.end());
  // Frame rate as fraction byte 0 then whole part 0x18 = 24, then frame count 10 as two
  // little-endian bytes.
  m.insert(m.end(), {0x00, 0x18, 10, 0});
  m.insert(m.end(), tail.begin(), tail.end());
  const uint32_t len = static_cast<uint32_t>(m.size());
  // The length is stored little-endian and counts the 8 header bytes too.
  for (int i = 0; i < 4; ++i) m[4 + i] = static_cast<uint8_t>(len >> (8 * i));
  return m;
}

}  // namespace

TEST(MovieHeader, ReadsPlainAndCompressedMovies) {
  // 0x43 0x02 read little-endian is 0x0243: tag 9, length 3, followed by the colour bytes 33 66
  // 99.
  const std::vector<uint8_t> fws = Movie({0x43, 0x02, 0x33, 0x66, 0x99, 0x40, 0x00});
  MovieHeader h = ReadMovieHeader(fws);
  EXPECT_EQ(h.signature, 'F');
  EXPECT_EQ(h.version, 8);
  EXPECT_EQ(h.file_length, fws.size());
  EXPECT_EQ(h.WidthPixels(), 550);
  EXPECT_EQ(h.HeightPixels(), 400);
  EXPECT_DOUBLE_EQ(h.FrameRate(), 24.0);
  EXPECT_EQ(h.frame_count, 10);
  EXPECT_EQ(h.background_rgb, 0x336699u);

  // The same movie compressed.
  std::vector<uint8_t> body(fws.begin() + 8, fws.end());
  // Only the body after the 8-byte header is compressed; compress lowers n from the bound to the
  // real size, and the vector is trimmed to match.
  uLongf n = compressBound(static_cast<uLong>(body.size()));
  std::vector<uint8_t> cws(8 + n);
  compress(cws.data() + 8, &n, body.data(), static_cast<uLong>(body.size()));
  cws.resize(8 + n);
  std::copy(fws.begin(), fws.begin() + 8, cws.begin());
  cws[0] = 'C';
  MovieHeader c = ReadMovieHeader(cws);
  EXPECT_EQ(c.signature, 'C');
  EXPECT_EQ(c.background_rgb, 0x336699u);
  EXPECT_EQ(c.xmax, 11000);
}

TEST(MovieHeader, NonMoviesAndTruncationKeepWhatWasRead) {
  EXPECT_EQ(ReadMovieHeader(std::vector<uint8_t>{'G', 'W', 'S', 9}).version, 0);
  EXPECT_DOUBLE_EQ(ReadMovieHeader(std::vector<uint8_t>{}).FrameRate(), 12.0);
  // First tag is not SetBackgroundColor: colour 0.
  EXPECT_EQ(ReadMovieHeader(Movie({0x40, 0x00})).background_rgb, 0u);
  const std::vector<uint8_t> full = Movie({0x43, 0x02, 1, 2, 3});
  // Every strict prefix stops before the colour, so it must stay 0, while the version survives
  // once 4 bytes exist.
  for (size_t cut = 0; cut < full.size(); ++cut) {
    MovieHeader h = ReadMovieHeader(std::span<const uint8_t>(full).first(cut));
    if (cut >= 4) EXPECT_EQ(h.version, 8) << cut;
    EXPECT_EQ(h.background_rgb, 0u) << cut;
  }
  // The header claims 50 bytes, but the body is not valid zlib data, so only the header fields are
  // read.
  std::vector<uint8_t> bad_cws = {'C', 'W', 'S', 7, 50, 0, 0, 0, 1, 2, 3, 4};
  EXPECT_EQ(ReadMovieHeader(bad_cws).version, 7);
  EXPECT_EQ(ReadMovieHeader(bad_cws).xmax, 0);
}

TEST(FlashModules, NamesInSearchOrder) {
  const auto names = FlashModuleNames();
  // One bare name, 11 versions from 8 to 18, 26 letter suffixes per version from z down to a, and
  // 100 r-numbers per version from 99 down to 0.
  EXPECT_EQ(names.size(), 1u + 11 + 26 * 11 + 100 * 11);
  EXPECT_EQ(names[0], "Flash.ocx");
  EXPECT_EQ(names[1], "Flash8.ocx");
  EXPECT_EQ(names[11], "Flash18.ocx");
  EXPECT_EQ(names[12], "Flash8z.ocx");
  EXPECT_EQ(names[12 + 26 * 11 - 1], "Flash18a.ocx");
  EXPECT_EQ(names[12 + 26 * 11], "Flash8r99.ocx");
  EXPECT_EQ(names.back(), "Flash18r0.ocx");
}

TEST(InstallPage, ExactTextAndNumberedTempFiles) {
  EXPECT_EQ(InstallPageText("Success1.swf"),
            "<HTML>\r\n<OBJECT classid=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\"codebase=\""
            "http://download.macromedia.com/pub/shockwave/cabs/flash/swflash.cab#version=77,0,99,0\"WIDTH=\"550\" "
            "HEIGHT=\"400\" id=\"success loading flash\"><PARAM NAME=movie VALUE=\"Success1.swf\"> <PARAM "
            "NAME=quality VALUE=high>\r\n<PARAM NAME=bgcolor VALUE=#FFFFFF>\r\n</OBJECT></HTML>");
  // Success1 holds foreign content and is skipped; Success2 already holds the same content and is
  // reused; new content takes the next free number.
  std::map<std::string, std::string> files = {{"T\\Success1.swf", "foreign"}, {"T\\Success2.swf", "movie"}};
  TempFileProbe probe{
      [&](const std::string& p) -> std::optional<std::string> {
        auto it = files.find(p);
        return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
      },
      [&](const std::string& p, const std::string& c) { files[p] = c; return true; }};
  EXPECT_EQ(PlaceNumberedTempFile("T\\", kProbeMovieFormat, "movie", probe), "T\\Success2.swf");  // shared
  EXPECT_EQ(PlaceNumberedTempFile("T\\", kProbeMovieFormat, "other", probe), "T\\Success3.swf");
  EXPECT_EQ(files["T\\Success3.swf"], "other");
  EXPECT_EQ(QuoteIfBlank("C:\\a b\\p.htm"), "\"C:\\a b\\p.htm\"");
  EXPECT_EQ(QuoteIfBlank("C:\\ab\\p.htm"), "C:\\ab\\p.htm");
}
