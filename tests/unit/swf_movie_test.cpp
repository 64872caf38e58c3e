// The movie writer's output read back: header fields, the bit-packed frame
// rectangle, tag headers (short and long form), CWS compression, and the
// reader's handling of malformed movies.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "swfmake/action_disassembler.h"
#include "swfmake/movie_builder.h"
#include "swfmake/movie_dump.h"
#include "swfmake/movie_reader.h"

using namespace runvex::swf;

namespace {

std::vector<uint8_t> Slice(const std::vector<uint8_t>& v, size_t from, size_t count) {
  return {v.begin() + static_cast<ptrdiff_t>(from), v.begin() + static_cast<ptrdiff_t>(from + count)};
}

std::vector<uint16_t> Codes(const ParsedMovie& m) {
  std::vector<uint16_t> codes;
  for (const TagInfo& t : m.tags) codes.push_back(t.code);
  return codes;
}

uint32_t Le32(const std::vector<uint8_t>& v, size_t at) {
  return v[at] | v[at + 1] << 8 | v[at + 2] << 16 | uint32_t{v[at + 3]} << 24;
}

}  // namespace

TEST(SwfMovie, HeaderFieldsAndFrameRectAreBitPacked) {
  const auto swf = BuildMovie("swf version=6 width=10 height=10 rate=12.5\nbackground #123456\nshowframe 3\n");
  // Signature, version, file length.
  EXPECT_EQ(Slice(swf, 0, 4), (std::vector<uint8_t>{'F', 'W', 'S', 6}));
  EXPECT_EQ(Le32(swf, 4), swf.size());
  // RECT: 5 bits of field size (9), then 0, 200, 0, 200 in 9 bits each.
  EXPECT_EQ(Slice(swf, 8, 6), (std::vector<uint8_t>{0x48, 0x01, 0x90, 0x00, 0x64, 0x00}));
  // Frame rate 12.5 as 8.8 fixed point, frame count 3.
  EXPECT_EQ(Slice(swf, 14, 4), (std::vector<uint8_t>{0x80, 0x0C, 3, 0}));
  // First tag: SetBackgroundColor, short header 0x0243.
  EXPECT_EQ(Slice(swf, 18, 5), (std::vector<uint8_t>{0x43, 0x02, 0x12, 0x34, 0x56}));

  const ParsedMovie m = ReadMovie(swf);
  EXPECT_TRUE(m.problems.empty());
  EXPECT_EQ(m.header.version, 6);
  EXPECT_EQ(m.header.xmax, 200);
  EXPECT_EQ(m.header.ymax, 200);
  EXPECT_EQ(m.header.frame_rate, 0x0C80);
  EXPECT_EQ(m.header.frame_count, 3);
  EXPECT_EQ(Codes(m), (std::vector<uint16_t>{9, 1, 1, 1, 0}));
}

TEST(SwfMovie, TagHeadersUseTheLongFormFrom63BytesOrOnRequest) {
  const std::string b62(124, 'a'), b63(126, 'b');
  const auto swf = BuildMovie("tag 77 " + b62 + "\ntag 77 " + b63 + "\ntag 77 01 long\ntag 40 0102\n");
  const ParsedMovie m = ReadMovie(swf);
  EXPECT_TRUE(m.problems.empty());
  ASSERT_EQ(m.tags.size(), 5u);
  EXPECT_FALSE(m.tags[0].long_form);
  EXPECT_EQ(m.tags[0].length, 62u);
  EXPECT_TRUE(m.tags[1].long_form);
  EXPECT_EQ(m.tags[1].length, 63u);
  EXPECT_TRUE(m.tags[2].long_form);
  EXPECT_EQ(m.tags[2].length, 1u);
  // 77 << 6 | 0x3F, then the 32-bit length, then the data.
  EXPECT_EQ(Slice(swf, m.tags[2].offset, 7), (std::vector<uint8_t>{0x7F, 0x13, 1, 0, 0, 0, 0x01}));
  EXPECT_EQ(Slice(swf, m.tags[3].offset, 4), (std::vector<uint8_t>{0x02, 0x0A, 0x01, 0x02}));
}

