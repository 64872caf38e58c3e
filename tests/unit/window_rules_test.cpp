#include <gtest/gtest.h>

#include "flash/flash_setup.h"
#include "menu/custom_menu_items.h"
#include "desktop/tray_tip.h"
#include "window/held_keys.h"
#include "window/host_query.h"

using namespace runvex;

TEST(HostQuery, MarkerAndMovieAreaCorners) {
  const Rect area{100, 200, 650, 600};
  struct Case {
    uintptr_t w;
    intptr_t l;
    int32_t answer;
  };
  const Case cases[] = {{0, 0, 0x4558524B}, {0, 77, 0x4558524B}, {1, 0, 100}, {1, 1, 650}, {1, 2, 200},
                        {1, 3, 600},         {1, 5, -1},          {1, 4, -1},   {2, 0, -1}};
  for (const Case& c : cases) EXPECT_EQ(window::AnswerHostQuery(c.w, c.l, area), c.answer) << c.w << "," << c.l;
}

TEST(HeldKeys, BitsFollowKeyDownAndUp) {
  window::HeldKeys keys;
  keys.Press(0x41);
  keys.Press(255);
  keys.Press(300);  // not a key code: ignored
  EXPECT_TRUE(keys.Held(0x41));
  EXPECT_TRUE(keys.Held(255));
  EXPECT_FALSE(keys.Held(0x42));
  keys.Release(0x41);
  EXPECT_FALSE(keys.Held(0x41));
}

TEST(FlashSetup, KeyColourQualityTimerAndPrompts) {
  // A layered transparent window keys on black; otherwise on the movie's colour.
  EXPECT_EQ(flash::KeyColour(0x336699, true, false, flash::kMovieBackgroundMarker), 0u);
  EXPECT_EQ(flash::KeyColour(0x336699, false, false, flash::kMovieBackgroundMarker), 0x996633u);
  EXPECT_EQ(flash::KeyColour(0x336699, true, true, flash::kMovieBackgroundMarker), 0x996633u);
  EXPECT_EQ(flash::KeyColour(0x336699, false, false, 0x00FF00), 0x00FF00u);
  EXPECT_EQ(flash::QualityFor(1).quality, 0);
  EXPECT_EQ(flash::QualityFor(2).quality2, "Medium");
  EXPECT_EQ(flash::QualityFor(3).quality, 1);
  EXPECT_FALSE(flash::QualityFor(0).quality || flash::QualityFor(0).quality2);
  EXPECT_EQ(flash::FrameTimerInterval(12), 83u);
  EXPECT_EQ(flash::FrameTimerInterval(24), 42u);
  EXPECT_EQ(flash::FrameTimerInterval(80), 12u);     // 12.5 -> 12 (even)
  EXPECT_EQ(flash::FrameTimerInterval(1000 / 13.5), 14u);  // 13.5 -> 14 (even)
  EXPECT_EQ(flash::FrameTimerInterval(0), 83u);
  EXPECT_EQ(flash::FormatOfferPrompt("Install version %d now?", 8), "Install version 8 now?");
  EXPECT_EQ(flash::MajorVersion(0x00080000), 8);
}

TEST(TrayTip, NameUpToTheFirstExeInAnyCaseAtMost127Characters) {
  EXPECT_EQ(runvex::desktop::TrayTip("Chess.EXE"), "Chess");
  EXPECT_EQ(runvex::desktop::TrayTip("my.exe.backup.exe"), "my");
  EXPECT_EQ(runvex::desktop::TrayTip("NoExtension"), "NoExtension");
  EXPECT_EQ(runvex::desktop::TrayTip(std::string(200, 'a') + ".exe"), std::string(127, 'a'));
}

TEST(CustomMenuItems, TheMoviesMenuCommandsEditOneListWithoutRegardToCase) {
  menu::CustomMenuItems items;
  for (const char* c : {"Red", "red", "Blue", ""}) items.Add(c);
  items.Check("BLUE", true);
  items.Check("Green", true);  // absent: nothing happens
  items.Rename("RED", "Crimson");
  items.Add("red");            // the old caption is free again
  items.Delete("blue");
  ASSERT_EQ(items.Items().size(), 2u);
  EXPECT_EQ(items.Items()[0].caption, "Crimson");
  EXPECT_FALSE(items.Items()[0].checked);
  EXPECT_EQ(items.Items()[1].caption, "red");
}
