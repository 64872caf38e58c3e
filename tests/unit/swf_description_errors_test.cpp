// Faults in a movie description are reported with the line they are on.
#include <gtest/gtest.h>

#include "swfmake/movie_builder.h"

using namespace runvex::swf;

TEST(SwfDescriptionErrors, NameTheLineAndTheFault) {
  struct Case {
    const char* description;
    // The 1-based line the SwfError must report.
    int line;
    const char* message;
  } cases[] = {
      {"swf\nfoo\n", 2, "unknown command 'foo'"},
      {"swf version=8\n\nswf\n", 3, "already given on line 1"},
      {"swf rate=300\n", 1, "rate must be"},
      {"swf version=0\n", 1, "version must be from 1 to 255"},
      {"swf compress=gzip\n", 1, "compress must be none or zlib"},
      {"swf truncate=99999\nshowframe\n", 1, "past the end"},
      {"swf width=10 widht=20\n", 1, "unexpected argument widht=20"},
      {"# comment\nshape 1\n  rect 0 0 10\nend\n", 3, "missing height"},
      {"shape 1\n  fill #ff000080\nend\n", 2, "alpha need DefineShape3"},
      {"shape 1\n  rect 0 0 1 1\n", 1, "'shape' block has no 'end'"},
      {"shape 1 DefineShape4\nend\n", 1, "shape tag must be"},
      {"shape 1\n  lineto 1 1\nend\n", 2, "need a moveto first"},
      {"shape 1\n  fill #ff0000\n  rect 0 0 1 1 fill=2\nend\n", 3, "fill=2 but the shape declares 1 fill style"},
      {"shape 1\n  rect 0 0 200000 1\nend\n", 2, "coordinate out of range"},
      {"shape 1\n  moveto 0 0\n  curveto 4000 0 8000 0\nend\n", 3, "curve segment spans"},
      {"shape 1\n  triangle 0 0\nend\n", 2, "unknown shape command 'triangle'"},
      {"shape 1\nend\nshape 1\nend\n", 3, "character 1 is already defined"},
      {"place 5 depth=1\n", 1, "character 5 is not defined"},
      {"shape 1\nend\nplace 1 x=3\n", 3, "missing depth="},
      {"shape 1\nend\nplace 1 depth=1 scale=2 scalex=1\n", 3, "not both"},
      {"doaction\n  push\nend\n", 2, "push needs at least one value"},
      {"doaction\n  jump nowhere\nend\n", 2, "unknown label 'nowhere'"},
      {"doaction\n  a:\n  play\n  a:\nend\n", 4, "label 'a' is already defined on line 2"},
      {"doaction\n  push foo:1\nend\n", 2, "unknown push value type 'foo:'"},
      {"doaction\n  push c8:256\nend\n", 2, "constant index must be from 0 to 255"},
      {"doaction\n  push \"a\\x00b\"\nend\n", 2, "NUL"},
      {"doaction\n  frobnicate\nend\n", 2, "unknown action 'frobnicate'"},
      {"doaction\n  constants a\nend\n", 2, "constants must be quoted strings"},
      {"doaction\n  action 0x06 00\nend\n", 2, "carry no length or data"},
      {"doaction\n  getURL2 GET POST\nend\n", 2, "GET or POST"},
      {"doaction\n  gotoFrame -1\nend\n", 2, "frame number must be from 0 to 65535"},
      {"doaction\n  bytes 0\nend\n", 2, "pairs of hexadecimal digits"},
      {"showframe\nlabel \"unterminated\n", 2, "unterminated string"},
      {"label \"a\\q\"\n", 1, "unknown escape \\q"},
      {"label \"a\"b\n", 1, "unexpected text after a closing quote"},
      {"edittext 1 0 0 10 10 font=9\n", 1, "font 9 is not defined"},
      {"edittext 1 0 0 10 10 align=middle\n", 1, "align must be"},
      {"sound 1 tone rate=8000\n", 1, "rate must be 5512, 11025, 22050 or 44100"},
      {"sound 1\n", 1, "sound needs 'tone' or wav="},
      {"startsound 4\n", 1, "sound 4 is not defined"},
      {"tag 2000\n", 1, "tag code must be from 0 to 1023"},
      {"background #12345\n", 1, "#RRGGBB"},
      {"background #11223344\n", 1, "no alpha"},
      {"showframe 0\n", 1, "frame count must be from 1"},
      {"end\n", 1, "'end' without a shape or doaction block"},
      {"remove depth=1.5\n", 1, "depth must be an integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    try {
      // If BuildMovie returns normally, ADD_FAILURE marks the case as failed. Exceptions other
      // than SwfError are not caught here and fail the whole test.
      BuildMovie(c.description);
      ADD_FAILURE() << "no error";
    } catch (const SwfError& e) {
      EXPECT_EQ(e.Line(), c.line) << e.what();
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << e.what();
    }
  }
}

TEST(SwfDescriptionErrors, FilesThatCannotBeReadNameTheLine) {
  BuildOptions options;
  // Replaces file access: it throws for missing.wav and otherwise returns a 12-byte RIFF/WAVE
  // header with no chunks after it.
  options.read_file = [](const std::filesystem::path& p) -> std::vector<uint8_t> {
    // Only the file name is compared, so the "media" base_dir added to the path does not matter.
    if (p.filename() == "missing.wav") throw SwfError("cannot open " + p.string());
    return {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
  };
  options.base_dir = "media";
  try {
    // The read error comes back tied to the sound command's line, 2, with the file name before the
    // reader's text.
    BuildMovie("showframe\nsound 1 wav=\"missing.wav\"\n", options);
    ADD_FAILURE() << "no error";
  } catch (const SwfError& e) {
    EXPECT_EQ(e.Line(), 2);
    EXPECT_NE(e.Message().find("missing.wav: cannot open"), std::string::npos) << e.what();
  }
  try {
    BuildMovie("sound 1 wav=\"empty.wav\"\n", options);
    ADD_FAILURE() << "no error";
  } catch (const SwfError& e) {
    EXPECT_EQ(e.Line(), 1);
    EXPECT_NE(e.Message().find("no fmt chunk"), std::string::npos) << e.what();
  }
}
