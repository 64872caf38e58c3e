/*
 * Turns the lines of a shape block into the body of a DefineShape, DefineShape2 or DefineShape3
 * tag. ShapeAssembler::Line collects fill styles, line styles and paths one line at a time,
 * converting pixels to twips at once. Finish then writes the id, bounds, style arrays, the style
 * index widths and, per path, a style-change record and its edges. A path's style indices are
 * checked against the styles declared so far, so style lines must come before the paths that use
 * them. BuildShape feeds every body line in order and calls Finish once.
 */
#include "swfmake/shape_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>

#include "swfmake/line_args.h"
#include "swfmake/swf_error.h"
#include "swfmake/swf_writer.h"

namespace runvex::swf {
namespace {

// Coordinates are held in twips, 20 per pixel, after Twips has range-checked them.
struct Point {
  int32_t x = 0, y = 0;  // twips
};

struct LineStyle {
  uint32_t width = 0;  // twips
  Rgba color;
};

// One edge of a path, ending at `to`. `control` is read only when `curve` is set. `line` is
// nonzero only for curveto, so a bad curve can name its own description line.
struct Segment {
  bool curve = false;
  Point control;
  Point to;
  int line = 0;  // description line, for errors
};

// Style indices count from 1 into the shape's fill and line lists; 0 means no style.
struct Path {
  Point start;
  uint32_t fill0 = 0, fill1 = 0, line = 0;
  std::vector<Segment> segments;
};

// Edges hold signed deltas of at most 17 bits.
constexpr int64_t kMaxEdgeDelta = 65535;

class ShapeAssembler {
 public:
  ShapeAssembler(uint16_t id, uint16_t shape_tag) : id_(id), tag_(shape_tag) {}

  // Dispatches on the first token, compared case-insensitively. A quoted or key=value first token
  // is never taken as a command.
  void Line(const DescriptionLine& line) {
    LineArgs args(line);
    const std::string& word = line.tokens[0].text;
    if (line.tokens[0].quoted || line.tokens[0].has_key) args.Fail("expected a shape command");
    if (EqualsIgnoreCase(word, "fill")) {
      fills_.push_back(Color(args.ColorAt(0, "fill colour"), args));
    } else if (EqualsIgnoreCase(word, "line")) {
      const double width = args.NumberAt(0, "line width");
      // Width is stored as a 16-bit twip count, so 3276.75 pixels (65535 twips) is the limit. For
      // example, 1.5 pixels becomes 30 twips.
      if (width < 0 || width * 20 > 65535) args.Fail("line width must be from 0 to 3276.75 pixels");
      lines_.push_back(LineStyle{static_cast<uint32_t>(std::lround(width * 20)),
                                 Color(args.ColorAt(1, "line colour"), args)});
    } else if (EqualsIgnoreCase(word, "rect")) {
      Point p = PointAt(args, 0);
      int32_t w = Twips(args.NumberAt(2, "width"), args), h = Twips(args.NumberAt(3, "height"), args);
      // A negative size extends left or up; the outline stays clockwise.
      if (w < 0) p.x += w, w = -w;
      // Example: rect 10 10 -4 5 moves x from 200 to 120 twips and makes w 80, giving the same
      // outline as rect 6 10 4 5.
      if (h < 0) p.y += h, h = -h;
      Path path = NewPath(args, p);
      // Clockwise on screen, so the inside lies to the right of each edge (fill=).
      path.segments.push_back({false, {}, {p.x + w, p.y}});
      path.segments.push_back({false, {}, {p.x + w, p.y + h}});
      path.segments.push_back({false, {}, {p.x, p.y + h}});
      path.segments.push_back({false, {}, p});
      paths_.push_back(path);
    } else if (EqualsIgnoreCase(word, "polygon")) {
      // Arguments are x y pairs. The first pair starts the path, each further pair adds an edge,
      // and a closing edge back to the first point is always appended.
      if (args.Count() < 4 || args.Count() % 2 != 0) args.Fail("polygon needs at least two x y pairs");
      const Point first = PointAt(args, 0);
      Path path = NewPath(args, first);
      for (size_t i = 2; i < args.Count(); i += 2) path.segments.push_back({false, {}, PointAt(args, i)});
      path.segments.push_back({false, {}, first});
      paths_.push_back(path);
    } else if (EqualsIgnoreCase(word, "circle")) {
      const double cx = args.NumberAt(0, "centre x"), cy = args.NumberAt(1, "centre y");
      const double r = args.NumberAt(2, "radius");
      if (r <= 0 || r > kMaxPixels) args.Fail("radius must be above 0 and at most 100000");
      auto at = [&](double angle, double radius) {
        return Point{Twips(cx + radius * std::cos(angle), args), Twips(cy + radius * std::sin(angle), args)};
      };
      // The circle is drawn as eight quadratic curves of 45 degrees each, starting at angle 0, to
      // the right of the centre.
      Path path = NewPath(args, at(0, r));
      constexpr double step = std::numbers::pi / 4;
      for (int k = 0; k < 8; ++k) {
        const double mid = (k + 0.5) * step;
        // Each control point lies on the middle angle at r / cos(22.5°), where the tangents at the
        // two end points meet. For r = 10 that is about 10.82 pixels out.
        path.segments.push_back({true, at(mid, r / std::cos(step / 2)), at((k + 1) * step, r)});
      }
      paths_.push_back(path);
    } else if (EqualsIgnoreCase(word, "moveto")) {
      // Starts a new free path. Later lineto, curveto and close append to whichever path is last,
      // including one made by rect, polygon or circle.
      paths_.push_back(NewPath(args, PointAt(args, 0)));
    } else if (EqualsIgnoreCase(word, "lineto")) {
      CurrentPath(args).segments.push_back({false, {}, PointAt(args, 0)});
    } else if (EqualsIgnoreCase(word, "curveto")) {
      const Point control = PointAt(args, 0);
      CurrentPath(args).segments.push_back({true, control, PointAt(args, 2), args.Line()});
    } else if (EqualsIgnoreCase(word, "close")) {
      Path& path = CurrentPath(args);
      // close adds a straight edge back to the path's start. WritePath drops it when the pen is
      // already there.
      path.segments.push_back({false, {}, path.start});
    } else {
      args.Fail("unknown shape command '" + word + "'");
    }
    args.Finish();
  }

