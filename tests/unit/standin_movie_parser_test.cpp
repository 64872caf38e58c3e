// The stand-in player's movie parser: header, characters and control tags
// from movies written by the authoring tool, and damaged files that must be
// refused or cut short without reading out of bounds.
#include <gtest/gtest.h>

#include "standin/player/bit_reader.h"
#include "standin/player/movie_parser.h"
#include "standin_test_host.h"

using namespace runvex::standin;
using runvex::standin::testing::Build;

namespace {

const char* const kMovie = R"(
  swf version=7 width=200 height=100 rate=24
  background #102030
  shape 1
    fill #ff0000
    line 1 #0000ff
    rect 10 10 40 20
  end
  edittext 2 0 0 100 20 var="score" text="0" height=14 color=#00ff00 border multiline
  place 1 depth=1 x=5 y=6 name="btnGo"
  place 2 depth=2
  label start
  doaction
    stop
  end
  showframe
  remove depth=1
  showframe
)";

}  // namespace

// The same description is built once uncompressed and once with zlib. Replacing the seven
// characters "rate=24" inserts the compress key, and every parsed value must then match.
TEST(StandinMovieParser, PlainAndCompressedMoviesGiveTheSameFrames) {
  for (const char* compress : {"none", "zlib"}) {
    SCOPED_TRACE(compress);
    std::string desc = kMovie;
    desc.replace(desc.find("rate=24"), 7, std::string("rate=24 compress=") + compress);
    const Movie m = ParseMovie(Build(desc));
    // The first signature byte tells the two apart: 'C' for compressed, 'F' for plain.
    EXPECT_EQ(m.signature, compress[0] == 'z' ? 'C' : 'F');
    EXPECT_EQ(m.version, 7);
    EXPECT_EQ(m.frame_rect.xmax, 4000);
    EXPECT_EQ(m.frame_rect.ymax, 2000);
    EXPECT_DOUBLE_EQ(m.FramesPerSecond(), 24.0);
    EXPECT_TRUE(m.problems.empty());
    ASSERT_EQ(m.frames.size(), 2u);
    EXPECT_EQ(m.frames[0].label, "start");
    ASSERT_EQ(m.frames[0].tags.size(), 4u);  // background, two places, actions
    // Tags keep the order of the description, so index 0 is the background and index 1 is the
    // first place.
    EXPECT_EQ(std::get<BackgroundTag>(m.frames[0].tags[0]).color, (Rgba{0x10, 0x20, 0x30, 255}));
    const auto& place = std::get<PlaceTag>(m.frames[0].tags[1]);
    EXPECT_EQ(place.depth, 1);
    EXPECT_EQ(*place.character, 1);
    EXPECT_EQ(*place.name, "btnGo");
    EXPECT_DOUBLE_EQ(place.matrix->tx, 100);
    EXPECT_DOUBLE_EQ(place.matrix->ty, 120);
    EXPECT_EQ(std::get<ActionTag>(m.frames[0].tags[3]).code, (std::vector<uint8_t>{0x07, 0x00}));
    EXPECT_EQ(std::get<RemoveTag>(m.frames[1].tags[0]).depth, 1);

    const auto& shape = std::get<ShapeCharacter>(m.dictionary.at(1));
    ASSERT_EQ(shape.fills.size(), 1u);
    EXPECT_EQ(shape.fills[0], (Rgba{255, 0, 0, 255}));
    ASSERT_EQ(shape.lines.size(), 1u);
    EXPECT_EQ(shape.lines[0].width, 20);
    EXPECT_EQ(shape.edges.size(), 4u);
    for (const ShapeEdge& e : shape.edges) {
      EXPECT_EQ(e.fill1, 1u);
      EXPECT_EQ(e.line, 1u);
    }
    const auto& text = std::get<EditTextCharacter>(m.dictionary.at(2));
    EXPECT_EQ(text.variable, "score");
    EXPECT_EQ(text.initial_text, "0");
    EXPECT_EQ(text.font_height, 280);
    EXPECT_EQ(text.color, (Rgba{0, 255, 0, 255}));
    EXPECT_TRUE(text.border);
    EXPECT_TRUE(text.multiline);
  }
}

