// The rewrite of the Flash control's context menu and the static custom
// items, on a menu model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/engine_ids.h"
#include "menu/static_menu_items.h"
#include "menu/control_menu.h"
#include "menu/custom_menu_items.h"
#include "menu/engine_menu.h"

namespace runvex::menu {
namespace {

// The tests show line i of menu_items_text gets the id kFirstStatic + i, even when earlier lines
// were dropped.
constexpr uint32_t kFirstStatic = ids::kCmdFirstStaticItem;

struct Item {
  bool separator = false;
  bool submenu = false;
  uint32_t id = 0;
  std::string caption;
  bool checked = false;
};

Item Sep() {
  Item i;
  i.separator = true;
  return i;
}
Item Cmd(uint32_t id) {
  Item i;
  i.id = id;
  return i;
}
Item Sub() {
  Item i;
  i.submenu = true;
  return i;
}

// Implements MenuEditor over a vector so a rewrite can be compared as a Layout() string. DeleteAt
// and InsertSeparatorAt do no range check, so callers must pass valid positions.
class FakeMenu final : public MenuEditor {
 public:
  std::vector<Item> items;
  int Count() override { return static_cast<int>(items.size()); }
  std::optional<MenuItemView> ItemAt(int pos) override {
    // Out-of-range positions yield nullopt rather than an item.
    if (pos < 0 || pos >= Count()) return std::nullopt;
    return MenuItemView{items[pos].separator, items[pos].submenu, items[pos].id};
  }
  void DeleteAt(int pos) override { items.erase(items.begin() + pos); }
  void InsertSeparatorAt(int pos) override { items.insert(items.begin() + pos, Sep()); }
  void AppendSeparator() override { items.push_back(Sep()); }
  void AppendItem(uint32_t id, const std::string& caption, bool checked) override {
    Item i = Cmd(id);
    i.caption = caption;
    i.checked = checked;
    items.push_back(i);
  }
  // "A(1)" items, "-" separators, "S" submenus, for comparing layouts.
  std::string Layout() const {
    std::string out;
    for (const Item& i : items) {
      if (!out.empty()) out += ' ';
      if (i.separator) out += '-';
      else if (i.submenu) out += 'S';
      else out += (i.caption.empty() ? std::to_string(i.id) : i.caption) + (i.checked ? "*" : "");
    }
    return out;
  }
};

// Setting force_display_right keeps the control's own items. With the default zero, the next test
// shows every item is deleted.
ControlMenuConfig Keep() {
  ControlMenuConfig c;
  c.force_display_right = 1;
  return c;
}

TEST(ControlMenu, WithoutDisplayRightEverythingGoesAndNothingIsAdded) {
  FakeMenu m;
  m.items = {Cmd(20042), Sep(), Sub(), Cmd(20039)};
  // The default config also has no static text and no switches on, so nothing is appended after
  // the deletion.
  RewriteControlMenu(m, ControlMenuConfig{}, {}, false);
  EXPECT_TRUE(m.items.empty());
}

// In these cases a leading separator is dropped, separators made adjacent by a deletion collapse
// to one, -2 removes submenus, and a trailing separator after items stays. A menu left with only
// separators is emptied. Only the first removed_id_count entries apply: a count of 1 removes just
// id 1, a count of 5000 still removes only the listed id, and a negative count removes nothing.
TEST(ControlMenu, FilterRemovesListedItemsAndCollapsesSeparators) {
  struct Case {
    const char* name;
    std::vector<Item> items;
    std::vector<int32_t> removed;
    int32_t count_override;
    std::string layout;
  } cases[] = {
      {"separator on top", {Sep(), Cmd(1), Sep(), Cmd(2)}, {}, -1, "1 - 2"},
      {"adjacent after deletion", {Cmd(1), Sep(), Cmd(2), Sep(), Cmd(3)}, {2}, -1, "1 - 3"},
      {"submenu by -2", {Cmd(1), Sep(), Sub(), Sep(), Cmd(3)}, {-2}, -1, "1 - 3"},
      {"trailing separator stays after items", {Cmd(1), Sep(), Cmd(2)}, {2}, -1, "1 -"},
      {"lone separator goes", {Sep(), Cmd(2), Sep()}, {2}, -1, ""},
      {"only the counted entries", {Cmd(1), Cmd(2)}, {1, 2}, 1, "2"},
      {"count beyond the list", {Cmd(1), Cmd(2)}, {1}, 5000, "2"},
      {"negative count", {Cmd(1), Cmd(2)}, {1}, -7, "1 2"},
  };
  for (const Case& c : cases) {
    FakeMenu m;
    m.items = c.items;
    ControlMenuConfig cfg = Keep();
    for (size_t i = 0; i < c.removed.size(); ++i) cfg.removed_ids[i] = c.removed[i];
    // -1 in the case table means the count is the list's own length.
    cfg.removed_id_count = c.count_override == -1 ? static_cast<int32_t>(c.removed.size()) : c.count_override;
    RewriteControlMenu(m, cfg, {}, false);
    EXPECT_EQ(m.Layout(), c.layout) << c.name;
  }
}

TEST(ControlMenu, StaticItemsFollowASeparatorWithTheirIds) {
  FakeMenu m;
  m.items = {Cmd(1), Cmd(2)};
  ControlMenuConfig cfg = Keep();
  // The lines are "Red", "", "", "Blue", "Blue". The first blank line becomes a "-" item with id
  // +1. The second blank line and the repeated Blue, each equal to the line before, are not kept,
  // so the kept Blue carries its line index, 3.
  cfg.menu_items_text = "Red\r\n\r\n\r\nBlue\r\nBlue";
  RewriteControlMenu(m, cfg, {}, false);
  EXPECT_EQ(m.Layout(), "1 2 - Red - Blue");
  EXPECT_EQ(m.items[3].id, kFirstStatic);
  EXPECT_EQ(m.items[4].id, kFirstStatic + 1);  // a blank line is a "-" item, not a separator
  EXPECT_FALSE(m.items[4].separator);
  EXPECT_EQ(m.items[5].id, kFirstStatic + 3);
}

// After id 2 is removed, "1 -" already ends in a separator, so the static items are appended
// without another one.
TEST(ControlMenu, StaticItemsAfterATrailingSeparatorOrInAnEmptyMenuGetNoSeparator) {
  FakeMenu trailing;
  trailing.items = {Cmd(1), Sep(), Cmd(2)};
  ControlMenuConfig cfg = Keep();
  cfg.removed_ids[0] = 2;
  cfg.removed_id_count = 1;
  cfg.menu_items_text = "A";
  RewriteControlMenu(trailing, cfg, {}, false);
  EXPECT_EQ(trailing.Layout(), "1 - A");

  FakeMenu empty;
  // A default config still appends static items into an empty menu, with no separator before them.
  ControlMenuConfig none;
  none.menu_items_text = "A";
  RewriteControlMenu(empty, none, {}, false);
  EXPECT_EQ(empty.Layout(), "A");
}

// With every switch on, the engine items follow one separator in this fixed order. always_on_top =
// 1 checks Top, mute = 1 leaves Sound unchecked, audio_mute = 0 checks Midi, and windows_startup =
// 2 leaves Startup unchecked.
TEST(ControlMenu, EngineItemsInOrderWithChecksAndCaptions) {
  ControlMenuConfig cfg = Keep();
  cfg.switches.fill(1);
  cfg.captions = {"Setup", "Top", "Sound", "Midi", "Startup", "Min", "Max", "Close"};
  cfg.restore_caption = "Restore";
  FakeMenu m;
  m.items = {Cmd(1)};
  MenuSettings s;
  s.always_on_top = 1;
  s.mute = 1;        // sound unchecked
  s.audio_mute = 0;  // MIDI checked
  s.windows_startup = 2;
  RewriteControlMenu(m, cfg, s, false);
  EXPECT_EQ(m.Layout(), "1 - Setup Top* Sound Midi* Startup Min Max Close");
  // The ids do not follow caption order: Midi's 40015 comes before Startup's 40014.
  const uint32_t ids[] = {40007, 40012, 40013, 40015, 40014, 40008, 40009, 40006};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(m.items[2 + i].id, ids[i]);

  FakeMenu maximized;
  cfg.switches = {0, 0, 0, 0, 0, 0, 5, 0};  // any nonzero value shows the item
  // When maximized is true, the Max item shows restore_caption instead.
  RewriteControlMenu(maximized, cfg, s, true);
  EXPECT_EQ(maximized.Layout(), "Restore");  // an empty menu gets no separator on top
}

TEST(ControlMenu, CaptionsAreCutAt127BytesOrTheFirstNul) {
  // MenuCaption keeps at most 127 bytes and stops at the first NUL.
  EXPECT_EQ(MenuCaption(std::string(128, 'x')), std::string(127, 'x'));
  EXPECT_EQ(MenuCaption(std::string("Close\0junk", 10)), "Close");
}

TEST(ControlMenu, EngineItemIdsMapToMainWindowCodes) {
  const std::pair<uint32_t, uint32_t> map[] = {
      {40006, ids::kCmdClose},        {40007, ids::kCmdSetup}, {40008, ids::kCmdMinimize},
      {40009, ids::kCmdMaximize},     {40012, ids::kCmdAlwaysOnTop},
      {40013, ids::kCmdSound},        {40014, ids::kCmdWindowsStartup},
      {40015, ids::kCmdMidi}};
  for (auto [id, code] : map) EXPECT_EQ(MainWindowCodeOf(id), code) << id;
  // The ids 40010 and 40011, static item ids and control ids such as 20042 have no main-window
  // code.
  for (uint32_t id : {40010u, 40011u, kFirstStatic, 20042u}) EXPECT_FALSE(MainWindowCodeOf(id)) << id;
}

TEST(StaticMenuItems, LinesAndKeptItems) {
  // SplitMenuLines accepts \r\n, \r and \n. A final newline adds no empty line, leading blank
  // lines do give empty strings, and empty text gives no lines.
  EXPECT_EQ(menu::SplitMenuLines("a\r\nb\rc\nd\n"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(menu::SplitMenuLines("\n\nx"), (std::vector<std::string>{"", "", "x"}));
  EXPECT_TRUE(menu::SplitMenuLines("").empty());

  const std::string text = "A\n\n\nB\nB\n-\nC";
  const auto kept = menu::KeptStaticMenuItems(text);
  ASSERT_EQ(kept.size(), 5u);
  EXPECT_EQ(kept[0].caption, "A");
  EXPECT_EQ(kept[1].caption, "-");
  EXPECT_EQ(kept[2].id, kFirstStatic + 3);
  EXPECT_EQ(kept[3].caption, "-");
  EXPECT_EQ(kept[3].id, kFirstStatic + 5);
  EXPECT_EQ(menu::StaticMenuItemCaption(text, kFirstStatic + 6), "C");
  // A dropped line's id and any id past kCmdLastStaticItem have no caption.
  EXPECT_FALSE(menu::StaticMenuItemCaption(text, kFirstStatic + 4));  // the repeated B was not kept
  EXPECT_FALSE(menu::StaticMenuItemCaption(text, ids::kCmdLastStaticItem + 1));
}

TEST(StaticMenuItems, LinesBeyondTheClickRangeAreLeftOut) {
  std::string text;
  // The 1001 lines alternate "x" and "-", so none repeats its predecessor. The kept list still
  // stops at kCmdLastStaticItem, and later lines get no item.
  for (int i = 0; i < 1001; ++i) text += (i % 2 ? "-\n" : "x\n");
  const auto kept = menu::KeptStaticMenuItems(text);
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept.back().id, ids::kCmdLastStaticItem);
}

}  // namespace
}  // namespace runvex::menu

namespace {

// Items are joined by "|", with "-" for a separator, "*" for checked and "~" for disabled. A
// submenu's children are printed recursively in parentheses.
std::string Layout(const std::vector<runvex::menu::EngineMenuItem>& items) {
  using Kind = runvex::menu::EngineMenuItem::Kind;
  std::string out;
  for (const auto& i : items) {
    if (!out.empty()) out += "|";
    if (i.kind == Kind::kSeparator) {
      out += "-";
      continue;
    }
    out += i.caption;
    if (i.checked) out += "*";
    if (!i.enabled) out += "~";
    if (i.kind == Kind::kSubmenu) out += "(" + Layout(i.children) + ")";
  }
  return out;
}

}  // namespace

TEST(EngineMenu, GroupsSeparatorsChecksAndRemovedItems) {
  using namespace runvex::menu;
  ControlMenuConfig config;
  config.captions = {"Setup", "On Top", "Sound", "MIDI", "Startup", "Minimize", "Maximize", "Close"};
  config.restore_caption = "Restore";
  config.switches[static_cast<size_t>(EngineItem::Sound)] = 1;
  config.switches[static_cast<size_t>(EngineItem::Maximize)] = 1;
  config.switches[static_cast<size_t>(EngineItem::Setup)] = 1;
  config.menu_items_text = "Help\n\n\nAbout\nAbout\n";
  MenuSettings settings;
  settings.mute = 0;
  EngineMenuState state;
  state.display_right = true;
  state.quality = "High";
  state.loop = true;
  state.setup_visible = true;
  const std::vector<CustomMenuItem> dynamic = {{"Save", true}, {"Load", false}};
  // With display_right set, the groups come in order: zoom, the quality submenu with the current
  // quality checked, play and loop, the seek items, the dynamic items (the second field shows as
  // checked), the static text items, and then only the switched-on engine items. Sound is checked
  // because mute is 0.
  EXPECT_EQ(Layout(BuildEngineMenu(config, settings, state, dynamic)),
            "Zoom In|Zoom Out~|100%|-|Quality(Low|Medium|High*)|-|Play|Loop*|-|Rewind|Forward|Back|-|Save*|Load|-|"
            "Help|-|About|-|Setup~|Sound*|Maximize");

  // The user hides the playback items; the record removes zoom and the
  // quality submenu; a maximised window offers Restore.
  state.display_right = false;
  // Without display_right, only the static and engine items remain, and the maximized state turns
  // Maximize into Restore.
  state.maximized_or_full_screen = true;
  EXPECT_EQ(Layout(BuildEngineMenu(config, settings, state, {})), "Help|-|About|-|Setup~|Sound*|Restore");
  state.display_right = true;
  // Removing the three zoom ids and the submenu code -2 drops both groups together with their
  // separators.
  config.removed_id_count = 4;
  config.removed_ids[0] = kZoomIn;
  config.removed_ids[1] = kZoomOut;
  config.removed_ids[2] = kZoom100;
  config.removed_ids[3] = -2;
  config.menu_items_text.clear();
  config.switches.fill(0);
  EXPECT_EQ(Layout(BuildEngineMenu(config, settings, state, {})), "Play|Loop*|-|Rewind|Forward|Back");
  // Nothing at all: no menu opens.
  state.display_right = false;
  EXPECT_TRUE(BuildEngineMenu(config, settings, state, {}).empty());
  // The chosen custom item's caption.
  EXPECT_EQ(CustomItemCaption(config, dynamic, kFirstDynamicItemId + 1), "Load");
  // Ids are offsets from kFirstDynamicItemId into the dynamic list, and one past its end gives an
  // empty caption.
  EXPECT_EQ(CustomItemCaption(config, dynamic, kFirstDynamicItemId + 2), "");
}

TEST(CustomMenuItems, AMovieCannotGrowTheListWithoutEnd) {
  runvex::menu::CustomMenuItems items;
  // Adding beyond kMaxCustomMenuItems is ignored, and captions are cut to kMaxCustomCaption. The
  // rename of the cut caption to an empty string leaves it unchanged.
  for (int i = 0; i < 5000; ++i) items.Add("item " + std::to_string(i));
  EXPECT_EQ(items.Items().size(), runvex::menu::kMaxCustomMenuItems);
  runvex::menu::CustomMenuItems big;
  big.Add(std::string(100000, 'x'));
  ASSERT_EQ(big.Items().size(), 1u);
  EXPECT_EQ(big.Items()[0].caption.size(), runvex::menu::kMaxCustomCaption);
  big.Rename(std::string(100000, 'x'), "");
  EXPECT_EQ(big.Items()[0].caption.size(), runvex::menu::kMaxCustomCaption);  // an empty caption is refused
}
