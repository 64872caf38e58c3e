/*
 * Turns the player's display list into a RenderPlan of fill and text operations in target pixels,
 * and supports partial redraws and hit testing on top of it. BuildRenderPlan walks the display
 * list and looks each object's character up in the movie dictionary. It hands shapes to PlanShape
 * and edit texts to PlanText, and both map twips through a Placement, which applies the object's
 * matrix and then the view. Footprints reduces each operation to a box and an FNV-1a digest, and
 * ChangedArea compares two such lists index by index. ObjectAt uses the same mapping to find the
 * last object in display-list order whose box holds a point.
 */
#include "standin/player/render_plan.h"

#include <algorithm>
#include <cmath>

namespace runvex::standin {
namespace {

// The object's matrix followed by the view.
struct Placement {
  Matrix m;
  ViewTransform v;
  PointD Map(double x, double y) const {
    const double sx = m.a * x + m.c * y + m.tx;
    const double sy = m.b * x + m.d * y + m.ty;
    return {v.X(sx), v.Y(sy)};
  }
  // This is the square root of the absolute determinant of the matrix times the view scales, the
  // average growth of lengths; for example, a = d = 2 with view scales 0.5 gives sqrt(4 * 0.25) =
  // 1.
  double Scale() const { return std::sqrt(std::fabs((m.a * m.d - m.b * m.c) * v.sx * v.sy)); }
};

Rgba Colored(Rgba c, const DisplayObject& o) { return o.color ? o.color->Apply(c) : c; }

// Quadratic curves become up to 64 straight pieces, about one per 3 pixels.
void Flatten(const PointD& p0, const PointD& c, const PointD& p1, std::vector<PointD>& out) {
  const double len = std::hypot(c.x - p0.x, c.y - p0.y) + std::hypot(p1.x - c.x, p1.y - c.y);
  // The control polygon's length bounds the curve's length, so 30 pixels gives n = 10 pieces.
  // Points are produced for t = 1/n up to 1, which leaves the start point to the caller.
  const int n = std::isfinite(len) ? std::clamp(static_cast<int>(len / 3), 1, 64) : 1;
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n, u = 1 - t;
    out.push_back({u * u * p0.x + 2 * u * t * c.x + t * t * p1.x, u * u * p0.y + 2 * u * t * c.y + t * t * p1.y});
  }
}

// The points of one edge after its start, in pixels.
std::vector<PointD> EdgePoints(const ShapeEdge& e, const Placement& p) {
  // A straight edge yields only its mapped end point.
  std::vector<PointD> pts;
  if (e.curved) Flatten(p.Map(e.x0, e.y0), p.Map(e.cx, e.cy), p.Map(e.x1, e.y1), pts);
  else pts.push_back(p.Map(e.x1, e.y1));
  return pts;
}

void AddStroke(const PointD& a, const PointD& b, double width, std::vector<Segment>& out) {
  const double len = std::hypot(b.x - a.x, b.y - a.y);
  double nx = 0, ny = width / 2;
  if (len > 0) {
    nx = -(b.y - a.y) / len * width / 2;
    ny = (b.x - a.x) / len * width / 2;
  }
  // The segment is extended by half the width at each end so joints close.
  double ex = 0, ey = 0;
  if (len > 0) {
    ex = (b.x - a.x) / len * width / 2;
    ey = (b.y - a.y) / len * width / 2;
  }
  // The corners run from a to b on one side and back on the other, forming a closed quad. For
  // example, a = (0,0), b = (10,0) and width 2 give (-1,1), (11,1), (11,-1), (-1,-1).
  const PointD q[4] = {{a.x - ex + nx, a.y - ey + ny},
                       {b.x + ex + nx, b.y + ey + ny},
                       {b.x + ex - nx, b.y + ey - ny},
                       {a.x - ex - nx, a.y - ey - ny}};
  for (int i = 0; i < 4; ++i) out.push_back({q[i].x, q[i].y, q[(i + 1) % 4].x, q[(i + 1) % 4].y});
}

void PlanShape(const ShapeCharacter& shape, const DisplayObject& o, const Placement& p, RenderPlan& plan) {
  // Fills: per style, its edges with the style on the right kept as they
  // are and those with it on the left reversed, filled by non-zero winding.
  std::vector<FillOp> fills(shape.fills.size() + 1);
  // Lines: runs of connected edges of one style become polylines.
  struct LineRun {
    std::vector<std::vector<PointD>> polylines;
    bool open = false;
    // This is where the style's last edge ended, in twips, to be compared with the start of the
    // next edge.
    int32_t x = 0, y = 0;
  };
  std::vector<LineRun> lines(shape.lines.size() + 1);
  for (const ShapeEdge& e : shape.edges) {
    const PointD start = p.Map(e.x0, e.y0);
    const std::vector<PointD> pts = EdgePoints(e, p);
    // An edge with the same style on both sides would add and then cancel winding, so it is left
    // out.
    if (e.fill0 != e.fill1) {
      PointD prev = start;
      for (const PointD& q : pts) {
        // Each flattened piece goes into both bordering styles, reversed for fill0, so each region
        // gets its own consistently wound outline.
        if (e.fill1) fills[e.fill1].edges.push_back({prev.x, prev.y, q.x, q.y});
        if (e.fill0) fills[e.fill0].edges.push_back({q.x, q.y, prev.x, prev.y});
        prev = q;
      }
    }
    if (e.line) {
      LineRun& run = lines[e.line];
      // A new polyline starts when the run is not open yet or the edge does not begin where this
      // style's last edge ended. The comparison uses twips, before mapping.
      if (!run.open || e.x0 != run.x || e.y0 != run.y) {
        run.polylines.push_back({start});
        run.open = true;
      }
      run.polylines.back().insert(run.polylines.back().end(), pts.begin(), pts.end());
      run.x = e.x1;
      run.y = e.y1;
    }
  }
  for (size_t k = 1; k < fills.size(); ++k) {
    if (fills[k].edges.empty()) continue;
    // shape.fills is 0-based while k counts from 1; a style that received no edges produces no
    // operation.
    fills[k].color = Colored(shape.fills[k - 1], o);
    plan.ops.emplace_back(std::move(fills[k]));
  }
  // Lines are stroked as outlines, so that they are anti-aliased and blend
  // like fills; thinner than a pixel they are drawn one pixel wide.
  const double scale = p.Scale();
  for (size_t k = 1; k < lines.size(); ++k) {
    if (lines[k].polylines.empty()) continue;
    FillOp stroke;
    stroke.color = Colored(shape.lines[k - 1].color, o);
    // The width is multiplied by the placement scale; for example, 40 at scale 0.05 gives 2, and
    // anything below 1 is raised to 1.
    const double width = std::max(shape.lines[k - 1].width * scale, 1.0);
    for (const auto& line : lines[k].polylines)
      for (size_t i = 1; i < line.size(); ++i) AddStroke(line[i - 1], line[i], width, stroke.edges);
    plan.ops.emplace_back(std::move(stroke));
  }
}

size_t CountCharacters(const std::string& s, bool utf8) {
  // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts code
  // points; for example, a two-byte "é" counts as one.
  if (!utf8) return s.size();
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

PixelRect BoundsOf(const TwipsRect& r, const Placement& p) {
  const PointD c[4] = {p.Map(r.xmin, r.ymin), p.Map(r.xmax, r.ymin), p.Map(r.xmin, r.ymax), p.Map(r.xmax, r.ymax)};
  double x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const PointD& q : c) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  // Rounding and clamping to ±1e8 keep the cast to int defined for huge or infinite coordinates.
  auto clampi = [](double v) { return static_cast<int>(std::clamp(std::round(v), -1e8, 1e8)); };
  return {clampi(x0), clampi(y0), clampi(x1), clampi(y1)};
}

void PlanText(const Player& player, const EditTextCharacter& text, const DisplayObject& o, const Placement& p,
              RenderPlan& plan) {
  TextOp op;
  op.box = BoundsOf(text.bounds, p);
  op.utf8 = player.version() >= 6;
  // The height is capped at 1000 pixels before rounding and is kept at least 1.
  op.height_px = std::max(1, static_cast<int>(std::lround(std::min(text.font_height * p.Scale(), 1000.0))));
  op.color = Colored(text.color, o);
  op.border = text.border;
  op.align = text.align;
  std::string value = player.EditTextValue(text);
  if (text.html) value = StripHtml(value);
  // Masking after HTML stripping gives one '*' per visible character, not per tag or entity byte.
  if (text.password) value.assign(CountCharacters(value, op.utf8), '*');
  // Lines break at CR, LF or CR LF; a single-line field shows the first line.
  size_t start = 0;
  // Looping while start <= size makes a trailing break give a final empty line; for example,
  // "a\r\nb\n" gives "a", "b" and "". An empty value still gives one empty line.
  while (start <= value.size()) {
    size_t end = value.find_first_of("\r\n", start);
    if (end == std::string::npos) end = value.size();
    op.lines.push_back(value.substr(start, end - start));
    if (end < value.size() && value[end] == '\r' && end + 1 < value.size() && value[end + 1] == '\n') ++end;
    start = end + 1;
    if (!text.multiline) break;
  }
  plan.ops.emplace_back(std::move(op));
}

}  // namespace

