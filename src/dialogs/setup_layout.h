// Layout of the Setup dialog (TSetupFrm): the main text beside the icon, the
// separator line below them, and the visible check boxes in two columns
// below the line, their word-wrapping labels beside them. The rows are
// spread over the client height, and the dialog learns the smallest client
// height that holds them. Label heights come from the caller, which measures
// the wrapped texts in their fonts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "base/geometry.h"

namespace runvex::dialogs {

// The check boxes in layout order; the order is also that of the settings
// table, so box i edits setting i.
enum class SetupBox : uint8_t {
  MouseInteraction,
  KeyboardInteraction,
  DisplayRight,
  Mute,
  MidiMute,
  Desktop_Icon,
  SystemTray_Icon,
  AlwaysOnTop,
  Windows_Startup,
};
inline constexpr size_t kSetupBoxCount = 9;

// The texts that wrap: the nine box labels (by SetupBox index) and lbMainText.
inline constexpr size_t kSetupMainText = kSetupBoxCount;

// Fixed positions and sizes in client pixels.
struct SetupDesign {
  static constexpr int32_t kMargin = 10;  // left margin, and the space after the main text and the icon
  static constexpr int32_t kIconLeft = 10;  // IconImage
  static constexpr int32_t kIconTop = 10;
  static constexpr int32_t kIconSize = 32;
  static constexpr int32_t kMainTextLeft = 52;  // lbMainText, right of the icon
  static constexpr int32_t kMainTextTop = 10;
  static constexpr int32_t kBoxWidth = 16;  // the box without text
  static constexpr int32_t kBoxHeight = 17;
  static constexpr int32_t kSeparatorLeft = 6;  // pnlSeparatorLine
  static constexpr int32_t kSeparatorHeight = 1;
  static constexpr int32_t kRowsBelowSeparator = 16;
  static constexpr int32_t kLabelOffsetX = 16;  // label beside its box
  static constexpr int32_t kLabelOffsetY = 2;
  static constexpr int32_t kLabelNarrowing = 40;  // label width = column width - 40
  static constexpr int32_t kBottomMargin = 30;
  static constexpr int32_t kInitialRowGap = 10;
  static constexpr int32_t kInitialMinClientHeight = 10;
  static constexpr int32_t kMinClientWidth = 338;
};

// Height of text `text` (a SetupBox index or kSetupMainText) wrapped at `width`.
using MeasureWrappedText = std::function<int32_t(size_t text, int32_t width)>;

struct SetupLayout {
  Rect main_text;
  Rect separator;
  // Positions of the visible boxes and their labels; hidden ones are empty.
  std::array<Rect, kSetupBoxCount> boxes{};
  std::array<Rect, kSetupBoxCount> labels{};
  int32_t column_width = 0;
  int32_t row_gap = SetupDesign::kInitialRowGap;
  // The running minimum client height, raised by this layout.
  int32_t min_client_height = SetupDesign::kInitialMinClientHeight;
};

// Lays the dialog out in four passes for a client area of the given size.
// The first pass runs with the initial row gap; when it finds more than two
// visible boxes it spreads the spare height below the rows (less a 30-pixel
// bottom margin) over the rows, and in any case it raises the minimum client
// height to hold the rows and that margin. The later passes use the spread
// row gap. Every run starts from the initial row gap, so laying out the same
// dialog again gives the same result. Widths never turn negative, however
// narrow the client area.
SetupLayout LayOutSetupForm(int32_t client_width, int32_t client_height,
                            const std::array<bool, kSetupBoxCount>& visible, int32_t min_client_height,
                            const MeasureWrappedText& measure);

struct ClientSize {
  int32_t width = 0, height = 0;
  friend bool operator==(const ClientSize&, const ClientSize&) = default;
};

// The client size when the dialog is shown: raised to the minimum client
// height and to the minimum width of 338, otherwise kept.
ClientSize ClientSizeOnShow(ClientSize client, int32_t min_client_height);

// n / d rounded to the nearest integer, halves to the even neighbour (the
// class library's rounding); d must be positive.
int64_t RoundDivide(int64_t n, int64_t d);

}  // namespace runvex::dialogs