  // Writes the body in SWF order: id, bounds, style arrays, then the 4-bit fill and line index
  // widths, then the records. With 3 fills, UnsignedBits(3) is 2, so each fill index takes 2 bits.
  std::vector<uint8_t> Finish(int header_line) {
    SwfWriter w;
    w.U16(id_);
    WriteBounds(w);
    WriteStyles(w, header_line);
    const int fill_bits = UnsignedBits(fills_.size());
    const int line_bits = UnsignedBits(lines_.size());
    if (fill_bits > 15 || line_bits > 15) throw SwfError(header_line, "too many styles in one shape");
    w.UB(4, static_cast<uint32_t>(fill_bits));
    w.UB(4, static_cast<uint32_t>(line_bits));
    for (const Path& path : paths_) WritePath(w, path, fill_bits, line_bits);
    // The end record is a non-edge record with all five flags clear, which is six zero bits. Take
    // then pads the last byte.
    w.UB(6, 0);  // end of shape
    return w.Take();
  }

 private:
  Rgba Color(Rgba color, const LineArgs& args) const {
    // Only DefineShape3 writes an alpha byte, so an alpha colour in an earlier shape tag is
    // refused rather than dropped.
    if (color.has_alpha && tag_ != tag::kDefineShape3) args.Fail("colours with alpha need DefineShape3");
    return color;
  }

  static int32_t Twips(double pixels, const LineArgs& args) {
    // The 100000-pixel limit keeps twips within 2,000,000, so sums and differences stay far inside
    // int32 and int64.
    if (std::fabs(pixels) > kMaxPixels) args.Fail("coordinate out of range (at most 100000 pixels)");
    return static_cast<int32_t>(std::lround(pixels * 20));
  }

  static Point PointAt(LineArgs& args, size_t index) {
    const double x = args.NumberAt(index, "x"), y = args.NumberAt(index + 1, "y");
    return Point{Twips(x, args), Twips(y, args)};
  }

