// The fonts of the Setup dialog's labels (SetupFonts): ten records of 1,044
// bytes (colour, height, face name, pitch, size, style bits), read into
// values that are safe to hand to the system's font functions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace runvex::dialogs {

// Records in the order of SetupFonts.
enum class SetupFontSlot : uint8_t {
  kMouseInteraction,
  kDisplayRight,
  kMidiMute,
  kSystemTrayIcon,
  kWindowsStartup,
  kKeyboardInteraction,
  kMute,
  kDesktopIcon,
  kAlwaysOnTop,
  kMainText,
};
inline constexpr size_t kSetupFontCount = 10;

enum class FontPitch : uint8_t { kDefault, kVariable, kFixed };

struct LabelFont {
  int32_t colour = 0;  // as stored: 0x00BBGGRR or a system colour (see base/colour.h)
  // Logical height in pixels as the system's font functions take it: below
  // zero the character height, above zero the cell height, 0 the dialog's
  // default height.
  int32_t height = 0;
  std::string face;  // empty: the dialog's default face
  FontPitch pitch = FontPitch::kDefault;
  bool bold = false, italic = false, underline = false, strike_out = false;
  friend bool operator==(const LabelFont&, const LabelFont&) = default;
};

// Longest face name the system's font description holds (without its NUL).
inline constexpr size_t kMaxFaceNameChars = 31;
// Largest font height taken from a record, in pixels either way.
inline constexpr int32_t kMaxFontHeight = 1000;

// Reads the ten records of a SetupFonts area. Each record applies its values
// in the order colour, height, face name, pitch, size, style, so a non-zero
// size (points at `pixels_per_inch`) decides the height over the stored
// height. A record the area does not hold completely gives the default font;
// a face name too long for the system is not a font the system has and
// gives the default face; heights are limited to kMaxFontHeight; unknown
// pitch values are the default pitch and style bits above bit 3 are ignored.
std::array<LabelFont, kSetupFontCount> ReadSetupFonts(std::span<const uint8_t> area, int32_t pixels_per_inch);

}  // namespace runvex::dialogs
