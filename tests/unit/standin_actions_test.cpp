// The stand-in player's action subset: values and conversions, arithmetic,
// strings, comparisons, branches, registers and constant pools, FSCommand
// and the limits that keep hostile action blocks from hanging or crashing
// the control.
#include <gtest/gtest.h>

#include <cmath>

#include "standin/player/avm1_machine.h"
#include "standin_test_host.h"

using namespace runvex::standin;
using namespace runvex::standin::testing;

namespace {

// Declaration order matters: host is built before player, which is constructed with it. The
// constructor wraps the actions in a one-frame version-N movie, loads it and ticks once, because
// the first tick is what runs frame 1's actions.
struct Played {
  RecordingHost host;
  Player player{host};
  Played(int version, const std::string& actions) {
    player.Load(Build("swf version=" + std::to_string(version) + "\ndoaction\n" + actions + "\nend\nshowframe\n"));
    player.Tick();
  }
  // Returns "<missing>" for an unset variable, so an absent variable is not mistaken for one set
  // to the empty string.
  std::string Var(const std::string& name) { return player.GetVariable(name).value_or("<missing>"); }
};

}  // namespace

// Every case pushes the name "r" first and then the operands, so the operation leaves name and
// result for SetVariable. For example, push "r", 7, 5 then Subtract gives 7 - 5 = 2: the earlier
// operand is the left one.
TEST(StandinActions, ComputeValues) {
  struct Case {
    int version;
    const char* actions;
    const char* expected;  // value of variable r
  } cases[] = {
      {6, "push \"r\", 7, 5\nSubtract\nSetVariable", "2"},
      {6, "push \"r\", 1.5, 2\nMultiply\nSetVariable", "3"},
      {6, "push \"r\", 1, 4\nDivide\nSetVariable", "0.25"},
      {6, "push \"r\", 1, 0\nDivide\nSetVariable", "Infinity"},
      {6, "push \"r\", 0.1, 0.2\nAdd\nSetVariable", "0.3"},
      {6, "push \"r\", \"2\", 3\nAdd\nSetVariable", "5"},  // Add is numeric
      {6, "push \"r\", \"2\", 3\nAdd2\nSetVariable", "23"},  // Add2 joins when either is a string
      {6, "push \"r\", 2, 3\nAdd2\nSetVariable", "5"},
      {6, "push \"r\", \"ab\", \"cd\"\nStringAdd\nSetVariable", "abcd"},
      {6, "push \"r\", \"h\\xC3\\xA9\"\nStringLength\nSetVariable", "3"},  // bytes, as the player counts them
      {6, "push \"r\", \"a\", \"a\"\nStringEquals\nSetVariable", "true"},
      {4, "push \"r\", 3, 3\nEquals\nSetVariable", "1"},  // version 4 answers numbers
      {6, "push \"r\", 2, 3\nLess\nSetVariable", "true"},
      {6, "push \"r\", \"b\", \"a\"\nLess2\nSetVariable", "false"},  // two strings compare as text
      {6, "push \"r\", \"10\", 9\nLess2\nSetVariable", "false"},
      {6, "push \"r\", \"3\", 3\nEquals2\nSetVariable", "true"},
      {6, "push \"r\", null, undefined\nEquals2\nSetVariable", "true"},
      {6, "push \"r\", 0\nNot\nSetVariable", "true"},
      {6, "push \"r\", \"0x1F\"\nToNumber\nSetVariable", "31"},
      {6, "push \"r\", \" 12 \"\nToNumber\nSetVariable", "12"},
      {6, "push \"r\", \"12abc\"\nToNumber\nSetVariable", "NaN"},
      {6, "push \"r\", \"\"\nToNumber\nSetVariable", "0"},
      {7, "push \"r\", \"\"\nToNumber\nSetVariable", "NaN"},
      {6, "push \"r\", \"nothing\"\nGetVariable\nSetVariable", ""},
      {7, "push \"r\", \"nothing\"\nGetVariable\nSetVariable", "undefined"},
      {7, "push \"r\", 1e21\nToString\nSetVariable", "1e+21"},
      {6, "push \"r\", true, float:2.5, int:-3\nAdd\nAdd\nSetVariable", "0.5"},
      {6, "push \"r\", double:1.25\nSetVariable", "1.25"},
      {6, "constants \"r\", \"v\"\npush c:0, c8:1\nSetVariable", "v"},
      {6, "constants \"r\"\npush c:0, c8:9\nSetVariable", ""},  // a missing pool entry is undefined
      {6, "push \"r\", 42\nStoreRegister 1\nPop\npush r:1\nSetVariable", "42"},
      {6, "push \"r\"\nPop\nPop\nPop\npush \"r\", 1\nSetVariable", "1"},  // popping an empty stack is harmless
      {6, "push \"r\"\nGetTime\nSetVariable", "0"},  // milliseconds since the movie was loaded
      {6, "push \"x\", 7\nSetVariable\npush \"r\", \"/:x\"\nGetVariable\nSetVariable", "7"},
  };
  // Each case gets a fresh player and host, so variables and problems never carry over between
  // cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.actions);
    Played run(c.version, c.actions);
    EXPECT_EQ(run.Var("r"), c.expected);
    // The streamed message is only evaluated when the expectation fails, so problems[0] is read
    // only when the list is non-empty.
    EXPECT_TRUE(run.host.problems.empty()) << run.host.problems[0];
  }
}

