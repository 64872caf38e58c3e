// The action assembler: bytes for each instruction form, branch offsets to
// labels, and the disassembler's listing assembling back to the same bytes.
#include <gtest/gtest.h>

#include "swfmake/action_assembler.h"
#include "swfmake/action_disassembler.h"
#include "swfmake/description_lexer.h"
#include "swfmake/movie_builder.h"

using namespace runvex::swf;

namespace {

// Lexes and assembles the text alone, so the bytes hold no tag header and no closing ActionEnd.
std::vector<uint8_t> Assemble(const std::string& text) { return AssembleActions(LexDescription(text)); }

}  // namespace

// Codes from 0x80 up are followed by a 16-bit little-endian length and then their data; lower
// codes are a single byte. For example, "push \"a\"" has length 3: type byte 0, 'a' and the NUL. A
// "c:" constant takes the 16-bit form when its index exceeds 255 (300 gives type 9). An integer
// too large for 32 bits becomes a double. "length=50" sets the stated length without adding data.
TEST(SwfActions, InstructionBytes) {
  struct Case {
    const char* line;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"Play", {0x06}},
      {"stop", {0x07}},
      {"push \"a\"", {0x96, 3, 0, 0, 'a', 0}},
      {"push str:\"a b\"", {0x96, 5, 0, 0, 'a', ' ', 'b', 0}},
      {"push null, undefined", {0x96, 2, 0, 2, 3}},
      {"push true, false, bool:1", {0x96, 6, 0, 5, 1, 5, 0, 5, 1}},
      {"push r:3", {0x96, 2, 0, 4, 3}},
      {"push 42", {0x96, 5, 0, 7, 42, 0, 0, 0}},
      {"push -1", {0x96, 5, 0, 7, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"push 0x10", {0x96, 5, 0, 7, 0x10, 0, 0, 0}},
      // Doubles: high 32-bit word first, each little-endian (1.5 = 0x3FF8000000000000).
      {"push 1.5", {0x96, 9, 0, 6, 0, 0, 0xF8, 0x3F, 0, 0, 0, 0}},
      {"push double:1", {0x96, 9, 0, 6, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0}},
      {"push 4294967296", {0x96, 9, 0, 6, 0, 0, 0xF0, 0x41, 0, 0, 0, 0}},
      {"push float:1.5", {0x96, 5, 0, 1, 0, 0, 0xC0, 0x3F}},
      {"push c8:7, c16:300, c:300", {0x96, 8, 0, 8, 7, 9, 0x2C, 1, 9, 0x2C, 1}},
      {"constants \"a\", \"bc\"", {0x88, 7, 0, 2, 0, 'a', 0, 'b', 'c', 0}},
      {"ConstantPool", {0x88, 2, 0, 0, 0}},
      {"GotoFrame 5", {0x81, 2, 0, 5, 0}},
      {"GetURL \"u\", \"t\"", {0x83, 4, 0, 'u', 0, 't', 0}},
      {"GetURL \"u\"", {0x83, 3, 0, 'u', 0, 0}},
      {"getURL2", {0x9A, 1, 0, 0x00}},
      {"getURL2 GET variables", {0x9A, 1, 0, 0x81}},
      {"getURL2 POST loadTarget", {0x9A, 1, 0, 0x42}},
      {"getURL2 3", {0x9A, 1, 0, 0x03}},
      {"GotoLabel \"x\"", {0x8C, 2, 0, 'x', 0}},
      {"Jump -5", {0x99, 2, 0, 0xFB, 0xFF}},
      {"If 3", {0x9D, 2, 0, 3, 0}},
      {"StoreRegister 1", {0x87, 1, 0, 1}},
      {"WaitForFrame 0100 00", {0x8A, 3, 0, 1, 0, 0}},
      {"action 0x8A 0100 00", {0x8A, 3, 0, 1, 0, 0}},
      {"action 0x96 length=50 07", {0x96, 50, 0, 7}},
      {"action 0x3D", {0x3D}},
      {"bytes 00 96ff", {0x00, 0x96, 0xFF}},
  };
  for (const Case& c : cases) {
    // Names the failing line in any failure report.
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Assemble(c.line), c.bytes);
  }
}

