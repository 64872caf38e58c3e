// Shapes, placements, edit texts and sounds written by the tool, read back
// field by field.
#include <gtest/gtest.h>

#include <cstring>

#include "swfmake/movie_builder.h"
#include "swfmake/movie_dump.h"
#include "swfmake/movie_reader.h"
#include "swfmake/swf_reader.h"

using namespace runvex::swf;

namespace {

// Returns the first tag with the given code; throwing instead of returning a fallback makes a test
// whose movie lacks the tag fail with the missing code in the message.
const TagInfo& FindTag(const ParsedMovie& m, uint16_t code) {
  for (const TagInfo& t : m.tags) {
    if (t.code == code) return t;
  }
  throw std::runtime_error("no tag " + std::to_string(code));
}

// The outline of a shape as absolute twip positions: "M x,y" at each style
// change with a move, "L x,y" after a straight edge, "C cx,cy x,y" after a
// curve; style changes add "S fill0,fill1,line".
struct Outline {
  // Bounds in twips, each read with the bit width stored at the start of the shape's rectangle.
  int32_t xmin, xmax, ymin, ymax;
  std::vector<std::string> steps;
};

// Walks a DefineShape body. It skips the 16-bit id, reads the bounds and skips the style arrays,
// taking each fill as solid (type byte plus RGB, 4 bytes, or 5 with alpha) and each line as a
// 16-bit width plus colour. It then decodes shape records with the fill and line index widths
// until an end record. Edge deltas accumulate into the x, y kept across records, which a move
// replaces.
Outline ReadShape(std::span<const uint8_t> data, bool alpha) {
  SwfReader r(data);
  Outline o{};
  r.U16();
  const int rb = static_cast<int>(r.UB(5));
  o.xmin = r.SB(rb);
  o.xmax = r.SB(rb);
  o.ymin = r.SB(rb);
  o.ymax = r.SB(rb);
  const uint8_t fills = r.U8();
  for (int i = 0; i < fills; ++i) r.Bytes(alpha ? 5 : 4);
  const uint8_t lines = r.U8();
  for (int i = 0; i < lines; ++i) r.Bytes(alpha ? 6 : 5);
  const int fb = static_cast<int>(r.UB(4)), lb = static_cast<int>(r.UB(4));
  int32_t x = 0, y = 0;
  auto at = [&](int32_t px, int32_t py) { return std::to_string(px) + "," + std::to_string(py); };
  for (;;) {
    // A first bit of 0 marks a style-change record. Its five flags are read high bit first, which
    // leaves move at 1, fill0 at 2, fill1 at 4 and line at 8; all clear ends the shape.
    if (r.UB(1) == 0) {
      const uint32_t flags = r.UB(5);
      if (flags == 0) break;
      if (flags & 1) {
        const int mb = static_cast<int>(r.UB(5));
        x = r.SB(mb);
        y = r.SB(mb);
        o.steps.push_back("M " + at(x, y));
      }
      // An absent style field prints as 0 rather than carrying the earlier value, so a 0 here may
      // mean "not set" as well as "set to 0".
      std::string s = "S";
      s += " " + std::to_string(flags & 2 ? r.UB(fb) : 0);
      s += "," + std::to_string(flags & 4 ? r.UB(fb) : 0);
      s += "," + std::to_string(flags & 8 ? r.UB(lb) : 0);
      o.steps.push_back(s);
    } else if (r.UB(1) == 1) {
      // The stored count is two less than the width of each delta.
      const int nb = static_cast<int>(r.UB(4)) + 2;
      // With the general-line flag set, both deltas follow; otherwise one bit picks a vertical (1)
      // or horizontal (0) edge with a single delta.
      if (r.UB(1)) {
        x += r.SB(nb);
        y += r.SB(nb);
      } else if (r.UB(1)) {
        y += r.SB(nb);
      } else {
        x += r.SB(nb);
      }
      o.steps.push_back("L " + at(x, y));
    } else {
      const int nb = static_cast<int>(r.UB(4)) + 2;
      // The control point is a delta from the current point, and the anchor is a delta from the
      // control point. From 0,0, deltas 100,-200 and 100,200 give "C 100,-200 200,0".
      const int32_t cx = x + r.SB(nb), cy = y + r.SB(nb);
      x = cx + r.SB(nb);
      y = cy + r.SB(nb);
      o.steps.push_back("C " + at(cx, cy) + " " + at(x, y));
    }
  }
  // EXPECT is used rather than ASSERT because gtest's ASSERT macros need a void function; the
  // check shows the end record and its padding used up the tag body.
  EXPECT_TRUE(r.AtEnd());
  return o;
}

}  // namespace