// DefineShape3 keeps the alpha byte of the eight-digit colour. The curve stores its control point
// (10,0) and anchor (10,10) as 200,0 and 200,200 twips, and close adds a third edge back to 0,0.
TEST(StandinMovieParser, CurvesKeepTheirControlPoints) {
  const Movie m = ParseMovie(Build(R"(
    shape 1 DefineShape3
      fill #ff000080
      moveto 0 0
      curveto 10 0 10 10
      lineto 0 10
      close
    end
    showframe
  )"));
  const auto& shape = std::get<ShapeCharacter>(m.dictionary.at(1));
  EXPECT_EQ(shape.fills[0].a, 0x80);
  ASSERT_EQ(shape.edges.size(), 3u);
  EXPECT_TRUE(shape.edges[0].curved);
  EXPECT_EQ(shape.edges[0].cx, 200);
  EXPECT_EQ(shape.edges[0].cy, 0);
  EXPECT_EQ(shape.edges[0].x1, 200);
  EXPECT_EQ(shape.edges[0].y1, 200);
  EXPECT_EQ(shape.edges[2].x1, 0);
  EXPECT_EQ(shape.edges[2].y1, 0);
}

// The five inputs are: no bytes, a bare three-byte signature, a wrong signature, a header cut
// inside the frame rectangle, and a compressed file cut before usable data. Each must throw
// MalformedMovie rather than return a movie.
TEST(StandinMovieParser, RefusesWhatIsNotAMovie) {
  const std::vector<std::vector<uint8_t>> refused = {
      {},
      {'F', 'W', 'S'},
      Build("swf signature=XWS\nshowframe"),
      Build("swf truncate=9\nshowframe"),                 // the frame rectangle is cut
      Build("swf compress=zlib truncate=10\nshowframe"),  // no usable compressed data
  };
  for (size_t i = 0; i < refused.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_THROW(ParseMovie(refused[i]), MalformedMovie);
  }
}

// The parse keeps the frames finished before the damage and records a problem containing the given
// text. For example, a tag claiming 500 bytes after the first showframe leaves one frame.
TEST(StandinMovieParser, DamagedTagsAreSkippedOrEndTheMovie) {
  struct Case {
    const char* name;
    std::string description;
    size_t frames;
    const char* problem;  // part of the first problem text
  } cases[] = {
      {"length past the end", "showframe\ntag 12 0700 length=500\nshowframe\nnoend", 1, "runs past the end"},
      {"truncated tag header", "showframe\nbytes 3f\nnoend", 1, "truncated tag header"},
      {"truncated long header", "showframe\nbytes 3f 03 01 00\nnoend", 1, "truncated tag header"},
      {"shape with a bad style", "tag 2 0100 00 01 05 \nshowframe", 1, "tag 2"},
      {"place object cut short", "tag 26 06\nshowframe\nshowframe", 2, "tag 26"},
      {"file cut in the last frame", "showframe\nshowframe\ndoaction\n stop\nend\nshowframe\nswf truncate=28", 2,
       "runs past the end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Movie m = ParseMovie(Build(c.description));
    EXPECT_EQ(m.frames.size(), c.frames);
    ASSERT_FALSE(m.problems.empty());
    EXPECT_NE(m.problems[0].find(c.problem), std::string::npos) << m.problems[0];
  }
}

// Forty frames each carry a text field. Cutting the file to its 8-byte header plus half the rest
// ends the deflate stream midway, so some frames but not all forty must survive.
TEST(StandinMovieParser, ADamagedCompressedStreamKeepsWhatInflated) {
  std::string desc = "swf compress=zlib\n";
  for (int i = 0; i < 40; ++i) desc += "edittext " + std::to_string(i + 1) + " 0 0 10 10 text=\"field " +
                                       std::to_string(i) + "\"\nshowframe\n";
  std::vector<uint8_t> movie = Build(desc);
  movie.resize(8 + (movie.size() - 8) / 2);  // the deflate stream stops half-way
  const Movie m = ParseMovie(movie);
  ASSERT_FALSE(m.problems.empty());
  EXPECT_NE(m.problems[0].find("compressed data is damaged"), std::string::npos);
  EXPECT_GT(m.frames.size(), 0u);
  EXPECT_LT(m.frames.size(), 40u);
}

// 0b10111110 reads as UB(1) = 1, then SB(3) of 011 = 3, then SB(3) of 111 = -1 in two's
// complement. The last bit is dropped when String moves to the next byte.
TEST(StandinMovieParser, BitReaderStopsAtTheEnd) {
  const uint8_t bytes[] = {0b10111110, 'A', 0x00};
  BitReader r(bytes);
  EXPECT_EQ(r.UB(1), 1u);
  EXPECT_EQ(r.SB(3), 3);
  EXPECT_EQ(r.SB(3), -1);
  EXPECT_EQ(r.String(), "A");  // byte reads start at the next whole byte
  EXPECT_THROW(r.U8(), MalformedMovie);
  // Only 'A' is visible with no terminator, so String must throw instead of reading past the span.
  // A 33-bit read also throws here.
  BitReader unterminated(std::span<const uint8_t>(bytes, 2));
  unterminated.U8();
  EXPECT_THROW(unterminated.String(), MalformedMovie);
  EXPECT_THROW(unterminated.UB(33), MalformedMovie);
}
