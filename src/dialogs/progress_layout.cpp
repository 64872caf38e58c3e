#include "dialogs/progress_layout.h"

#include <algorithm>

namespace runvex::dialogs {

ProgressMessageLayout LayoutForMessage(int32_t label_width, int32_t bar_width) {
  ProgressMessageLayout l;
  l.content_width = std::max({label_width, bar_width, int32_t{0}});
  l.client_width = 2 * ProgressDesign::kLabelLeft + l.content_width;
  l.bar_width = l.content_width;
  l.panel_width = l.content_width;
  return l;
}

int32_t FillWidth(int32_t percent, int32_t content_width) {
  const int64_t p = std::clamp<int64_t>(percent, 0, 100);
  return static_cast<int32_t>(p * std::max(content_width, int32_t{0}) / 100);
}

namespace {

// Start of a span of `size` centred on [lo, hi), then kept inside [min, max)
// as far as it fits; a span larger than the area starts at its beginning.
int32_t CentreAxis(int32_t lo, int32_t hi, int32_t size, int32_t min, int32_t max) {
  const int64_t start = int64_t{lo} + (int64_t{hi} - lo - size) / 2;
  const int64_t clamped = std::max<int64_t>(std::min<int64_t>(start, int64_t{max} - size), min);
  return static_cast<int32_t>(clamped);
}

}  // namespace

Point CentreOn(const Rect& owner, int32_t width, int32_t height, const Rect& work) {
  return {CentreAxis(owner.left, owner.right, width, work.left, work.right),
          CentreAxis(owner.top, owner.bottom, height, work.top, work.bottom)};
}

}  // namespace runvex::dialogs
