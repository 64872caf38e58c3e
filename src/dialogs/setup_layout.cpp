/*
 * Computes the Setup dialog's rectangles from the client size, the visible boxes and a callback
 * that measures wrapped text heights. RoundDivide supplies the rounding for the column width and
 * for spreading spare height over the rows. ClientSizeOnShow applies the minimum width and the
 * learned minimum height.
 */
#include "dialogs/setup_layout.h"

#include <algorithm>

namespace runvex::dialogs {
namespace {
// Caps the spread row gap at ±2^20 pixels before the initial gap is added, so row positions stay
// within int32_t.
constexpr int64_t kGapLimit = 1 << 20;
}  // namespace

int64_t RoundDivide(int64_t n, int64_t d) {
  // C++ division truncates toward zero; a negative remainder is moved up to floor, e.g. -7 / 2
  // gives q = -4, r = 1, then the tie keeps the even -4, while 7 / 2 rounds to 4.
  int64_t q = n / d, r = n % d;
  if (r < 0) {  // floor division
    q -= 1;
    r += d;
  }
  if (2 * r > d || (2 * r == d && (q & 1) != 0)) ++q;
  return q;
}

SetupLayout LayOutSetupForm(int32_t client_width, int32_t client_height,
                            const std::array<bool, kSetupBoxCount>& visible, int32_t min_client_height,
                            const MeasureWrappedText& measure) {
  using D = SetupDesign;
  SetupLayout out;
  out.row_gap = D::kInitialRowGap;
  out.min_client_height = min_client_height;
  // E.g. a 338-pixel client gives 169 - 10 = 159 per column and 119 per label.
  out.column_width = static_cast<int32_t>(RoundDivide(client_width, 2)) - D::kMargin;
  const int32_t label_width = std::max(0, out.column_width - D::kLabelNarrowing);
  const int32_t main_width = std::max(0, client_width - D::kMainTextLeft - D::kMargin);
  // Negative measurements count as zero height, so bottoms never rise above tops.
  auto height_of = [&](size_t text, int32_t width) { return std::max(0, measure(text, width)); };

  // Only the first pass changes row_gap; the three later passes lay everything out again with the
  // spread gap.
  for (int pass = 0; pass < 4; ++pass) {
    // 1. Main text, separator and the first row below it.
    out.main_text = {D::kMainTextLeft, D::kMainTextTop, D::kMainTextLeft + main_width,
                     D::kMainTextTop + height_of(kSetupMainText, main_width)};
    const int32_t separator_top =
        std::max(out.main_text.bottom + D::kMargin, D::kIconTop + D::kIconSize + D::kMargin);
    int32_t row_top = separator_top + D::kRowsBelowSeparator;
    int32_t lowest_bottom = row_top;
    int visible_count = 0;

    // 2. The visible boxes, odd ones in the left column starting a row.
    for (size_t i = 0; i < kSetupBoxCount; ++i) {
      if (!visible[i]) {
        out.boxes[i] = {};
        out.labels[i] = {};
        continue;
      }
      ++visible_count;
      int32_t x = D::kMargin;
      // Odd-numbered visible boxes start a row; from the third on, the row begins below the lowest
      // label so far in either column, so a tall label pushes the next row down.
      if (visible_count % 2 == 1) {
        if (visible_count >= 3) row_top = lowest_bottom + out.row_gap;
      } else {
        x = D::kMargin + out.column_width;
      }
      out.boxes[i] = {x, row_top, x + D::kBoxWidth, row_top + D::kBoxHeight};
      const int32_t lx = x + D::kLabelOffsetX, ly = row_top + D::kLabelOffsetY;
      out.labels[i] = {lx, ly, lx + label_width, ly + height_of(i, label_width)};
      lowest_bottom = std::max(lowest_bottom, out.labels[i].bottom);
    }

    // 3. The main text wraps again at its width; the line spans the client.
    out.main_text.bottom = out.main_text.top + height_of(kSetupMainText, main_width);
    out.separator = {D::kSeparatorLeft, separator_top,
                     D::kSeparatorLeft + std::max(0, client_width - 2 * D::kSeparatorLeft),
                     separator_top + D::kSeparatorHeight};

    // 4. The first pass spreads the rows and learns the minimum height.
    if (pass == 0) {
      if (visible_count > 2) {
        // E.g. client height 400, lowest bottom 250 and nine visible boxes: spare 120, divided by
        // 9 / 2 = 4 gives 30, so the gap becomes 40.
        const int64_t spare = static_cast<int64_t>(client_height) - lowest_bottom - D::kBottomMargin;
        // Kept within a range where the row positions cannot overflow.
        out.row_gap = static_cast<int32_t>(std::clamp<int64_t>(RoundDivide(spare, visible_count / 2), -kGapLimit,
                                                               kGapLimit)) +
                      D::kInitialRowGap;
      }
      // Measured with the initial gap in the first pass, so this is the height the rows need
      // before spreading.
      out.min_client_height = std::max(out.min_client_height, lowest_bottom + D::kBottomMargin);
    }
  }
  return out;
}

ClientSize ClientSizeOnShow(ClientSize client, int32_t min_client_height) {
  // Only raises the size; a client already larger in both directions is kept.
  return {std::max(client.width, SetupDesign::kMinClientWidth), std::max(client.height, min_client_height)};
}

}  // namespace runvex::dialogs
