/*
 * Unit tests that pin down the pure decision helpers behind the movie window: the host-query
 * answer, the held-key set, Flash setup values, tray tip text, the custom menu list, startup entry
 * names, tray menu contents, input remapping and filtering, audio repeat counting and Ctrl
 * shortcuts. Each test feeds plain values to one helper and compares the result with expected
 * values, often from a table of cases. No test shares state with another.
 */
#include <gtest/gtest.h>

#include "flash/flash_setup.h"
#include "menu/custom_menu_items.h"
#include "desktop/audio_repeat.h"
#include "desktop/shortcut_keys.h"
#include "desktop/startup_entry.h"
#include "desktop/tray_tip.h"
#include "menu/tray_menu.h"
#include "base/engine_ids.h"
#include "window/held_keys.h"
#include "window/host_query.h"
#include "window/input_rules.h"

using namespace runvex;

// With w 0 the marker constant comes back whatever l is (0 and 77 are tried). With w 1, l picks a
// corner of the area: 0 gives left 100, 1 gives right 650, 2 gives top 200 and 3 gives bottom 600.
// Any other l, or w 2, gives -1.
TEST(HostQuery, MarkerAndMovieAreaCorners) {
  const Rect area{100, 200, 650, 600};
  struct Case {
    uintptr_t w;
    intptr_t l;
    int32_t answer;
  };
  const Case cases[] = {{0, 0, 0x4558524B}, {0, 77, 0x4558524B}, {1, 0, 100}, {1, 1, 650}, {1, 2, 200},
                        {1, 3, 600},         {1, 5, -1},          {1, 4, -1},   {2, 0, -1}};
  // Streaming w and l names the failing case in the test output.
  for (const Case& c : cases) EXPECT_EQ(window::AnswerHostQuery(c.w, c.l, area), c.answer) << c.w << "," << c.l;
}

TEST(HeldKeys, BitsFollowKeyDownAndUp) {
  window::HeldKeys keys;
  keys.Press(0x41);
  // 255 is accepted, so the set spans at least codes 0 through 255.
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
  // The colour comes back with its first and last bytes swapped, 0x336699 becoming 0x996633. The
  // third flag overrides the black key, and any fourth argument other than the marker is returned
  // as given.
  EXPECT_EQ(flash::KeyColour(0x336699, false, false, flash::kMovieBackgroundMarker), 0x996633u);
  EXPECT_EQ(flash::KeyColour(0x336699, true, true, flash::kMovieBackgroundMarker), 0x996633u);
  EXPECT_EQ(flash::KeyColour(0x336699, false, false, 0x00FF00), 0x00FF00u);
  // Setting 1 maps to quality 0 and setting 3 to quality 1, while setting 2 fills only quality2
  // with "Medium". Setting 0 sets neither field.
  EXPECT_EQ(flash::QualityFor(1).quality, 0);
  EXPECT_EQ(flash::QualityFor(2).quality2, "Medium");
  EXPECT_EQ(flash::QualityFor(3).quality, 1);
  EXPECT_FALSE(flash::QualityFor(0).quality || flash::QualityFor(0).quality2);
  // The interval is 1000 divided by the frame rate, rounded half to even: 1000/12 = 83.3 gives 83,
  // 1000/24 = 41.7 gives 42, 1000/80 = 12.5 gives 12 and 13.5 gives 14. A rate of 0 falls back to
  // 83, the 12 fps value.
  EXPECT_EQ(flash::FrameTimerInterval(12), 83u);
  EXPECT_EQ(flash::FrameTimerInterval(24), 42u);
  EXPECT_EQ(flash::FrameTimerInterval(80), 12u);     // 12.5 -> 12 (even)
  EXPECT_EQ(flash::FrameTimerInterval(1000 / 13.5), 14u);  // 13.5 -> 14 (even)
  EXPECT_EQ(flash::FrameTimerInterval(0), 83u);
  EXPECT_EQ(flash::FormatOfferPrompt("Install version %d now?", 8), "Install version 8 now?");
  // 0x00080000 yields 8, the part above the low 16 bits.
  EXPECT_EQ(flash::MajorVersion(0x00080000), 8);
}

// The cut is at the first ".exe", so "my.exe.backup.exe" keeps only "my". A name without it is
// kept whole, and 200 letters are cut to 127.
TEST(TrayTip, NameUpToTheFirstExeInAnyCaseAtMost127Characters) {
  EXPECT_EQ(runvex::desktop::TrayTip("Chess.EXE"), "Chess");
  EXPECT_EQ(runvex::desktop::TrayTip("my.exe.backup.exe"), "my");
  EXPECT_EQ(runvex::desktop::TrayTip("NoExtension"), "NoExtension");
  EXPECT_EQ(runvex::desktop::TrayTip(std::string(200, 'a') + ".exe"), std::string(127, 'a'));
}