  Path NewPath(LineArgs& args, Point start) {
    Path path;
    path.start = start;
    // Reads an optional key such as fill=2 and checks it against the number of styles declared so
    // far.
    auto style = [&](std::string_view key, size_t count, uint32_t fallback) {
      const auto value = args.KeyInteger(key, 0, 65535);
      if (!value) return fallback;
      if (static_cast<size_t>(*value) > count)
        args.Fail(std::string(key) + "=" + std::to_string(*value) + " but the shape declares " +
                  std::to_string(count) + (key == "line" ? " line" : " fill") + " style(s)");
      return static_cast<uint32_t>(*value);
    };
    // Without a key, a path uses the first declared fill on its right side (fill1) and no fill on
    // its left side.
    path.fill1 = style("fill", fills_.size(), fills_.empty() ? 0 : 1);
    path.fill0 = style("fill0", fills_.size(), 0);
    path.line = style("line", lines_.size(), lines_.empty() ? 0 : 1);
    // path_lines_ runs parallel to paths_, because each NewPath result is pushed right after the
    // call. WritePath looks up a path's line by its index.
    path_lines_.push_back(args.Line());
    return path;
  }

  Path& CurrentPath(const LineArgs& args) {
    if (paths_.empty()) args.Fail("lineto, curveto and close need a moveto first");
    return paths_.back();
  }

  void WriteBounds(SwfWriter& w) const {
    if (paths_.empty()) {
      w.Rect(0, 0, 0, 0);
      return;
    }
    int32_t xmin = std::numeric_limits<int32_t>::max(), ymin = xmin;
    int32_t xmax = std::numeric_limits<int32_t>::min(), ymax = xmax;
    uint32_t half_stroke = 0;
    auto add = [&](Point p) {
      xmin = std::min(xmin, p.x);
      xmax = std::max(xmax, p.x);
      ymin = std::min(ymin, p.y);
      ymax = std::max(ymax, p.y);
    };
    for (const Path& path : paths_) {
      add(path.start);
      for (const Segment& s : path.segments) {
        // Curve control points are included. A quadratic curve lies inside the triangle of its
        // points, so the box may be larger than needed but never too small.
        if (s.curve) add(s.control);
        add(s.to);
      }
      // The box grows by half the widest stroke used, rounded up: a 25-twip line adds 13 twips on
      // every side.
      if (path.line) half_stroke = std::max(half_stroke, (lines_[path.line - 1].width + 1) / 2);
    }
    const int32_t h = static_cast<int32_t>(half_stroke);
    w.Rect(xmin - h, xmax + h, ymin - h, ymax + h);
  }

  void WriteColor(SwfWriter& w, const Rgba& c) const {
    w.U8(c.r);
    w.U8(c.g);
    w.U8(c.b);
    if (tag_ == tag::kDefineShape3) w.U8(c.a);
  }

  void WriteCount(SwfWriter& w, size_t count, int header_line) const {
    // Counts up to 254 fit in one byte. 255 or more are written as 0xFF followed by a 16-bit
    // count, which plain DefineShape cannot hold.
    if (count < 0xFF) {
      w.U8(static_cast<uint32_t>(count));
    } else if (tag_ == tag::kDefineShape) {
      throw SwfError(header_line, "DefineShape holds at most 254 styles of a kind");
    } else {
      w.U8(0xFF);
      w.U16(static_cast<uint32_t>(count));
    }
  }

  void WriteStyles(SwfWriter& w, int header_line) const {
    WriteCount(w, fills_.size(), header_line);
    for (const Rgba& c : fills_) {
      w.U8(0x00);  // solid fill
      WriteColor(w, c);
    }
    WriteCount(w, lines_.size(), header_line);
    for (const LineStyle& l : lines_) {
      w.U16(l.width);
      WriteColor(w, l.color);
    }
  }

  static void WriteStraight(SwfWriter& w, int32_t dx, int32_t dy) {
    // The NumBits field stores bits - 2, so the width is at least 2.
    const int bits = std::max({2, SignedBits(dx), SignedBits(dy)});
    w.UB(1, 1);  // edge
    w.UB(1, 1);  // straight
    w.UB(4, static_cast<uint32_t>(bits - 2));
    // A purely horizontal or vertical edge stores only its non-zero delta, with a flag telling
    // which axis it runs along.
    if (dx != 0 && dy != 0) {
      w.UB(1, 1);  // general line
      w.SB(bits, dx);
      w.SB(bits, dy);
    } else {
      w.UB(1, 0);
      w.UB(1, dx == 0 ? 1 : 0);  // vertical
      w.SB(bits, dx == 0 ? dy : dx);
    }
  }

