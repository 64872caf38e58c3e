// Decisions of the Flash control's set-up that need no control: the module
// names of the control's code, the key colour, the quality properties, and the
// frame timer of the control's window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace runvex::flash {

// The module names under which the control's code may be loaded, in the
// order the engine looks for them: "Flash.ocx"; "Flash8.ocx".."Flash18.ocx";
// for each letter z..a, "Flash<N><L>.ocx"; then for M = 99..0,
// "Flash<N>r<M>.ocx" (N = 8..18).
std::vector<std::string> FlashModuleNames();

inline constexpr int32_t kMovieBackgroundMarker = 0x1FFFFFFF;

// The key colour (0x00BBGGRR): the movie's background (0xRRGGBB), or 0 when
// layered windows are used for a transparent window; the configured
// TransparentColor wins unless it holds the marker.
uint32_t KeyColour(uint32_t movie_background_rgb, bool layered_available, bool opaque_window,
                   int32_t transparent_color);

inline uint32_t RgbToColorRef(uint32_t rgb) {
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// Quality from QualityLayered / QualityNoLayered: 1 low (Quality 0),
// 2 medium (Quality2 "Medium"), 3 high (Quality 1), other values change nothing.
struct QualityChange {
  std::optional<int> quality;
  std::optional<std::string> quality2;
};
QualityChange QualityFor(uint8_t setting);

// The control's frame timer in milliseconds: 1000 / rate rounded to the
// nearest, halves to the even neighbour; 12 frames per second when unknown.
uint32_t FrameTimerInterval(double frames_per_second);

// The text shown when no usable control exists and nothing is offered.
std::string MissingControlMessage(int required_major_version);

// Formats an offer prompt with its one %d (the required major version); a
// prompt with other conversions is shown as it stands.
std::string FormatOfferPrompt(const std::string& format, int required_major_version);

// The major version of a control's version number (high 16 bits).
inline int MajorVersion(long version) { return static_cast<int>((static_cast<unsigned long>(version) >> 16) & 0xFFFF); }

}  // namespace runvex::flash
