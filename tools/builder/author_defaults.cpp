#include "builder/author_defaults.h"

#include <algorithm>

namespace runvex::builder {

using payload::Field;

namespace {

// The nine user settings in table order: mouse, keyboard and the right-click
// menu on; sound and MIDI not muted; no desktop icon, tray icon, always-on-top
// or start with Windows until the user asks for them.
constexpr std::array<uint8_t, 9> kDefaultSettings = {1, 1, 1, 0, 0, 0, 0, 0, 0};

// 2 and above leaves a setting to the user; 0 would force it off (for the two
// sound fields: force mute on).
constexpr int32_t kLeftToUser = 2;

}  // namespace

const std::vector<AuthorDefault>& AuthorDefaults() {
  static const std::vector<AuthorDefault> defaults = [] {
    std::vector<AuthorDefault> d = {
        {Field::AutoPlay, "1", {}},
        {Field::LoopMovie, "1", {}},
        {Field::OpaqueWindow, "1", {Field::LayeredTransparency, Field::TransparentColor}},
        {Field::WindowCaption, "the movie's file name without its extension", {}},
        {Field::ForceDesktopIcon, "2", {}},
        {Field::ForceSystemTrayIcon, "2", {}},
        {Field::ForceSound, "2", {}},
        {Field::ForceMidiSound, "2", {}},
        {Field::ForceMouseInteraction, "2", {}},
        {Field::ForceKeyboardInteraction, "2", {}},
        {Field::ForceDisplayRight, "2", {}},
        {Field::ForceAlwaysOnTop, "2", {}},
        {Field::VerticalPosition, "2", {Field::WindowTop}},
        {Field::HorizontalPosition, "2", {Field::WindowLeft}},
        {Field::DefaultSettings, "[1, 1, 1, 0, 0, 0, 0, 0, 0]", {}},
        {Field::UsePrimaryMonitor, "1", {Field::MonitorIndex, Field::MonitorMode}},
    };
    std::sort(d.begin(), d.end(), [](const AuthorDefault& a, const AuthorDefault& b) {
      return payload::InfoOf(a.field).offset < payload::InfoOf(b.field).offset;
    });
    return d;
  }();
  return defaults;
}

bool HasAuthorDefault(Field field) {
  const auto& d = AuthorDefaults();
  return std::any_of(d.begin(), d.end(), [&](const AuthorDefault& a) { return a.field == field; });
}

std::string CaptionFromMovieName(std::string_view movie_name) {
  const size_t dot = movie_name.rfind('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? movie_name : movie_name.substr(0, dot));
}

void ApplyAuthorDefaults(payload::ConfigRecord& record, const std::array<bool, payload::kFieldCount>& given,
                         std::string_view movie_name) {
  auto is_given = [&](Field f) { return given[static_cast<size_t>(f)]; };
  for (const AuthorDefault& d : AuthorDefaults()) {
    if (is_given(d.field) || std::any_of(d.unless_given.begin(), d.unless_given.end(), is_given)) continue;
    switch (d.field) {
      case Field::WindowCaption:
        // The record's caption area holds 1024 bytes; a stored file name has at most 255.
        record.SetText(Field::WindowCaption, CaptionFromMovieName(movie_name));
        break;
      case Field::DefaultSettings:
        std::copy(kDefaultSettings.begin(), kDefaultSettings.end(),
                  record.MutableBytes().begin() + payload::InfoOf(Field::DefaultSettings).offset);
        break;
      case Field::AutoPlay:
      case Field::LoopMovie:
      case Field::OpaqueWindow:
        record.Set<uint8_t>(d.field, 1);
        break;
      case Field::VerticalPosition:
      case Field::HorizontalPosition:
        record.Set<int32_t>(d.field, 2);  // centred on the monitor
        break;
      case Field::UsePrimaryMonitor:
        record.Set<int32_t>(d.field, 1);
        break;
      default:
        record.Set<int32_t>(d.field, kLeftToUser);
        break;
    }
  }
}

}  // namespace runvex::builder
