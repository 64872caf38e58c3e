// The parsed form of a movie as the player keeps it: header, the dictionary
// of characters (shapes, edit texts, sounds) and the frames with their
// control tags. Built once per load by ParseMovie (movie_parser.h).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace runvex::standin {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

// Twips (1/20 pixel).
struct TwipsRect {
  int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty (twips).
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

struct ColorTransform {
  double mul[4] = {1, 1, 1, 1};  // r, g, b, a
  double add[4] = {0, 0, 0, 0};
  Rgba Apply(Rgba c) const;
};

// One edge of a shape in the shape's own twips, with the styles on either
// side of it (1-based indexes into the shape's style lists; 0 = none).
struct ShapeEdge {
  int32_t x0 = 0, y0 = 0;
  bool curved = false;
  int32_t cx = 0, cy = 0;  // control point of a curved edge
  int32_t x1 = 0, y1 = 0;
  uint32_t fill0 = 0, fill1 = 0, line = 0;
};

struct LineStyle {
  uint16_t width = 0;  // twips
  Rgba color;
};

struct ShapeCharacter {
  TwipsRect bounds;
  std::vector<Rgba> fills;  // gradients keep their first colour, bitmap fills are grey
  std::vector<LineStyle> lines;
  std::vector<ShapeEdge> edges;
};

struct EditTextCharacter {
  TwipsRect bounds;
  bool word_wrap = false, multiline = false, password = false, read_only = false;
  bool border = false, html = false, auto_size = false, no_select = false;
  uint16_t font_id = 0;
  uint16_t font_height = 240;  // twips
  Rgba color{0, 0, 0, 255};
  uint16_t max_length = 0;
  uint8_t align = 0;  // 0 left, 1 right, 2 centre, 3 justify
  std::string variable;
  std::string initial_text;
};

struct SoundCharacter {
  uint8_t format = 0;  // 0 and 3 (uncompressed PCM) play; others are kept but silent
  uint32_t rate = 5512;
  bool sixteen_bit = false;
  bool stereo = false;
  uint32_t sample_count = 0;
  std::vector<uint8_t> data;
  bool Playable() const { return format == 0 || format == 3; }
};

using Character = std::variant<ShapeCharacter, EditTextCharacter, SoundCharacter>;

struct PlaceTag {
  uint16_t depth = 0;
  bool move = false;
  std::optional<uint16_t> character;
  std::optional<Matrix> matrix;
  std::optional<ColorTransform> color;
  std::optional<std::string> name;
};

struct RemoveTag {
  uint16_t depth = 0;
};

struct ActionTag {
  std::vector<uint8_t> code;
};

struct StartSoundTag {
  uint16_t sound = 0;
  bool stop = false;
  bool no_multiple = false;
  uint16_t loops = 1;
};

struct BackgroundTag {
  Rgba color;
};

using ControlTag = std::variant<PlaceTag, RemoveTag, ActionTag, StartSoundTag, BackgroundTag>;

struct Frame {
  std::string label;
  std::vector<ControlTag> tags;
};

struct Movie {
  char signature = 'F';  // 'F' plain, 'C' compressed
  uint8_t version = 0;
  uint32_t file_length = 0;
  TwipsRect frame_rect;
  uint16_t frame_rate = 0;  // 8.8 fixed point
  uint16_t header_frame_count = 0;
  std::vector<Frame> frames;  // complete frames only (ended by ShowFrame)
  std::map<uint16_t, Character> dictionary;
  // What was wrong with the file and skipped, in file order.
  std::vector<std::string> problems;

  // Frames per second; a rate of 0 plays at 12.
  double FramesPerSecond() const;
  // Strings in version 6 and later movies are UTF-8, before that the system code page.
  bool Utf8() const { return version >= 6; }
};

}  // namespace runvex::standin
