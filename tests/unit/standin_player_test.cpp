// The stand-in player's timeline: when frame actions run, playing, looping,
// going to frames and labels, the display list, variables shared with the
// host, variable loads, and a host that reloads from inside a callback.
#include <gtest/gtest.h>

#include "standin_test_host.h"

using namespace runvex::standin;
using namespace runvex::standin::testing;

namespace {

// Three frames; each records its number in "trail" when its actions run.
const char* const kThreeFrames = R"(
  swf version=6
  shape 1
    fill #ff0000
    rect 0 0 10 10
  end
  place 1 depth=1 name="a"
  doaction
    push "trail", "trail"
    GetVariable
    push "1"
    StringAdd
    SetVariable
  end
  showframe
  place 1 depth=2 name="b"
  label two
  doaction
    push "trail", "trail"
    GetVariable
    push "2"
    StringAdd
    SetVariable
  end
  showframe
  remove depth=1
  doaction
    push "trail", "trail"
    GetVariable
    push "3"
    StringAdd
    SetVariable
  end
  showframe
)";

std::string Depths(const Player& p) {
  std::string s;
  for (const auto& [depth, o] : p.display_list()) s += o.name;
  return s;
}

}  // namespace

TEST(StandinPlayer, LoadShowsFrameOneAndTheFirstTickRunsItsActions) {
  RecordingHost host;
  Player p(host);
  p.Load(Build(kThreeFrames));
  EXPECT_EQ(p.TotalFrames(), 3);
  EXPECT_EQ(p.CurrentFrame(), 0);
  EXPECT_EQ(Depths(p), "a");
  EXPECT_EQ(p.GetVariable("trail"), std::nullopt);
  p.Tick();
  EXPECT_EQ(p.CurrentFrame(), 0);
  EXPECT_EQ(p.GetVariable("trail"), "1");
  p.Tick();
  EXPECT_EQ(p.CurrentFrame(), 1);
  EXPECT_EQ(Depths(p), "ab");
  p.Tick();
  EXPECT_EQ(Depths(p), "b");
  p.Tick();  // loops back to frame 1, rebuilding its display list
  EXPECT_EQ(p.CurrentFrame(), 0);
  EXPECT_EQ(Depths(p), "a");
  EXPECT_EQ(p.GetVariable("trail"), "1231");
}

TEST(StandinPlayer, PlayingLoopingAndNavigation) {
  RecordingHost host;
  Player p(host);
  p.Load(Build(kThreeFrames));
  p.SetLoop(false);
  for (int i = 0; i < 5; ++i) p.Tick();
  EXPECT_EQ(p.CurrentFrame(), 2);
  EXPECT_FALSE(p.playing());  // stopped at the end without looping
  p.Back();
  EXPECT_EQ(p.CurrentFrame(), 1);
  EXPECT_EQ(Depths(p), "ab");
  p.Rewind();
  EXPECT_EQ(p.CurrentFrame(), 0);
  EXPECT_FALSE(p.playing());
  p.Forward();
  EXPECT_EQ(p.CurrentFrame(), 1);
  p.GotoFrame(99);  // past the end goes to the last frame
  EXPECT_EQ(p.CurrentFrame(), 2);
  EXPECT_TRUE(p.GotoLabel("TWO"));  // labels match without regard to case
  EXPECT_EQ(p.CurrentFrame(), 1);
  EXPECT_FALSE(p.GotoLabel("three"));
  EXPECT_EQ(p.CurrentLabel(), "two");
  // Every frame entered ran its actions: 1 2 3, back 2, rewind 1, forward 2, end 3, label 2.
  EXPECT_EQ(p.GetVariable("trail"), "12321232");
  // Calling a frame runs its actions where the playhead is.
  EXPECT_TRUE(p.CallFrame(0));
  EXPECT_EQ(p.CurrentFrame(), 1);
  EXPECT_EQ(p.GetVariable("trail"), "123212321");
  EXPECT_FALSE(p.CallLabel("missing"));
}