// Trace: "red" duplicates "Red" regardless of case and "" is refused, so the list starts as Red,
// Blue. Blue is checked, and Green is absent, so checking it changes nothing. Renaming gives
// Crimson, Blue; adding "red" appends it, and deleting "blue" leaves Crimson, red. Crimson is
// unchecked because the rename keeps the old unchecked state.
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

TEST(StartupEntry, NamesFromTheExecutable) {
  using namespace runvex::desktop;
  // The value name is the file name in lower case without its last extension. The data is the
  // whole path, lower-cased and quoted. The shortcut keeps the original case and ends in .lnk.
  EXPECT_EQ(StartupValueName("C:\\Apps\\Movie.EXE"), "movie");
  EXPECT_EQ(StartupValueData("C:\\Apps\\Movie.EXE"), "\"c:\\apps\\movie.exe\"");
  EXPECT_EQ(ShortcutFileName("C:\\Apps\\Movie.EXE"), "Movie.lnk");
  // Only the last dot of the file name counts, so "Tour.v2.exe" keeps "tour.v2", and the dot in
  // the "my.app" folder plays no part.
  EXPECT_EQ(StartupValueName("D:\\my.app\\Tour.v2.exe"), "tour.v2");
  EXPECT_EQ(ShortcutFileName("D:\\my.app\\Tour.v2.exe"), "Tour.v2.lnk");
}

TEST(TrayMenu, ItemsFollowTheSwitchesSettingsAndWindowState) {
  using runvex::menu::EngineItem;
  namespace ids = runvex::ids;
  // Every switch is set to 1 and each item gets a caption, so all eight entries are enabled.
  runvex::menu::ControlMenuConfig config;
  const char* captions[] = {"Setup", "Always on Top", "Sound", "MIDI", "Run on Windows startup", "Minimize",
                            "Maximize", "Close"};
  for (size_t i = 0; i < runvex::menu::kEngineItemCount; ++i) {
    config.switches[i] = 1;
    config.captions[i] = captions[i];
  }
  config.restore_caption = "Restore";
  runvex::menu::MenuSettings settings;
  settings.always_on_top = 1;
  settings.mute = 1;  // sound off: unchecked
  auto commands = [](const std::vector<runvex::menu::TrayMenuItem>& items) {
    std::vector<int> out;
    for (const auto& i : items) out.push_back(i.command);
    return out;
  };
  // Passing true and false lists all eight commands in switch order. Always on Top is checked from
  // the settings, Sound is unchecked because mute is set, MIDI is checked and startup is
  // unchecked.
  const auto visible = runvex::menu::TrayMenuItems(config, settings, true, false);
  EXPECT_EQ(commands(visible), (std::vector<int>{ids::kCmdSetup, ids::kCmdAlwaysOnTop, ids::kCmdSound, ids::kCmdMidi,
                                                 ids::kCmdWindowsStartup, ids::kCmdMinimize, ids::kCmdMaximize,
                                                 ids::kCmdClose}));
  EXPECT_TRUE(visible[1].checked);
  EXPECT_FALSE(visible[2].checked);
  EXPECT_TRUE(visible[3].checked);  // MIDI not muted
  EXPECT_FALSE(visible[4].checked);
  EXPECT_EQ(visible[6].caption, "Maximize");
  // With the fourth argument true, index 6 carries Restore where Maximize stood.
  EXPECT_EQ(commands(runvex::menu::TrayMenuItems(config, settings, true, true))[6], ids::kCmdRestore);
  // A hidden window offers Restore instead of Minimize and Maximize.
  const auto hidden = runvex::menu::TrayMenuItems(config, settings, false, false);
  // Hidden, the list shrinks from 8 to 7 because one Restore at index 5 replaces both Minimize and
  // Maximize.
  EXPECT_EQ(commands(hidden).size(), 7u);
  EXPECT_EQ(hidden[5].command, ids::kCmdRestore);
  EXPECT_EQ(hidden[5].caption, "Restore");
  // Switches count only when exactly 1; Close stays.
  config.switches.fill(2);
  // A switch value of 2 removes the first five entries, so only the window commands are left.
  EXPECT_EQ(commands(runvex::menu::TrayMenuItems(config, settings, true, false)),
            (std::vector<int>{ids::kCmdMinimize, ids::kCmdMaximize, ids::kCmdClose}));
}