  void WritePath(SwfWriter& w, const Path& path, int fill_bits, int line_bits) {
    // The path's index in paths_ is taken from its address, so `path` must be an element of
    // paths_.
    const int line = path_lines_[static_cast<size_t>(&path - paths_.data())];
    // Style change: new line, fill1 and fill0 styles and an absolute move.
    w.UB(1, 0);
    w.UB(1, 0);  // no new styles
    w.UB(1, 1);
    w.UB(1, 1);
    w.UB(1, 1);
    w.UB(1, 1);
    // Move coordinates are absolute. The 5-bit width field allows up to 31 bits, more than the 22
    // bits a 2,000,000-twip value needs.
    const int move_bits = std::max(SignedBits(path.start.x), SignedBits(path.start.y));
    w.UB(5, static_cast<uint32_t>(move_bits));
    w.SB(move_bits, path.start.x);
    w.SB(move_bits, path.start.y);
    // The fields follow the flag order: fill0, fill1, line, each as wide as the index widths
    // chosen in Finish.
    w.UB(fill_bits, path.fill0);
    w.UB(fill_bits, path.fill1);
    w.UB(line_bits, path.line);
    Point at = path.start;
    for (const Segment& s : path.segments) {
      if (!s.curve) {
        int64_t dx = int64_t{s.to.x} - at.x, dy = int64_t{s.to.y} - at.y;
        // Zero-length straight edges, such as a close at the start point, are skipped.
        if (dx == 0 && dy == 0) continue;
        // A long line becomes several edges of the same direction.
        const int64_t pieces = std::max<int64_t>(1, (std::max(std::llabs(dx), std::llabs(dy)) + kMaxEdgeDelta - 1) /
                                                         kMaxEdgeDelta);
        // pieces is ceil(max(|dx|,|dy|) / 65535), so dx = 200000 gives 4 edges of 50000 twips.
        // Each point is computed from the segment start, so rounding never builds up and the last
        // piece lands exactly on `to`.
        Point from = at;
        for (int64_t k = 1; k <= pieces; ++k) {
          const Point p{static_cast<int32_t>(from.x + dx * k / pieces), static_cast<int32_t>(from.y + dy * k / pieces)};
          WriteStraight(w, p.x - at.x, p.y - at.y);
          at = p;
        }
        continue;
      }
      // Curve deltas: the control point relative to the current point, then the end point relative
      // to the control point.
      const int64_t d[4] = {int64_t{s.control.x} - at.x, int64_t{s.control.y} - at.y,
                            int64_t{s.to.x} - s.control.x, int64_t{s.to.y} - s.control.y};
      int bits = 2;
      for (int64_t v : d) {
        // Curves are never split, so any delta beyond 65535 twips fails, naming the curveto line
        // or else the path's line.
        if (std::llabs(v) > kMaxEdgeDelta)
          throw SwfError(s.line ? s.line : line, "a curve segment spans more than 3276 pixels; split it");
        bits = std::max(bits, SignedBits(v));
      }
      w.UB(1, 1);  // edge
      w.UB(1, 0);  // curved
      w.UB(4, static_cast<uint32_t>(bits - 2));
      for (int64_t v : d) w.SB(bits, static_cast<int32_t>(v));
      at = s.to;
    }
  }

  uint16_t id_;
  uint16_t tag_;
  std::vector<Rgba> fills_;
  std::vector<LineStyle> lines_;
  std::vector<Path> paths_;
  std::vector<int> path_lines_;  // description line of each path
};

}  // namespace

// Feeds the body lines in order, then builds the tag body. Any bad line throws before Finish runs.
std::vector<uint8_t> BuildShape(uint16_t id, uint16_t shape_tag, std::span<const DescriptionLine> body,
                                int header_line) {
  ShapeAssembler shape(id, shape_tag);
  for (const DescriptionLine& line : body) shape.Line(line);
  return shape.Finish(header_line);
}

}  // namespace runvex::swf