TEST(StandinPlayer, FsCommandRunsWhileTheActionsWaitAndSeesTheHostsVariables) {
  RecordingHost host;
  Player p(host);
  host.on_fscommand = [&](const std::string& command, const std::string&) {
    if (command == "ask") p.SetVariable("answer", "42");
  };
  p.Load(Build(R"(
    doaction
      push "FSCommand:ask", ""
      GetURL2
      push "copy", "answer"
      GetVariable
      SetVariable
      stop
    end
    showframe
    showframe
  )"));
  p.Tick();
  EXPECT_EQ(p.GetVariable("copy"), "42");
  EXPECT_FALSE(p.playing());
}

TEST(StandinPlayer, VariableNamesAndTheirPrefixes) {
  struct Case {
    int version;
    const char* set;
    const char* get;
    bool found;
  } cases[] = {
      {6, "/:a", "a", true},
      {6, "_root.a", "/:a", true},
      {6, "_level0.a", "a", true},
      {6, "Score", "score", true},  // before version 7 names ignore case
      {7, "Score", "score", false},
      {7, "Score", "_root.Score", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.set) + " / " + c.get);
    RecordingHost host;
    Player p(host);
    p.Load(Build("swf version=" + std::to_string(c.version) + "\nshowframe"));
    p.SetVariable(c.set, "x");
    EXPECT_EQ(p.GetVariable(c.get).has_value(), c.found);
  }
  RecordingHost host;
  Player p(host);
  p.SetVariable("KurlixRunvexPresent", "1");  // set before any movie: kept by the load
  p.Load(Build("showframe"));
  EXPECT_EQ(p.GetVariable("KurlixRunvexPresent"), "1");
  p.SetVersionText("WIN 7,0,0,0");
  EXPECT_EQ(p.GetVariable("$version"), "WIN 7,0,0,0");
}

TEST(StandinPlayer, VariableLoadsArriveAtTheNextTick) {
  RecordingHost host;
  host.files["vars.txt"] = "\xEF\xBB\xBFname=J%C3%BCrgen+Smith&empty=&flag&=skipped&n=5";
  Player p(host);
  p.Load(Build(R"(
    edittext 2 0 0 100 20 var="name" text="nobody"
    place 2 depth=1
    doaction
      push "vars.txt", "_level0"
      GetURL2 128
      push "missing.txt", "_root"
      GetURL2 192
      stop
    end
    showframe
  )"));
  p.Tick();
  EXPECT_EQ(p.GetVariable("name"), "nobody");  // the field's initial text until the load arrives
  EXPECT_TRUE(host.fetched.empty());
  p.Tick();
  EXPECT_EQ(host.fetched, (std::vector<std::string>{"vars.txt", "missing.txt"}));
  EXPECT_EQ(p.GetVariable("name"), "J\xC3\xBCrgen Smith");
  EXPECT_EQ(p.GetVariable("empty"), "");
  EXPECT_EQ(p.GetVariable("flag"), "");
  EXPECT_EQ(p.GetVariable("n"), "5");
}

TEST(StandinPlayer, AReloadFromInsideAnFsCommandStopsTheOldActions) {
  RecordingHost host;
  Player p(host);
  const auto second = Build("doaction\n push \"second\", 1\n SetVariable\nend\nshowframe");
  host.on_fscommand = [&](const std::string&, const std::string&) { p.Load(second); };
  p.Load(Build(R"(
    doaction
      push "FSCommand:reload", ""
      GetURL2
      push "after", 1
      SetVariable
    end
    showframe
  )"));
  p.Tick();
  EXPECT_EQ(p.GetVariable("after"), std::nullopt);
  EXPECT_EQ(p.GetVariable("second"), std::nullopt);  // the new movie's frame 1 runs at its own first tick
  p.Tick();
  EXPECT_EQ(p.GetVariable("second"), "1");
}

TEST(StandinPlayer, SoundsStartWhenTheirFrameIsEntered) {
  RecordingHost host;
  Player p(host);
  p.Load(Build(R"(
    sound 3 tone ms=10 rate=11025 bits=8
    showframe
    startsound 3
    tag 15 0900 00
    showframe
  )"));
  p.Tick();
  EXPECT_TRUE(host.sounds_started.empty());
  p.Tick();
  EXPECT_EQ(host.sounds_started, std::vector<uint16_t>{3});
  ASSERT_EQ(host.problems.size(), 1u);  // sound 9 is not defined
}

TEST(StandinPlayer, FramesThatJumpToEachOtherAreStoppedWithinOneTick) {
  RecordingHost host;
  Player p(host);
  p.Load(Build(R"(
    doaction
      GotoFrame 1
    end
    showframe
    doaction
      GotoFrame 0
    end
    showframe
  )"));
  p.Tick();
  ASSERT_FALSE(host.problems.empty());
  EXPECT_NE(host.problems.back().find("step limit"), std::string::npos);
  p.Tick();  // the movie goes on playing
}