TEST(SwfMovie, CompressedMovieInflatesToTheUncompressedBody) {
  const std::string desc = "background #ff0000\nsound 1 tone ms=50\nshowframe\n";
  const auto plain = BuildMovie("swf version=7\n" + desc);
  const auto packed = BuildMovie("swf version=7 compress=zlib\n" + desc);
  ASSERT_GT(packed.size(), 8u);
  EXPECT_EQ(Slice(packed, 0, 4), (std::vector<uint8_t>{'C', 'W', 'S', 7}));
  EXPECT_EQ(Le32(packed, 4), plain.size());  // the uncompressed length
  EXPECT_LT(packed.size(), plain.size());

  std::vector<uint8_t> body(plain.size() - 8);
  uLongf size = static_cast<uLongf>(body.size());
  ASSERT_EQ(uncompress(body.data(), &size, packed.data() + 8, static_cast<uLong>(packed.size() - 8)), Z_OK);
  EXPECT_EQ(size, body.size());
  EXPECT_EQ(body, Slice(plain, 8, plain.size() - 8));

  const ParsedMovie m = ReadMovie(packed);
  EXPECT_TRUE(m.problems.empty());
  EXPECT_EQ(Codes(m), (std::vector<uint16_t>{9, 14, 1, 0}));
}

TEST(SwfMovie, HeaderOverridesForMalformedMovies) {
  const auto base = BuildMovie("swf width=10 height=10\nshowframe\n");
  const auto swf = BuildMovie("swf width=10 height=10 framecount=9 filelength=1234 signature=XYZ\nshowframe\nnoend\n");
  EXPECT_EQ(Slice(swf, 0, 3), (std::vector<uint8_t>{'X', 'Y', 'Z'}));
  EXPECT_EQ(Le32(swf, 4), 1234u);
  EXPECT_EQ(swf[16], 9);  // after the 6-byte RECT and the frame rate
  EXPECT_EQ(swf.size(), base.size() - 2);  // no End tag
  EXPECT_EQ(BuildMovie("swf truncate=11\nshowframe\n").size(), 11u);
}

