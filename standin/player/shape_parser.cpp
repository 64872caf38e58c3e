// DefineShape, DefineShape2 and DefineShape3: style lists and edge records.
#include <cstdint>

#include "standin/player/tag_parsers.h"

namespace runvex::standin {
namespace {

Rgba ReadColor(BitReader& r, int version) { return version >= 3 ? ReadRgba(r) : ReadRgb(r); }

uint32_t StyleCount(BitReader& r, int version) {
  // A count byte of 0xFF means that a 16-bit count follows, from version 2 on; in version 1, 255
  // is the count itself.
  uint32_t n = r.U8();
  if (n == 0xFF && version >= 2) n = r.U16();
  return n;
}

void ReadStyles(BitReader& r, int version, ShapeCharacter& shape) {
  const uint32_t fills = StyleCount(r, version);
  for (uint32_t i = 0; i < fills; ++i) {
    const uint8_t type = r.U8();
    if (type == 0x00) {
      shape.fills.push_back(ReadColor(r, version));
    } else if (type == 0x10 || type == 0x12 || type == 0x13) {
      ReadMatrix(r);
      // Only the low 4 bits give the gradient's colour count, so at most 15 entries are read. The
      // gradient is filled with its first colour, or with grey when the count is 0.
      const uint32_t count = r.U8() & 0x0F;
      Rgba first{128, 128, 128, 255};
      for (uint32_t g = 0; g < count; ++g) {
        r.U8();  // ratio
        const Rgba c = ReadColor(r, version);
        if (g == 0) first = c;
      }
      if (type == 0x13) r.U16();  // focal point
      shape.fills.push_back(first);
    } else if (type >= 0x40 && type <= 0x43) {
      r.U16();  // bitmap id
      ReadMatrix(r);
      // Bitmap fills are drawn in opaque grey.
      shape.fills.push_back({128, 128, 128, 255});
    } else {
      // The length of an unknown style is not known, so the rest of the record cannot be read and
      // the whole shape is refused.
      throw MalformedMovie("unknown fill style type " + std::to_string(type));
    }
  }
  const uint32_t lines = StyleCount(r, version);
  for (uint32_t i = 0; i < lines; ++i) {
    LineStyle l;
    l.width = r.U16();
    l.color = ReadColor(r, version);
    shape.lines.push_back(l);
  }
}

// A style number of a shape record, relative to the current style lists.
// Coordinates saturate instead of wrapping: a hostile shape can add up deltas without end.
int32_t Sat(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// A nonzero value is 1-based within the newest style lists, and base is the list size before they
// were appended. For example, with 3 old fills and 2 new ones, value 2 gives 5, while 3 gives 6 >
// 5 and throws.
uint32_t StyleIndex(uint32_t value, size_t base, size_t size) {
  if (value == 0) return 0;
  const size_t index = base + value;
  if (index > size) throw MalformedMovie("shape record names a style that does not exist");
  return static_cast<uint32_t>(index);
}

}  // namespace

ShapeCharacter ReadShape(BitReader& r, int version) {
  ShapeCharacter shape;
  shape.bounds = ReadRect(r);
  ReadStyles(r, version, shape);
  size_t fill_base = 0, line_base = 0;
  // These are the bit widths of the style numbers in change records; they are replaced whenever
  // new style lists appear.
  int fill_bits = static_cast<int>(r.UB(4));
  int line_bits = static_cast<int>(r.UB(4));
  int32_t x = 0, y = 0;
  uint32_t fill0 = 0, fill1 = 0, line = 0;
  auto add_edge = [&](bool curved, int32_t cx, int32_t cy, int32_t x1, int32_t y1) {
    ShapeEdge e;
    e.x0 = x;
    e.y0 = y;
    e.curved = curved;
    e.cx = cx;
    e.cy = cy;
    e.x1 = x1;
    e.y1 = y1;
    e.fill0 = fill0;
    e.fill1 = fill1;
    e.line = line;
    // An edge with no fill and no line only moves the pen.
    if (fill0 || fill1 || line) shape.edges.push_back(e);
    x = x1;
    y = y1;
  };
  for (;;) {
    // A leading 0 bit marks a style change or the end record, and 1 marks an edge, which is
    // straight when the next bit is set.
    if (r.UB(1) == 0) {
      const uint32_t flags = r.UB(5);
      if (flags == 0) break;
      if (flags & 0x01) {
        const int n = static_cast<int>(r.UB(5));
        x = r.SB(n);
        y = r.SB(n);
      }
      if (flags & 0x02) fill0 = StyleIndex(r.UB(fill_bits), fill_base, shape.fills.size());
      if (flags & 0x04) fill1 = StyleIndex(r.UB(fill_bits), fill_base, shape.fills.size());
      if (flags & 0x08) line = StyleIndex(r.UB(line_bits), line_base, shape.lines.size());
      if (flags & 0x10) {
        // The bases are taken before reading so that later style numbers refer to the new lists,
        // and all current styles reset to none.
        fill_base = shape.fills.size();
        line_base = shape.lines.size();
        ReadStyles(r, version, shape);
        fill_bits = static_cast<int>(r.UB(4));
        line_bits = static_cast<int>(r.UB(4));
        fill0 = fill1 = line = 0;
      }
    } else if (r.UB(1)) {
      // Deltas use 2 to 17 bits. A general line carries both deltas; otherwise one bit chooses
      // between vertical and horizontal.
      const int n = static_cast<int>(r.UB(4)) + 2;
      int32_t dx = 0, dy = 0;
      if (r.UB(1)) {
        dx = r.SB(n);
        dy = r.SB(n);
      } else if (r.UB(1)) {
        dy = r.SB(n);
      } else {
        dx = r.SB(n);
      }
      add_edge(false, 0, 0, Sat(int64_t{x} + dx), Sat(int64_t{y} + dy));
    } else {
      const int n = static_cast<int>(r.UB(4)) + 2;
      const int32_t cdx = r.SB(n), cdy = r.SB(n), adx = r.SB(n), ady = r.SB(n);
      // The anchor is relative to the control point, not to the start, and both sums saturate at
      // the int32 limits.
      const int32_t cx = Sat(int64_t{x} + cdx), cy = Sat(int64_t{y} + cdy);
      add_edge(true, cx, cy, Sat(int64_t{cx} + adx), Sat(int64_t{cy} + ady));
    }
  }
  return shape;
}

}  // namespace runvex::standin