std::string StripHtml(const std::string& html) {
  std::string out;
  for (size_t i = 0; i < html.size();) {
    if (html[i] == '<') {
      const size_t close = html.find('>', i);
      // An unclosed '<' ends the output, and the rest of the text is dropped.
      if (close == std::string::npos) break;
      std::string tag = html.substr(i + 1, close - i - 1);
      for (char& c : tag)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      // Tags are matched lowercased and whole, so a tag with attributes, such as "<br clear=all>",
      // gives no break.
      if (tag == "br" || tag == "br/" || tag == "br /" || tag == "/p") out += '\n';
      i = close + 1;
    } else if (html[i] == '&') {
      static const std::pair<const char*, char> kEntities[] = {
          {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
      bool done = false;
      for (const auto& [name, c] : kEntities) {
        const size_t n = std::char_traits<char>::length(name);
        if (html.compare(i, n, name) == 0) {
          out += c;
          i += n;
          done = true;
          break;
        }
      }
      // An entity not in the table, such as "&nbsp;", stays as written, one character at a time.
      if (!done) out += html[i++];
    } else {
      out += html[i++];
    }
  }
  // One trailing break, as left by a final </p>, is removed.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

RenderPlan BuildRenderPlan(const Player& player, const ViewTransform& view) {
  RenderPlan plan;
  const Movie* movie = player.movie();
  if (!movie) return plan;
  // The display list's own order is the drawing order. Objects whose character is missing or is
  // neither a shape nor an edit text draw nothing.
  for (const auto& [depth, o] : player.display_list()) {
    auto it = movie->dictionary.find(o.character);
    if (it == movie->dictionary.end()) continue;
    const Placement p{o.matrix, view};
    if (const auto* shape = std::get_if<ShapeCharacter>(&it->second)) PlanShape(*shape, o, p, plan);
    else if (const auto* text = std::get_if<EditTextCharacter>(&it->second)) PlanText(player, *text, o, p, plan);
  }
  return plan;
}

namespace {

// FNV-1a over the bytes of the values given.
class Digest {
 public:
  template <typename T>
  Digest& Add(const T& value) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    // The object's raw bytes are hashed, so 0.0 and -0.0 give different digests.
    for (size_t i = 0; i < sizeof value; ++i) value_ = (value_ ^ bytes[i]) * 0x100000001B3ull;
    return *this;
  }
  Digest& Add(const std::string& text) {
    // The length goes first so that lines split differently, such as "ab","c" and "a","bc", hash
    // apart.
    Add(text.size());
    for (char c : text) Add(c);
    return *this;
  }
  uint64_t value() const { return value_; }

 private:
  uint64_t value_ = 0xCBF29CE484222325ull;
};

// A box that always contains [lo, hi], whatever the rounding, clamped to
// the int range.
int Below(double v) { return static_cast<int>(std::clamp(std::floor(v) - 1, -1e9, 1e9)); }
int Above(double v) { return static_cast<int>(std::clamp(std::ceil(v) + 1, -1e9, 1e9)); }

OpFootprint FootprintOf(const FillOp& fill) {
  Digest d;
  // The leading 1 here and 2 for text keep a fill and a text from ever sharing a digest by
  // accident.
  d.Add(1).Add(fill.color.r).Add(fill.color.g).Add(fill.color.b).Add(fill.color.a);
  if (fill.edges.empty()) return {{}, d.value()};
  double x0 = fill.edges[0].x0, y0 = fill.edges[0].y0, x1 = x0, y1 = y0;
  for (const Segment& e : fill.edges) {
    d.Add(e.x0).Add(e.y0).Add(e.x1).Add(e.y1);
    x0 = std::min({x0, e.x0, e.x1});
    x1 = std::max({x1, e.x0, e.x1});
    y0 = std::min({y0, e.y0, e.y1});
    y1 = std::max({y1, e.y0, e.y1});
  }
  // A non-finite coordinate gives no box, only the digest; the rasterizer skips such segments
  // anyway.
  if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return {{}, d.value()};
  // The box reaches one pixel past floor and ceil; for example, x from 3.2 to 7.5 gives left 2 and
  // right 9.
  return {{Below(x0), Below(y0), Above(x1), Above(y1)}, d.value()};
}

OpFootprint FootprintOf(const TextOp& text) {
  Digest d;
  d.Add(2).Add(text.box.left).Add(text.box.top).Add(text.box.right).Add(text.box.bottom);
  d.Add(text.utf8).Add(text.height_px).Add(text.border).Add(text.align);
  d.Add(text.color.r).Add(text.color.g).Add(text.color.b).Add(text.color.a);
  for (const std::string& line : text.lines) d.Add(line);
  // GDI text may reach a little past its box.
  const PixelRect& b = text.box;
  return {{b.left - 2, b.top - 2, b.right + 2, b.bottom + 2}, d.value()};
}

PixelRect Cover(const PixelRect& a, const PixelRect& b) {
  // An empty rectangle contributes nothing, so the first differing box starts the area.
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace

std::vector<OpFootprint> Footprints(const RenderPlan& plan) {
  std::vector<OpFootprint> out;
  out.reserve(plan.ops.size());
  for (const DrawOp& op : plan.ops) out.push_back(std::visit([](const auto& o) { return FootprintOf(o); }, op));
  return out;
}

PixelRect ChangedArea(const std::vector<OpFootprint>& before, const std::vector<OpFootprint>& after) {
  PixelRect area;
  // Comparison is by position, so an operation inserted at the front marks every later one as
  // changed. Entries past the end of the shorter list always count.
  for (size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
    const OpFootprint* b = i < before.size() ? &before[i] : nullptr;
    const OpFootprint* a = i < after.size() ? &after[i] : nullptr;
    if (a && b && *a == *b) continue;
    if (b) area = Cover(area, b->box);
    if (a) area = Cover(area, a->box);
  }
  return area;
}

const DisplayObject* ObjectAt(const Player& player, const ViewTransform& view, double x, double y) {
  const Movie* movie = player.movie();
  if (!movie) return nullptr;
  const DisplayObject* hit = nullptr;
  for (const auto& [depth, o] : player.display_list()) {
    auto it = movie->dictionary.find(o.character);
    if (it == movie->dictionary.end()) continue;
    const TwipsRect* bounds = nullptr;
    if (const auto* shape = std::get_if<ShapeCharacter>(&it->second)) bounds = &shape->bounds;
    else if (const auto* text = std::get_if<EditTextCharacter>(&it->second)) bounds = &text->bounds;
    // Only shapes and edit texts can be hit, and each box is tested half-open.
    if (!bounds) continue;
    const PixelRect box = BoundsOf(*bounds, Placement{o.matrix, view});
    if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) hit = &o;  // later depths are on top
  }
  return hit;
}

}  // namespace runvex::standin