TEST(SwfShapes, RectanglePolygonAndCurvesInTwips) {
  const ParsedMovie m = ReadMovie(BuildMovie(R"(
shape 1
  fill #ff0000
  fill #00ff00
  line 2 #0000ff
  rect 1 2 100 50
  polygon 0 0 10 0 5 8 fill=2 fill0=1 line=0
  moveto 0 0 fill=0
  curveto 5 -10 10 0
  close
end
)"));
  // Tag code 2 is DefineShape, whose colours carry no alpha, hence alpha false.
  const TagInfo& t = FindTag(m, 2);
  const Outline o = ReadShape(m.TagData(t), false);
  // Bounds: the points (including the control point at y=-10) widened by half the 2-pixel line.
  EXPECT_EQ(o.xmin, -20);
  // 2020 is (1 + 100) pixels times 20 twips; 20 is half of the 40-twip line.
  EXPECT_EQ(o.xmax, 2020 + 20);
  // -200 is the curve's control point at -10 pixels.
  EXPECT_EQ(o.ymin, -200 - 20);
  EXPECT_EQ(o.ymax, 1040 + 20);
  const std::vector<std::string> expected = {
      "M 20,40",     "S 0,1,1",          "L 2020,40", "L 2020,1040", "L 20,1040", "L 20,40",
      "M 0,0",       "S 1,2,0",          "L 200,0",   "L 100,160",   "L 0,0",
      "M 0,0",       "S 0,0,1",          "C 100,-200 200,0", "L 0,0",
  };
  EXPECT_EQ(o.steps, expected);
}

TEST(SwfShapes, CircleClosesAndLongLinesAreSplit) {
  const ParsedMovie m = ReadMovie(BuildMovie(R"(
shape 1 DefineShape3
  fill #ff000080
  circle 50 50 10
  moveto 0 0
  lineto 5000 0
end
)"));
  // Tag code 32 is DefineShape3, whose colours include alpha, so styles are skipped with alpha
  // true.
  const Outline o = ReadShape(m.TagData(FindTag(m, 32)), true);
  EXPECT_EQ(o.xmin, 0);
  // 5000 pixels is 100000 twips; no line style is defined, so the bounds are not widened.
  EXPECT_EQ(o.xmax, 100000);
  // A move and a style change for each of the two paths, eight curves for the circle and two line
  // edges.
  ASSERT_EQ(o.steps.size(), 2 + 8 + 2 + 2u);
  // The circle of radius 10 pixels (200 twips) around 1000,1000 starts at its right-most point.
  EXPECT_EQ(o.steps[0], "M 1200,1000");
  // 917 is 1000 minus 200·tan(22.5°) ≈ 82.8, the control point of a one-eighth arc.
  EXPECT_EQ(o.steps[9], "C 1200,917 1200,1000");  // back at the start
  // A 100000 delta does not fit the widest delta field of 15 + 2 = 17 signed bits (up to 65535),
  // so the line is split into two edges of 50000.
  EXPECT_EQ(o.steps[12], "L 50000,0");            // 100000 twips in two edges
  EXPECT_EQ(o.steps[13], "L 100000,0");
}

TEST(SwfShapes, NegativeRectangleSizesStillDrawClockwise) {
  // The rectangle covers pixels 5 to 10, i.e. 100 to 200 twips, and is drawn from the top-left
  // corner in the same order as one with a positive size.
  const ParsedMovie m = ReadMovie(BuildMovie("shape 1\n  fill #000000\n  rect 10 10 -5 -5\nend\n"));
  const Outline o = ReadShape(m.TagData(FindTag(m, 2)), false);
  const std::vector<std::string> expected = {"M 100,100", "S 0,1,0", "L 200,100", "L 200,200", "L 100,200",
                                             "L 100,100"};
  EXPECT_EQ(o.steps, expected);
}

TEST(SwfShapes, PlacementMatrixAndName) {
  const ParsedMovie m = ReadMovie(BuildMovie(R"(
shape 1
end
place 1 depth=3 x=10 y=-5 rotate=90 scale=2 name="ball"
place 1 depth=4 scalex=0.5 scaley=-1 move
move depth=3 y=7.5
)"));
  std::vector<std::string> places;
  for (const TagInfo& t : m.tags) {
    // Tag code 26 is PlaceObject2; DescribeTag prints each placement's fields.
    if (t.code == 26) places.push_back(DescribeTag(m, t));
  }
  // A 90-degree rotation at scale 2 gives cos·2 = 0 in the scale pair and ±sin·2 in the skew pair.
  // The later move of depth 3 carries no id, and x prints as 0 though only y was given.
  const std::vector<std::string> expected = {
      "depth=3 id=1 scale=0,0 skew=2,-2 x=10 y=-5 name=\"ball\"",
      "depth=4 move id=1 scale=0.5,-1 x=0 y=0",
      "depth=3 move x=0 y=7.50",
  };
  EXPECT_EQ(places, expected);
}

TEST(SwfText, EditTextFieldsAndTheAutomaticFont) {
  const ParsedMovie m = ReadMovie(BuildMovie(R"(
shape 7
end
edittext 2 10 20 200 30 var="greeting" text="Hi there" height=18 color=#102030 readonly noselect
font 3 name="Arial" bold
edittext 4 0 0 50 10 var="/:x" font=3 maxlength=8 align=center border wordwrap multiline
edittext 5 0 0 50 10
)"));
  std::vector<std::string> described;
  for (const TagInfo& t : m.tags) {
    // Tag code 37 is DefineEditText and 48 is DefineFont2; keeping both in tag order shows the
    // automatic font written before the first edit text.
    if (t.code == 37 || t.code == 48) described.push_back(DescribeTag(m, t));
  }
  // Shape 7 is the highest id, so the automatic font gets 8. Bounds are position plus size, so
  // (10,20) and 200×30 give (10,20)-(210,50). Edit texts without font= use font 8, and those
  // without height= get 12.
  const std::vector<std::string> expected = {
      "id=8 name=\"_sans\" glyphs=0",  // one above the highest id in the description
      "id=2 bounds=(10,20)-(210,50) font=8 height=18 color=#102030 var=\"greeting\" text=\"Hi there\" readonly "
      "noselect",
      "id=3 name=\"Arial\" glyphs=0 bold",
      "id=4 bounds=(0,0)-(50,10) font=3 height=12 maxlength=8 align=center var=\"/:x\" wordwrap multiline border",
      "id=5 bounds=(0,0)-(50,10) font=8 height=12 var=\"\"",
  };
  EXPECT_EQ(described, expected);

  // Fonts carry the wide-codes flag from version 6 on, whichever line sets the version.
  for (const auto& [version, flags] : {std::pair{5, 0x00}, std::pair{6, 0x04}}) {
    const ParsedMovie f = ReadMovie(BuildMovie("font 1\nswf version=" + std::to_string(version) + "\n"));
    EXPECT_EQ(f.TagData(FindTag(f, 48))[2], flags) << version;
  }
}

TEST(SwfSound, ToneFormatsAndSampleCounts) {
  struct Case {
    const char* args;
    // The DefineSound flags byte: format, rate code, 16-bit flag and stereo flag.
    uint8_t format;
    // Expected value of the 32-bit sample-count field.
    uint32_t samples;
    // Expected byte length of the samples after the seven-byte header.
    size_t bytes;
  } cases[] = {
      {"ms=100 rate=11025 bits=8", 0x34, 1103, 1103},          // 3 << 4 | 11 kHz << 2, 8-bit mono
      {"ms=10 rate=44100 bits=16 channels=2", 0x3F, 441, 1764},  // 44 kHz, 16-bit stereo
      {"ms=0 rate=5512", 0x32, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const ParsedMovie m = ReadMovie(BuildMovie(std::string("sound 1 tone ") + c.args + "\nstartsound 1 nomultiple\n"));
    const auto data = m.TagData(FindTag(m, 14));
    // The body is a 16-bit id, the flags byte and a little-endian 32-bit count, then samples. 100
    // ms at 11025 Hz is 1102.5 samples, kept as 1103 of one byte each. 10 ms of 16-bit stereo at
    // 44100 Hz is 441 × 4 = 1764 bytes.
    ASSERT_EQ(data.size(), 7 + c.bytes);
    // 0x32 in the third case is 16-bit mono at rate code 0, so a tone with no bits= gets 16 bits.
    EXPECT_EQ(data[2], c.format);
    EXPECT_EQ(data[3] | data[4] << 8 | data[5] << 16 | data[6] << 24, static_cast<int>(c.samples));
    // Tag 15 is StartSound.
    EXPECT_EQ(DescribeTag(m, FindTag(m, 15)), "id=1 nomultiple");
  }
  // A 16-bit tone at half volume peaks near 16383 and starts at zero.
  const ParsedMovie m = ReadMovie(BuildMovie("sound 1 tone freq=1000 ms=10 rate=44100 volume=0.5\n"));
  const auto data = m.TagData(FindTag(m, 14));
  int peak = 0;
  // Samples are signed 16-bit little-endian from offset 7; the i + 1 bound stops before any lone
  // final byte.
  for (size_t i = 7; i + 1 < data.size(); i += 2) peak = std::max(peak, int{static_cast<int16_t>(data[i] | data[i + 1] << 8)});
  EXPECT_EQ(data[7] | data[8] << 8, 0);
  // Half of 32767 is 16383; the tolerance covers a crest that falls between samples, as a 1000 Hz
  // period spans 44.1 of them.
  EXPECT_NEAR(peak, 16383, 50);
}

TEST(SwfSound, WaveFileIsCopiedAndValidated) {
  // Builds a RIFF WAVE in memory. It has a 16-byte fmt chunk with byte rate rate·channels·bits/8
  // and block align channels·bits/8. An odd-sized LIST chunk and its pad byte follow, then the
  // data chunk holding pcm. The RIFF size is left 0.
  auto wave = [](uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, std::vector<uint8_t> pcm) {
    std::vector<uint8_t> w;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) w.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { w.push_back(static_cast<uint8_t>(v)); w.push_back(static_cast<uint8_t>(v >> 8)); };
    w.insert(w.end(), {'R', 'I', 'F', 'F'});
    u32(0);
    w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(format);
    u16(channels);
    u32(rate);
    u32(rate * channels * bits / 8);
    u16(static_cast<uint16_t>(channels * bits / 8));
    u16(bits);
    w.insert(w.end(), {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0});  // odd size, padded
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    u32(static_cast<uint32_t>(pcm.size()));
    w.insert(w.end(), pcm.begin(), pcm.end());
    return w;
  };
  // ok.wav has 4-byte frames (2 channels × 16 bits); float.wav uses format 3, rate.wav 8000 Hz,
  // and cut.wav is truncated below.
  std::map<std::string, std::vector<uint8_t>> files = {
      {"ok.wav", wave(1, 2, 22050, 16, {1, 2, 3, 4, 5, 6, 7, 8, 9})},  // two whole frames and a stray byte
      {"float.wav", wave(3, 1, 22050, 32, {0, 0, 0, 0})},
      {"rate.wav", wave(1, 1, 8000, 8, {0})},
      {"cut.wav", wave(1, 1, 11025, 8, {1, 2, 3, 4})},
  };
  // Dropping the last two bytes leaves a data chunk that declares 4 bytes but holds 2.
  files["cut.wav"].resize(files["cut.wav"].size() - 2);
  BuildOptions options;
  // Files are served from the map by file name alone; at() throws for any other name.
  options.read_file = [&](const std::filesystem::path& p) { return files.at(p.filename().string()); };
  const ParsedMovie m = ReadMovie(BuildMovie("sound 9 wav=\"ok.wav\"\n", options));
  const auto data = m.TagData(FindTag(m, 14));
  // 0x3B is format 3 with rate code 2 (22 kHz), 16-bit and stereo. The count is 2 whole frames,
  // and only their 8 bytes are copied.
  EXPECT_EQ(std::vector<uint8_t>(data.begin() + 2, data.end()),
            (std::vector<uint8_t>{0x3B, 2, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}));

  const std::pair<const char*, const char*> bad[] = {
      {"float.wav", "not PCM"}, {"rate.wav", "8000 Hz"}, {"cut.wav", "runs past the end"}};
  for (const auto& [name, message] : bad) {
    SCOPED_TRACE(name);
    try {
      BuildMovie(std::string("\nsound 9 wav=\"") + name + "\"\n", options);
      ADD_FAILURE() << "no error";
    } catch (const SwfError& e) {
      EXPECT_EQ(e.Line(), 2);
      EXPECT_NE(e.Message().find(message), std::string::npos) << e.what();
    }
  }
}
