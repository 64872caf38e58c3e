/*
 * Turns the FullScreenDepth code into a ModeRequest, expands that request into an ordered list of
 * distinct modes, and walks the list against a Display. Each mode is tested before it is set, and
 * the screen is put back after each failed set. RestoreLeftoverMode returns a screen left in a
 * switched mode to the desktop's mode.
 */
#include "desktop/display_mode.h"

#include <algorithm>

namespace runvex::desktop {
namespace {

constexpr int32_t kStoredMode = 0x7FFFFFFF;

DisplayMode Resolution(int32_t low_bits) {
  switch (low_bits) {
    case 1: return {320, 200};
    case 2: return {320, 240};
    case 3: return {512, 384};
    case 4: return {640, 480};
    case 5: return {800, 600};
    case 6: return {1024, 768};
    case 7: return {1280, 1024};
    default: return {1600, 1200};
  }
}

// The depth a display that refuses one may take instead; 0 when none.
int32_t NeighbourDepth(int32_t depth) {
  switch (depth) {
    case 24: return 32;
    case 32: return 24;
    case 16: return 15;
    case 15: return 16;
    default: return 0;
  }
}

// The resolution of the second attempt.
DisplayMode FallbackResolution(DisplayMode m) {
  if (m.width == 320 && m.height == 240) return {320, 200, m.depth};
  if (m.width == 320 && m.height == 200) return {320, 240, m.depth};
  if (m.width == 512 || m.width == 800) return {640, 480, m.depth};
  if (m.width == 640) return {512, 384, m.depth};
  return m;
}

bool Offered(const std::vector<DisplayMode>& modes, const DisplayMode& m) {
  // An empty list means the display could not list its modes, so every mode is passed on to
  // TestMode.
  return modes.empty() || std::find(modes.begin(), modes.end(), m) != modes.end();
}

// After a failed attempt the screen shows the mode it had before.
void PutBack(Display& display, const DisplayMode& before) {
  const auto now = display.CurrentMode();
  if (!now || !(*now == before)) display.RestoreMode();
}

}  // namespace

std::optional<ModeRequest> RequestedMode(int32_t code, const DisplayMode& stored) {
  // Masking off bit 31 separates the resolution choice from the sign. For example, code 0x80000004
  // is negative, so it gives low 4 (640x480) at depth 16 with a single attempt.
  const int32_t low = code & kStoredMode;
  if (low == 0) return std::nullopt;
  ModeRequest request;
  request.attempts = code > 0 ? 2 : 1;
  if (low == kStoredMode) {
    if (stored.width <= 0 || stored.height <= 0) return std::nullopt;
    request.mode = stored;
    // A negative stored depth becomes 0, which ModeAttempts then replaces with the current depth.
    if (request.mode.depth < 0) request.mode.depth = 0;
    return request;
  }
  request.mode = Resolution(low);
  request.mode.depth = code < 0 ? 16 : 0;
  return request;
}

std::vector<DisplayMode> ModeAttempts(const ModeRequest& request, int32_t current_depth) {
  std::vector<DisplayMode> modes;
  auto add = [&modes](const DisplayMode& m) {
    if (std::find(modes.begin(), modes.end(), m) == modes.end()) modes.push_back(m);
  };
  DisplayMode mode = request.mode;
  if (mode.depth == 0) mode.depth = current_depth;
  for (int attempt = 0; attempt < request.attempts; ++attempt) {
    // Example: 800x600 at current depth 32 with two attempts gives 800x600x32, 800x600x24,
    // 640x480x32 and 640x480x24, in that order.
    if (attempt > 0) mode = FallbackResolution(mode);
    add(mode);
    if (const int32_t other = NeighbourDepth(mode.depth)) add({mode.width, mode.height, other});
  }
  return modes;
}

std::optional<DisplayMode> SwitchDisplayMode(Display& display, const ModeRequest& request) {
  const auto before = display.CurrentMode();
  if (!before) return std::nullopt;  // a screen that cannot tell its mode is left alone
  const std::vector<DisplayMode> offered = display.Modes();
  for (const DisplayMode& mode : ModeAttempts(request, before->depth)) {
    if (!Offered(offered, mode) || !display.TestMode(mode)) continue;
    if (display.SetMode(mode)) {
      if (display.CurrentMode() == mode) return mode;
      // The display took the call but shows something else: not this mode.
    }
    // PutBack restores the desktop's mode only when the screen no longer shows the mode it had
    // before the switch began.
    PutBack(display, *before);
  }
  return std::nullopt;
}

bool RestoreLeftoverMode(Display& display, bool switching_run_still_runs) {
  if (switching_run_still_runs) return false;
  const auto now = display.CurrentMode();
  const auto desktop = display.DesktopMode();
  // A screen already in the desktop's mode needs no change, and then false is returned.
  if (now && desktop && *now == *desktop) return false;
  return display.RestoreMode();
}

}  // namespace runvex::desktop
