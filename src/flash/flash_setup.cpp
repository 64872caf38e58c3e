/*
 * Holds stateless helpers that turn payload settings into values for the Flash control and into
 * text for the user, so they may be called in any order.
 */
#include "flash/flash_setup.h"

#include <cmath>

namespace runvex::flash {

std::vector<std::string> FlashModuleNames() {
  std::vector<std::string> names = {"Flash.ocx"};
  for (int n = 8; n <= 18; ++n) names.push_back("Flash" + std::to_string(n) + ".ocx");
  for (char letter = 'z'; letter >= 'a'; --letter)
    for (int n = 8; n <= 18; ++n) names.push_back("Flash" + std::to_string(n) + letter + ".ocx");
  for (int m = 99; m >= 0; --m)
    for (int n = 8; n <= 18; ++n) names.push_back("Flash" + std::to_string(n) + "r" + std::to_string(m) + ".ocx");
  return names;
}

uint32_t KeyColour(uint32_t movie_background_rgb, bool layered_available, bool opaque_window,
                   int32_t transparent_color) {
  // The movie background counts only when layered windows are unavailable or the window is opaque;
  // otherwise black is used.
  const uint32_t rgb = layered_available && !opaque_window ? 0 : movie_background_rgb;
  // Any transparent colour other than the marker is taken as given, whatever the background.
  if (transparent_color != kMovieBackgroundMarker) return static_cast<uint32_t>(transparent_color);
  return RgbToColorRef(rgb);
}

QualityChange QualityFor(uint8_t setting) {
  switch (setting) {
    // Settings outside 1 to 3 return an empty change, leaving the quality as it is.
    case 1: return {0, std::nullopt};
    case 2: return {std::nullopt, "Medium"};
    case 3: return {1, std::nullopt};
    default: return {};
  }
}

uint32_t FrameTimerInterval(double fps) {
  // A zero, negative or NaN rate falls back to 12, giving 1000 / 12 = 83.3, which rounds to 83 ms.
  if (!(fps > 0)) fps = 12;
  const double ms = 1000.0 / fps;
  // Example: 16 fps gives 62.5, which rounds to 62.
  return static_cast<uint32_t>(std::nearbyint(ms));  // the default rounding mode sends halves to even
}

std::string MissingControlMessage(int required_major_version) {
  return "This program needs the Shockwave Flash ActiveX control, version " + std::to_string(required_major_version) +
         " or later. Please install it and start the program again.";
}

std::string FormatOfferPrompt(const std::string& format, int version) {
  // Only the first "%d" is replaced: "Need version %d" with 10 gives "Need version 10"; text
  // without one comes back unchanged.
  const size_t at = format.find("%d");
  if (at == std::string::npos) return format;
  return format.substr(0, at) + std::to_string(version) + format.substr(at + 2);
}

}  // namespace runvex::flash