// i starts at 0. Each pass adds 1 with Add2, which is numeric here because both values are
// numbers. If jumps back while i < 5, so after the fifth pass i is 5 and control falls through.
// Jump skip then steps over the "no" assignment, leaving done as "yes".
TEST(StandinActions, BranchesJumpOverActions) {
  Played run(6, R"(
    push "i", 0
    SetVariable
  loop:
    push "i", "i"
    GetVariable
    push 1
    Add2
    SetVariable
    push "i"
    GetVariable
    push 5
    Less2
    If loop
    push "done", "yes"
    SetVariable
    Jump skip
    push "done", "no"
    SetVariable
  skip:
  )");
  EXPECT_EQ(run.Var("i"), "5");
  EXPECT_EQ(run.Var("done"), "yes");
}

// The command prefix is matched in both "FSCommand:" and "fscommand:" spellings. The text after
// the colon is the command, and the second operand is its argument. The host records them in
// execution order.
TEST(StandinActions, FsCommandsAndTraceReachTheHost) {
  Played run(6, R"(
    push "FSCommand:quit", "now"
    GetURL2
    GetURL "fscommand:Fullscreen", "true"
    push "hello"
    Trace
  )");
  ASSERT_EQ(run.host.fscommands.size(), 2u);
  EXPECT_EQ(run.host.fscommands[0], (std::pair<std::string, std::string>{"quit", "now"}));
  EXPECT_EQ(run.host.fscommands[1], (std::pair<std::string, std::string>{"Fullscreen", "true"}));
  EXPECT_EQ(run.host.traces, std::vector<std::string>{"hello"});
}

// Only the http URL reaches navigations. The _level1 load and GetURL2 with flag 64 are the two
// reports counted in unsupported.
TEST(StandinActions, UrlsGoToTheBrowserOrAreReportedUnsupported) {
  Played run(6, R"(
    GetURL "http://example.com/", "_blank"
    push "movie.swf", "_level1"
    GetURL2
    push "movie.swf", "_root"
    GetURL2 64
  )");
  EXPECT_EQ(run.host.navigations, std::vector<std::string>{"http://example.com/ -> _blank"});
  EXPECT_EQ(run.host.unsupported.size(), 2u);
}

// PushDuplicate has no data, while 0x8E declares three data bytes. Both are reported and stepped
// over, and the push that follows still runs.
TEST(StandinActions, UnsupportedActionsAreSkippedByTheirLength) {
  Played run(6, R"(
    PushDuplicate
    action 0x8E 01 02 03
    push "r", 1
    SetVariable
  )");
  EXPECT_EQ(run.Var("r"), "1");
  ASSERT_EQ(run.host.unsupported.size(), 2u);
  EXPECT_EQ(run.host.unsupported[0], "action 0x4C");
  EXPECT_EQ(run.host.unsupported[1], "action 0x8E");
}