// Right-button messages become their left-button forms. MK_RBUTTON is swapped for MK_LBUTTON while
// the other flag bits (4) and lParam are kept, and a plain mouse move also gets its flag swapped.
// A system key without Alt held becomes an ordinary key with lParam cleared, and SysChar becomes
// Char. Alt+F and a SysKeyUp carrying only the extended bit pass through unchanged.
TEST(InputRules, RemapRightButtonAndSystemKeys) {
  using namespace runvex::window;
  InputRules rules;
  rules.right_button_as_left = true;
  struct Case {
    Message in;
    bool alt_down;
    Message out;
  };
  // Bit 29 of lParam is the Alt context bit and bit 25 lies in the extended-key bits.
  const intptr_t alt = intptr_t{1} << 29, extended = intptr_t{1} << 25;
  const Case cases[] = {
      {{msg::kRButtonDown, msg::kMkRButton, 5}, false, {msg::kLButtonDown, msg::kMkLButton, 5}},
      {{msg::kRButtonUp, 0, 5}, false, {msg::kLButtonUp, 0, 5}},
      {{msg::kRButtonDblClk, msg::kMkRButton | 4, 5}, false, {msg::kLButtonDblClk, msg::kMkLButton | 4, 5}},
      {{0x0200, msg::kMkRButton, 7}, false, {0x0200, msg::kMkLButton, 7}},  // a move with the right button down
      {{msg::kSysKeyDown, 'F', alt}, true, {msg::kSysKeyDown, 'F', alt}},    // Alt+F stays a system key
      {{msg::kSysKeyDown, 'F', alt}, false, {msg::kKeyDown, 'F', 0}},        // F alone
      {{msg::kSysChar, 'f', 0}, false, {msg::kChar, 'f', 0}},
      {{msg::kSysKeyUp, 'F', extended}, false, {msg::kSysKeyUp, 'F', extended}},
  };
  for (const Case& c : cases) EXPECT_EQ(RemapInput(c.in, rules, c.alt_down), c.out) << c.in.id;
  // With both remaps off, right-button and system-key messages keep their ids.
  rules.right_button_as_left = false;
  rules.keyboard_interaction = false;
  EXPECT_EQ(RemapInput({msg::kRButtonDown, 2, 0}, rules, false).id, msg::kRButtonDown);
  EXPECT_EQ(RemapInput({msg::kSysKeyDown, 'F', 0}, rules, false).id, msg::kSysKeyDown);
}