TEST(SwfMovie, ReaderReportsMalformedTagStreams) {
  struct Case {
    const char* description;
    const char* problem;
    size_t tags;
  } cases[] = {
      {"showframe\ntag 12 length=100 960300\nnoend\n", "states 100 bytes but only 3 remain", 1},
      {"showframe\nbytes 7f\nnoend\n", "tag header at byte", 1},
      {"showframe\nbytes 3f00 0000\nnoend\n", "long tag header", 1},
      {"showframe\nnoend\n", "no End tag", 1},
      {"swf filelength=5\nshowframe\n", "file length field says 5", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const ParsedMovie m = ReadMovie(BuildMovie(c.description));
    ASSERT_FALSE(m.problems.empty());
    EXPECT_NE(m.problems[0].find(c.problem), std::string::npos) << m.problems[0];
    EXPECT_EQ(m.tags.size(), c.tags);
    EXPECT_NE(DumpMovie(m).find("problem: "), std::string::npos);
  }
}

TEST(SwfMovie, ReaderReportsDamagedCompressedBodies) {
  const std::string desc = "swf compress=zlib\nsound 1 tone ms=200 bits=8\nshowframe\n";
  const auto full = BuildMovie(desc);
  const ParsedMovie m = ReadMovie(std::vector<uint8_t>(full.begin(), full.begin() + full.size() / 2));
  ASSERT_FALSE(m.problems.empty());
  EXPECT_NE(m.problems[0].find("compressed body ends early"), std::string::npos) << m.problems[0];

  std::vector<uint8_t> damaged = full;
  damaged[9] ^= 0xFF;  // inside the zlib stream header
  EXPECT_THROW(ReadMovie(damaged), SwfError);  // not even the movie header comes out

  const auto longer = BuildMovie("swf compress=zlib filelength=30\nshowframe 20\n");
  const ParsedMovie l = ReadMovie(longer);
  ASSERT_FALSE(l.problems.empty());
  EXPECT_NE(l.problems[0].find("longer than the file length"), std::string::npos) << l.problems[0];

  EXPECT_THROW(ReadMovie(std::vector<uint8_t>{'F', 'W', 'S'}), SwfError);
  EXPECT_THROW(ReadMovie(std::vector<uint8_t>{'G', 'W', 'S', 8, 8, 0, 0, 0}), SwfError);
}

TEST(SwfMovie, ActionLengthPastTheTagIsReported) {
  const ParsedMovie m = ReadMovie(BuildMovie("doaction noend\n  play\n  action 0x96 length=50 07\nend\n"));
  ASSERT_EQ(m.tags.size(), 2u);
  const DecodedActions a = DecodeActions(m.TagData(m.tags[0]));
  ASSERT_TRUE(a.problem);
  EXPECT_NE(a.problem->find("states 50 bytes but only 1 remain"), std::string::npos) << *a.problem;
  ASSERT_EQ(a.actions.size(), 1u);
  EXPECT_EQ(a.actions[0].code, 0x06);
}

// Every prefix and many single-bit corruptions of a movie that uses every
// kind of tag: the reader either refuses the bytes with SwfError (only when
// the header before the first tag is incomplete) or returns what it could
// read, and the listing of whatever it returns never throws. A cut movie
// reports a problem and keeps exactly the tags before the cut.
TEST(SwfMovie, ReaderSurvivesTruncationAndCorruption) {
  for (const char* compress : {"none", "zlib"}) {
    const auto swf = BuildMovie(std::string("swf compress=") + compress + R"(
background #010203
shape 1 DefineShape3
  fill #ff000080
  line 1 #00ff00
  circle 10 10 5
end
edittext 2 0 0 50 20 var="v" text="t" color=#000000 maxlength=5 align=center
sound 3 tone ms=2 bits=8
startsound 3 loops=2
place 1 depth=1 x=3 y=4 rotate=45 scale=2 name="n"
doaction
  constants "a"
  push "x", 1, 2.5, float:1, null, undefined, true, r:1, c8:0, c16:0
  getURL "u", "t"
  gotoLabel "l"
  gotoFrame 1
  getURL2 GET variables
  jump -5
end
label "l" anchor
showframe
remove depth=1
)");
    const ParsedMovie whole = ReadMovie(swf);
    ASSERT_TRUE(whole.problems.empty()) << whole.problems[0];
    ASSERT_GE(whole.tags.size(), 10u);
    // Every tag of a result lies inside the movie it returned.
    auto tags_inside = [](const ParsedMovie& m) {
      for (const TagInfo& t : m.tags)
        if (t.data_offset < 8 || t.data_offset + t.length > m.movie.size()) return false;
      return true;
    };
    for (size_t n = 0; n <= swf.size(); ++n) {
      SCOPED_TRACE(std::string(compress) + " cut at " + std::to_string(n));
      const std::vector<uint8_t> prefix(swf.begin(), swf.begin() + static_cast<ptrdiff_t>(n));
      if (n < 8) {
        EXPECT_THROW(ReadMovie(prefix), SwfError);
        continue;
      }
      ParsedMovie m;
      try {
        m = ReadMovie(prefix);
      } catch (const SwfError& e) {
        EXPECT_EQ(std::string(e.what()), "movie header is incomplete");
        if (std::string(compress) == "none") EXPECT_LT(n, whole.tags[0].offset);
        continue;
      }
      if (n == swf.size()) {
        EXPECT_TRUE(m.problems.empty());
      } else {
        EXPECT_FALSE(m.problems.empty());
      }
      ASSERT_LE(m.tags.size(), whole.tags.size());
      for (size_t i = 0; i < m.tags.size(); ++i) {
        EXPECT_EQ(m.tags[i].code, whole.tags[i].code) << i;
        EXPECT_EQ(m.tags[i].offset, whole.tags[i].offset) << i;
        EXPECT_EQ(m.tags[i].length, whole.tags[i].length) << i;
      }
      EXPECT_TRUE(tags_inside(m));
      EXPECT_NO_THROW(DumpMovie(m));
    }
    std::mt19937 rng(7);
    int refused = 0;
    for (int i = 0; i < 2000; ++i) {
      std::vector<uint8_t> bad = swf;
      const size_t at = 8 + rng() % (bad.size() - 8);
      bad[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
      SCOPED_TRACE(std::string(compress) + " bit flipped at " + std::to_string(at));
      ParsedMovie m;
      try {
        m = ReadMovie(bad);
      } catch (const SwfError& e) {
        // Only a damaged compressed body can leave the header incomplete.
        EXPECT_EQ(std::string(compress), "zlib");
        EXPECT_EQ(std::string(e.what()), "movie header is incomplete");
        ++refused;
        continue;
      }
      EXPECT_TRUE(tags_inside(m));
      if (m.problems.empty()) {
        ASSERT_FALSE(m.tags.empty());
        EXPECT_EQ(m.tags.back().code, 0);  // a movie without problems ends with its End tag
      }
      EXPECT_NO_THROW(DumpMovie(m));
    }
    EXPECT_LT(refused, 2000);
  }
}
