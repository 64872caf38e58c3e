// Geometry of the extraction progress window (TfrmProgress): its design
// layout, the widths a new message gives its parts, the fill panel's width
// for a percentage and where the window goes when it is shown.
#pragma once

#include <cstdint>

#include "base/geometry.h"

namespace runvex::dialogs {

// Design layout in client pixels.
struct ProgressDesign {
  static constexpr int32_t kClientWidth = 424;
  static constexpr int32_t kClientHeight = 65;
  static constexpr int32_t kLabelLeft = 8;  // MessageLabel1
  static constexpr int32_t kLabelTop = 12;
  static constexpr int32_t kBarLeft = 8;  // ProgressBar1
  static constexpr int32_t kBarTop = 40;
  static constexpr int32_t kBarWidth = 150;
  static constexpr int32_t kBarHeight = 16;
  static constexpr int32_t kPanelLeft = 8;  // TrickPanel
  static constexpr int32_t kPanelTop = 0;
  static constexpr int32_t kPanelWidth = 80;
  static constexpr int32_t kPanelHeight = 35;
  static constexpr int32_t kInnerLabelLeft = 0;  // MessageLabel2, inside TrickPanel
  static constexpr int32_t kInnerLabelTop = 12;
};

// Widths after a new message: the content is as wide as the wider of the
// label and the progress bar; the client adds the label's left margin on
// both sides; bar and fill panel span the content.
struct ProgressMessageLayout {
  int32_t content_width = 0;
  int32_t client_width = 0;
  int32_t bar_width = 0;
  int32_t panel_width = 0;
  friend bool operator==(const ProgressMessageLayout&, const ProgressMessageLayout&) = default;
};
ProgressMessageLayout LayoutForMessage(int32_t label_width, int32_t bar_width);

// Width of the fill panel for `percent` of `content_width`: multiplied first,
// then divided by 100 (truncating). Percentages outside 0..100 count as the
// nearest end, so the panel never turns negative or outgrows the content.
int32_t FillWidth(int32_t percent, int32_t content_width);

// Top-left corner of a width x height window centred on `owner` (halves
// truncated), then moved inside `work` where it would stick out, so that a
// window centred on an off-screen or minimised owner is still seen.
using runvex::Point;
Point CentreOn(const Rect& owner, int32_t width, int32_t height, const Rect& work);

}  // namespace runvex::dialogs