// press_key and release_key hold -1 when the held set should not change. With mouse input off, a
// left press is answered with 0. With keyboard input off, a key down is answered with 1 before it
// reaches the held set. Key code 0 is answered with 1 but still recorded as pressed. SetCursor is
// offered only for a client-area hit code, and a hit-test message gets standard handling.
TEST(InputRules, FilterDropsOffersAndKeepsTheHeldKeysConsistent) {
  using namespace runvex::window;
  InputRules on;
  InputRules off;
  off.mouse_interaction = off.keyboard_interaction = off.display_right = false;
  off.block_tab_key = true;
  struct Case {
    Message in;
    const InputRules* rules;
    InputVerdict verdict;
    intptr_t answer;
    int press, release;
  };
  const Case cases[] = {
      {{msg::kLButtonDown, 1, 0}, &on, InputVerdict::kOffer, 0, -1, -1},
      {{msg::kLButtonDown, 1, 0}, &off, InputVerdict::kAnswer, 0, -1, -1},
      {{msg::kRButtonDown, 2, 0}, &off, InputVerdict::kStandard, 0, -1, -1},  // no control menu
      {{msg::kKeyDown, 'A', 0}, &on, InputVerdict::kOffer, 0, 'A', -1},
      {{msg::kKeyUp, 'A', 0}, &on, InputVerdict::kOffer, 0, -1, 'A'},
      {{msg::kKeyDown, 'A', 0}, &off, InputVerdict::kAnswer, 1, -1, -1},  // dropped before the held set
      {{msg::kKeyDown, 9, 0}, &on, InputVerdict::kOffer, 0, 9, -1},
      {{msg::kKeyDown, 0, 0}, &on, InputVerdict::kAnswer, 1, 0, -1},
      {{msg::kSetCursor, 0, msg::kHtClient}, &on, InputVerdict::kOffer, 0, -1, -1},
      {{msg::kSetCursor, 0, 2}, &on, InputVerdict::kStandard, 0, -1, -1},
      {{msg::kNcHitTest, 0, 0}, &on, InputVerdict::kStandard, 0, -1, -1},
  };
  for (const Case& c : cases) {
    const InputDecision d = FilterInput(c.in, *c.rules);
    EXPECT_EQ(d.verdict, c.verdict) << c.in.id << "," << c.in.wp;
    if (d.verdict == InputVerdict::kAnswer) EXPECT_EQ(d.answer, c.answer);
    EXPECT_EQ(d.press_key, c.press) << c.in.id;
    EXPECT_EQ(d.release_key, c.release) << c.in.id;
  }
  // A blocked Tab still counts as held between its down and up.
  InputRules tab = on;
  tab.block_tab_key = true;
  // Blocking Tab answers the key down but still reports it pressed, so the later key up has a
  // matching press to release.
  const InputDecision down = FilterInput({msg::kKeyDown, 9, 0}, tab);
  EXPECT_EQ(down.verdict, InputVerdict::kAnswer);
  EXPECT_EQ(down.press_key, 9);
  EXPECT_EQ(FilterInput({msg::kKeyUp, 9, 0}, tab).release_key, 9);
  // The clipboard keys become edit commands; a right press turns the menu on.
  EXPECT_EQ(FilterInput({msg::kChar, 22, 0}, on).message, (Message{msg::kCommand, kEditPaste, 0}));
  EXPECT_EQ(FilterInput({msg::kChar, 1, 0}, on).message, (Message{msg::kCommand, kEditSelectAll, 0}));
  EXPECT_TRUE(FilterInput({msg::kRButtonDown, 2, 0}, on).set_menu);
  // Only an activation with a nonzero wParam asks for the refocus post.
  EXPECT_TRUE(FilterInput({msg::kActivate, 1, 0}, on).post_refocus);
  EXPECT_FALSE(FilterInput({msg::kActivate, 0, 0}, on).post_refocus);
}

// The count includes the first play: 3 allows two more, 1 allows none and 0 never stops.
TEST(AudioRepeat, CountsPlaysAndZeroIsEndless) {
  runvex::desktop::AudioRepeat three(3);
  EXPECT_TRUE(three.PlayAgain());   // the second play
  EXPECT_TRUE(three.PlayAgain());   // the third
  EXPECT_FALSE(three.PlayAgain());  // done
  runvex::desktop::AudioRepeat once(1);
  EXPECT_FALSE(once.PlayAgain());
  runvex::desktop::AudioRepeat endless(0);
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(endless.PlayAgain());
}

TEST(ShortcutKeys, CtrlAloneAndOnlyWhenEnabled) {
  using namespace runvex::desktop;
  // Each id in this list enables one shortcut, and only ids present in the list enable anything.
  const int32_t all[] = {20039, 20041, 20040, 20034, 20048, 20037, 20025};
  const Modifiers ctrl{true, false, false};
  struct Case {
    uint32_t key;
    Shortcut action;
  };
  // 0x0D, 0x25 and 0x27 are the Enter, Left and Right virtual keys. Q and B map to no action.
  const Case cases[] = {{0x0D, Shortcut::kPlayOrStop}, {0x25, Shortcut::kBack}, {0x27, Shortcut::kForward},
                        {'A', Shortcut::kShowAll},     {'F', Shortcut::kFullScreen}, {'H', Shortcut::kHighQuality},
                        {'R', Shortcut::kRewind},      {'Q', Shortcut::kNone},       {'B', Shortcut::kNone}};
  for (const Case& c : cases) EXPECT_EQ(ShortcutFor(c.key, ctrl, all), c.action) << c.key;
  EXPECT_EQ(ShortcutFor('R', {true, true, false}, all), Shortcut::kNone);   // Ctrl+Shift
  EXPECT_EQ(ShortcutFor('R', {true, false, true}, all), Shortcut::kNone);   // Ctrl+Alt
  EXPECT_EQ(ShortcutFor('R', {false, false, false}, all), Shortcut::kNone);
  EXPECT_EQ(ShortcutFor('R', ctrl, {}), Shortcut::kNone);                    // an empty list enables none
  const int32_t only_rewind[] = {20025};
  // 20025 alone enables Rewind, so R works and A does not.
  EXPECT_EQ(ShortcutFor('R', ctrl, only_rewind), Shortcut::kRewind);
  EXPECT_EQ(ShortcutFor('A', ctrl, only_rewind), Shortcut::kNone);
}