// Each block sets a to 1 before reaching its bad bytes. That assignment must survive, and exactly
// one problem naming "malformed" must be reported.
TEST(StandinActions, MalformedBlocksStopWithoutUndoingWhatRan) {
  struct Case {
    const char* name;
    const char* actions;
  } cases[] = {
      {"action length past the tag end", "push \"a\", 1\nSetVariable\naction 0x96 length=200 07"},
      {"jump before the block", "push \"a\", 1\nSetVariable\nJump -100"},
      {"jump past the block", "push \"a\", 1\nSetVariable\nJump 100"},
      {"unknown push type", "push \"a\", 1\nSetVariable\naction 0x96 0b"},
      {"push string without its end", "push \"a\", 1\nSetVariable\naction 0x96 00 41 42"},
      {"action header cut", "push \"a\", 1\nSetVariable\nbytes 96 01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Played run(6, c.actions);
    EXPECT_EQ(run.Var("a"), "1");
    ASSERT_EQ(run.host.problems.size(), 1u);
    EXPECT_NE(run.host.problems[0].find("malformed"), std::string::npos);
  }
}

// GetVariable always answers "x". The grow loop below relies on this to lengthen its string.
TEST(StandinActions, EndlessLoopsAndGrowingStringsAreCutOff) {
  class Host : public ActionHost {
   public:
    Value GetVariable(const std::string&) override { return Value::String("x"); }
    void SetVariable(const std::string&, const Value&) override {}
    void Play() override {}
    void Stop() override {}
    void NextFrame() override {}
    void PreviousFrame() override {}
    void GotoFrame(uint32_t) override {}
    void GotoLabel(const std::string&) override {}
    void GetUrl(const std::string&, const std::string&, bool, bool) override {}
    void Trace(const std::string&) override {}
    double TimeMs() override { return 0; }
    void Unsupported(uint8_t) override {}
    bool Interrupted() override { return false; }
  } host;
  const std::vector<uint8_t> spin = {0x99, 0x02, 0x00, 0xFB, 0xFF};  // Jump -5: itself
  // The jump offset is counted from the end of the 5-byte action, so -5 lands on its own first
  // byte. No other limit can end this loop first.
  EXPECT_EQ(RunActionBlock(spin, 6, host, {.max_steps = 1000}), BlockEnd::StepLimit);
  // push "x"; loop: PushDuplicate is not offered, so grow by GetVariable + StringAdd
  const std::vector<uint8_t> grow = {0x96, 0x03, 0x00, 0x00, 'x', 0x00,  // push "x"
                                     0x96, 0x03, 0x00, 0x00, 'x', 0x00,  // push "x"
                                     0x1C,                               // GetVariable -> "x"
                                     0x21,                               // StringAdd
                                     0x99, 0x02, 0x00, 0xF3, 0xFF};      // Jump back to the second push
  // 0xFFF3 is -13 from byte 19, the end of the jump, which lands on byte 6, the second push. Each
  // pass of push, GetVariable and StringAdd appends one "x". About 1000 passes at roughly 5 steps
  // each hit max_string well before 100000 steps.
  EXPECT_EQ(RunActionBlock(grow, 6, host, {.max_steps = 100000, .max_stack = 100000, .max_string = 1000}),
            BlockEnd::SizeLimit);
  const std::vector<uint8_t> pile = {0x96, 0x01, 0x00, 0x02, 0x99, 0x02, 0x00, 0xF7, 0xFF};  // push null forever
  // 0xFFF7 is -9, back over the 4-byte push and 5-byte jump. Each pass leaves one null, so about
  // 500 passes, near 1000 steps, fill max_stack long before the step limit.
  EXPECT_EQ(RunActionBlock(pile, 6, host, {.max_steps = 100000, .max_stack = 500}), BlockEnd::StackLimit);
}
