#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "dialogs/setup_layout.h"

using namespace runvex;
using namespace runvex::dialogs;

namespace {

using Visible = std::array<bool, kSetupBoxCount>;

Visible Only(std::initializer_list<SetupBox> boxes) {
  Visible v{};
  for (SetupBox b : boxes) v[static_cast<size_t>(b)] = true;
  return v;
}
Visible All() {
  Visible v;
  v.fill(true);
  return v;
}

// Every label 13 pixels high, the main text 26 (two lines) unless told.
struct Heights {
  std::array<int32_t, kSetupBoxCount + 1> h;
  Heights(int32_t label = 13, int32_t main = 26) {
    h.fill(label);
    h[kSetupMainText] = main;
  }
  MeasureWrappedText Fn() const {
    return [h = h](size_t text, int32_t) { return h[text]; };
  }
};

}  // namespace

TEST(SetupLayout, RowsAreSpreadOnlyWhenMoreThanTwoBoxesShow) {
  // Client 400 x 300: column width 190, labels 150 wide; the line lies 10
  // below the icon (the main text ends higher), the first row 16 below it.
  struct Case {
    const char* name;
    Visible visible;
    int32_t row_gap;
    int32_t min_client_height;
    std::vector<int32_t> row_tops;  // of the left-column boxes, top to bottom
  };
  const Case cases[] = {
      {"none", Visible{}, 10, 98, {}},
      {"one", Only({SetupBox::AlwaysOnTop}), 10, 113, {68}},
      {"two", Only({SetupBox::Mute, SetupBox::Windows_Startup}), 10, 113, {68}},
      // Two rows: the one gap takes all spare height; the last label ends 30
      // above the bottom.
      {"three", Only({SetupBox::MouseInteraction, SetupBox::Mute, SetupBox::AlwaysOnTop}), 172, 138, {68, 255}},
      // Five rows, four gaps: (300 - 183 - 30) / 4 = 21.75 -> 22, plus 10.
      {"nine", All(), 32, 213, {68, 115, 162, 209, 256}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SetupLayout l = LayOutSetupForm(400, 300, c.visible, SetupDesign::kInitialMinClientHeight, Heights().Fn());
    EXPECT_EQ(l.column_width, 190);
    EXPECT_EQ(l.row_gap, c.row_gap);
    EXPECT_EQ(l.min_client_height, c.min_client_height);
    EXPECT_EQ(l.main_text, (Rect{52, 10, 390, 36}));
    EXPECT_EQ(l.separator, (Rect{6, 52, 394, 53}));
    std::vector<int32_t> tops;
    for (size_t i = 0; i < kSetupBoxCount; ++i) {
      if (!c.visible[i]) {
        EXPECT_EQ(l.boxes[i], Rect{}) << i;
        continue;
      }
      const Rect& b = l.boxes[i];
      EXPECT_EQ(l.labels[i], (Rect{b.left + 16, b.top + 2, b.left + 166, b.top + 15})) << i;
      if (b.left == 10) tops.push_back(b.top);
    }
    EXPECT_EQ(tops, c.row_tops);
    // Enough room: the dialog keeps its size when shown.
    EXPECT_EQ(ClientSizeOnShow({400, 300}, l.min_client_height), (ClientSize{400, 300}));
  }
}

TEST(SetupLayout, OddBoxesStartARowOnTheLeftEvenOnesGoRight) {
  // Hidden boxes take no place; a tall label pushes the next row down.
  Heights heights;
  heights.h[static_cast<size_t>(SetupBox::Mute)] = 40;
  const Visible v = Only({SetupBox::KeyboardInteraction, SetupBox::Mute, SetupBox::Desktop_Icon,
                          SetupBox::Windows_Startup, SetupBox::AlwaysOnTop});
  // 403 / 2 = 201.5 rounds to the even 202: column width 192.
  const SetupLayout l = LayOutSetupForm(403, 400, v, SetupDesign::kInitialMinClientHeight, heights.Fn());
  ASSERT_EQ(l.column_width, 192);
  auto at = [&](SetupBox b) {
    const Rect& r = l.boxes[static_cast<size_t>(b)];
    return std::pair{r.left, r.top};
  };
  // Compact rows (first pass): 68; 68 + 2 + 40 + 10 = 120; 120 + 15 + 10 = 145;
  // lowest bottom 160, so the gap is (400 - 160 - 30) / 2 = 105, plus 10.
  EXPECT_EQ(l.row_gap, 115);
  EXPECT_EQ(l.min_client_height, 190);
  EXPECT_EQ(at(SetupBox::KeyboardInteraction), std::pair(10, 68));
  EXPECT_EQ(at(SetupBox::Mute), std::pair(202, 68));
  EXPECT_EQ(at(SetupBox::Desktop_Icon), std::pair(10, 225));        // 110 + 115
  EXPECT_EQ(at(SetupBox::AlwaysOnTop), std::pair(202, 225));
  EXPECT_EQ(at(SetupBox::Windows_Startup), std::pair(10, 355));     // 240 + 115
  EXPECT_EQ(l.labels[static_cast<size_t>(SetupBox::Mute)], (Rect{218, 70, 370, 110}));
}

TEST(SetupLayout, SmallClientAreaIsRaisedToTheCompactLayout) {
  // 300 x 100 holds nothing: the gap turns negative for this run, but the
  // minimum height is that of the rows at the initial gap, and showing the
  // dialog raises the client area to it and to the minimum width.
  const SetupLayout l = LayOutSetupForm(300, 100, All(), SetupDesign::kInitialMinClientHeight, Heights().Fn());
  EXPECT_LT(l.row_gap, 10);
  EXPECT_EQ(l.min_client_height, 213);
  EXPECT_EQ(ClientSizeOnShow({300, 100}, l.min_client_height), (ClientSize{338, 213}));
  // Laid out again at the raised size, the rows fill it exactly.
  const SetupLayout again = LayOutSetupForm(338, 213, All(), l.min_client_height, Heights().Fn());
  EXPECT_EQ(again.row_gap, 10);
  EXPECT_EQ(again.min_client_height, 213);
  EXPECT_EQ(again.labels[8].bottom, 213 - 30);
  // And laying out the same dialog again changes nothing.
  const SetupLayout third = LayOutSetupForm(338, 213, All(), again.min_client_height, Heights().Fn());
  EXPECT_EQ(third.boxes, again.boxes);
  EXPECT_EQ(third.row_gap, again.row_gap);
}

TEST(SetupLayout, TallMainTextPushesTheLineDownAndNothingTurnsNegative) {
  const SetupLayout tall = LayOutSetupForm(400, 300, Only({SetupBox::MouseInteraction}), 10, Heights(13, 60).Fn());
  EXPECT_EQ(tall.separator.top, 80);
  EXPECT_EQ(tall.boxes[0].top, 96);
  // The running minimum never goes down.
  EXPECT_EQ(LayOutSetupForm(400, 300, Visible{}, 500, Heights().Fn()).min_client_height, 500);

  // A zero-sized client area (a record without sizes) gives zero widths:
  // every label and the main text are measured, none at a negative width.
  std::set<size_t> measured;
  std::vector<int32_t> widths;
  const SetupLayout zero = LayOutSetupForm(0, 0, All(), 10, [&](size_t text, int32_t w) {
    measured.insert(text);
    widths.push_back(w);
    return 13;
  });
  std::set<size_t> every_text = {kSetupMainText};
  for (size_t i = 0; i < kSetupBoxCount; ++i) every_text.insert(i);
  EXPECT_EQ(measured, every_text);
  ASSERT_FALSE(widths.empty());
  for (int32_t w : widths) EXPECT_EQ(w, 0);
  EXPECT_EQ(zero.main_text.Width(), 0);
  EXPECT_EQ(zero.separator.Width(), 0);
  EXPECT_EQ(zero.labels[0].Width(), 0);
}

TEST(SetupLayout, RoundingSendsHalvesToTheEvenNeighbour) {
  struct Case {
    int64_t n, d, q;
  };
  const Case cases[] = {{400, 2, 200}, {401, 2, 200}, {403, 2, 202}, {87, 4, 22}, {86, 4, 22},
                        {-87, 4, -22}, {-86, 4, -22}, {-90, 4, -22}, {-7, 2, -4}, {5, 1, 5}};
  for (const Case& c : cases) EXPECT_EQ(RoundDivide(c.n, c.d), c.q) << c.n << " / " << c.d;
}
