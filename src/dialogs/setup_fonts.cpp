/*
 * Turns the SetupFonts area into LabelFont values: ReadSetupFonts parses it with FontList and
 * converts each record with ToLabelFont, while slots past the list's end keep the default
 * LabelFont.
 */
#include "dialogs/setup_fonts.h"

#include <algorithm>

#include "payload/config_record.h"

namespace runvex::dialogs {
namespace {

int32_t LimitHeight(int64_t height) {
  return static_cast<int32_t>(std::clamp<int64_t>(height, -kMaxFontHeight, kMaxFontHeight));
}

// Points to pixels as the class library does it: -size * ppi / 72, rounded
// to the nearest pixel (halves away from zero).
int64_t PointsToHeight(int32_t size, int32_t ppi) {
  // The product is negative for a positive size, so e.g. size 10 at 96 ppi gives -960, then -((960
  // + 36) / 72) = -13, a character height of 13 pixels.
  const int64_t product = -static_cast<int64_t>(size) * ppi;
  return product >= 0 ? (product + 36) / 72 : -((-product + 36) / 72);
}

LabelFont ToLabelFont(const payload::FontSpec& stored, int32_t ppi) {
  LabelFont font;
  font.colour = stored.color;
  font.height = LimitHeight(stored.height);
  if (stored.face_name.size() <= kMaxFaceNameChars) font.face = std::string(stored.face_name);
  switch (stored.pitch) {
    case 1: font.pitch = FontPitch::kVariable; break;
    case 2: font.pitch = FontPitch::kFixed; break;
    default: font.pitch = FontPitch::kDefault; break;
  }
  // Applied after the stored height, so a non-zero size replaces it; both pass through
  // LimitHeight, keeping results within ±1000.
  if (stored.size != 0) font.height = LimitHeight(PointsToHeight(stored.size, ppi));
  font.bold = (stored.style & 1) != 0;
  font.italic = (stored.style & 2) != 0;
  font.underline = (stored.style & 4) != 0;
  font.strike_out = (stored.style & 8) != 0;
  return font;
}

}  // namespace

std::array<LabelFont, kSetupFontCount> ReadSetupFonts(std::span<const uint8_t> area, int32_t pixels_per_inch) {
  // A zero or negative resolution falls back to 96, so PointsToHeight never scales by a
  // non-positive value.
  const int32_t ppi = pixels_per_inch > 0 ? pixels_per_inch : 96;
  const payload::FontList list(area);
  std::array<LabelFont, kSetupFontCount> fonts{};
  for (size_t i = 0; i < kSetupFontCount && i < list.size(); ++i) fonts[i] = ToLabelFont(list[i], ppi);
  return fonts;
}

}  // namespace runvex::dialogs