TEST(SwfActions, EveryNamedActionOfThePlayer) {
  // Each mnemonic must assemble to its single byte, and formatting that byte as an action with no
  // data must give back the same spelling, so the table fixes both directions.
  const std::pair<const char*, uint8_t> names[] = {
      {"Pop", 0x17},        {"GetVariable", 0x1C}, {"SetVariable", 0x1D},   {"NextFrame", 0x04},
      {"PreviousFrame", 0x05}, {"Not", 0x12},      {"Equals", 0x0E},        {"Equals2", 0x49},
      {"Less", 0x0F},       {"Less2", 0x48},       {"Add", 0x0A},           {"Add2", 0x47},
      {"Subtract", 0x0B},   {"Multiply", 0x0C},    {"Divide", 0x0D},        {"StringAdd", 0x21},
      {"StringEquals", 0x13}, {"StringLength", 0x14}, {"ToNumber", 0x4A},   {"ToString", 0x4B},
      {"Trace", 0x26},      {"GetTime", 0x34},     {"Play", 0x06},          {"Stop", 0x07},
  };
  for (const auto& [name, code] : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Assemble(name), std::vector<uint8_t>{code});
    EXPECT_EQ(FormatAction({0, code, {}}), name);
  }
}

TEST(SwfActions, BranchesToLabelsForwardAndBack) {
  // Branch offsets count from the end of the branch instruction. "if done" ends at 10 and done is
  // at 15, giving 5. "jump top" ends at 15 and top is at 0, giving -15, stored as F1 FF.
  const auto bytes = Assemble(R"(
top:
  push true        ; 0..4
  if done          ; 5..9, ends at 10
  jump top         ; 10..14, ends at 15
done:
  stop             ; 15
)");
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x96, 2, 0, 5, 1, 0x9D, 2, 0, 5, 0, 0x99, 2, 0, 0xF1, 0xFF, 0x07}));
}

// DoAction is tag 12: 12 << 6 | 2 = 0x0302, stored as 02 03, then play (06) and the ActionEnd byte
// 00. With noend the length drops to 1. Both slices stop before the movie's closing End tag, two
// bytes.
TEST(SwfActions, DoActionTagEndsWithActionEndUnlessNoend) {
  const auto with_end = BuildMovie("doaction\n play\nend\n");
  const auto without = BuildMovie("doaction noend\n play\nend\n");
  // Tag header 12 << 6 | length, then the actions.
  EXPECT_EQ(std::vector<uint8_t>(with_end.end() - 6, with_end.end() - 2),
            (std::vector<uint8_t>{0x02, 0x03, 0x06, 0x00}));
  EXPECT_EQ(std::vector<uint8_t>(without.end() - 5, without.end() - 2), (std::vector<uint8_t>{0x01, 0x03, 0x06}));
}

// The dump's listing is itself valid assembler input for the same bytes.
TEST(SwfActions, DisassemblyAssemblesBackToTheSameBytes) {
  // Uses every push type, labels in both directions, a raw action with and without data, and a
  // bytes line, so each formatting path must round-trip.
  const auto original = Assemble(R"(
constants "one", "t\"wo\n"
a:
push "x\x01", 7, -3, 2.25, float:0.5, null, undefined, true, false, r:2, c8:1, c16:513
getURL "http://e/", "_blank"
getURL2 POST target variables
gotoFrame 3
gotoLabel "lbl"
if a
jump b
b:
StoreRegister 0
WaitForFrame 0200 05
action 0x70
action 0xC0 abcd
bytes 00
)");
  const DecodedActions decoded = DecodeActions(original);
  EXPECT_FALSE(decoded.problem);
  std::string listing;
  // The trailing "bytes 00" decodes as a code-0 action. It is left out of the loop and written
  // back literally afterwards so the listing ends with the same byte.
  for (const DecodedAction& a : decoded.actions) {
    if (a.code != 0) listing += FormatAction(a) + "\n";
  }
  listing += "bytes 00\n";
  // On failure, the listing is printed to show which line formatted differently.
  EXPECT_EQ(Assemble(listing), original) << listing;
}
