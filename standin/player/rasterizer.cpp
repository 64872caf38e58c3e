#include "standin/player/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace runvex::standin {
namespace {

struct Edge {
  double ytop, ybottom;  // ytop < ybottom
  double x_at_top, slope;  // x = x_at_top + (y - ytop) * slope
  int dir;
};

struct Crossing {
  double x;
  int dir;
};

void Blend(uint8_t* px, Rgba c) {
  if (c.a == 255) {
    px[0] = c.b;
    px[1] = c.g;
    px[2] = c.r;
    px[3] = 255;
    return;
  }
  const unsigned a = c.a, ia = 255 - a;
  px[0] = static_cast<uint8_t>((c.b * a + px[0] * ia + 127) / 255);
  px[1] = static_cast<uint8_t>((c.g * a + px[1] * ia + 127) / 255);
  px[2] = static_cast<uint8_t>((c.r * a + px[2] * ia + 127) / 255);
  px[3] = static_cast<uint8_t>((255 * a + px[3] * ia + 127) / 255);
}

}  // namespace

void FillPolygon(const Canvas& canvas, std::span<const Segment> segments, Rgba color, const PixelRect& clip_in,
                 double dx, double dy) {
  if (!canvas.top_row || color.a == 0) return;
  const PixelRect clip = Intersect(clip_in, {0, 0, canvas.width, canvas.height});
  if (clip.Empty()) return;

  std::vector<Edge> edges;
  edges.reserve(segments.size());
  for (const Segment& s : segments) {
    const double x0 = s.x0 + dx, y0 = s.y0 + dy, x1 = s.x1 + dx, y1 = s.y1 + dy;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) continue;
    if (y0 == y1) continue;
    Edge e;
    e.dir = y1 > y0 ? 1 : -1;
    e.ytop = std::min(y0, y1);
    e.ybottom = std::max(y0, y1);
    const double xt = y0 < y1 ? x0 : x1;
    const double xb = y0 < y1 ? x1 : x0;
    e.x_at_top = xt;
    e.slope = (xb - xt) / (e.ybottom - e.ytop);
    edges.push_back(e);
  }
  if (edges.empty()) return;
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.ytop < b.ytop; });

  std::vector<const Edge*> active;
  std::vector<Crossing> crossings;
  size_t next = 0;
  for (int y = clip.top; y < clip.bottom; ++y) {
    const double yc = y + 0.5;
    while (next < edges.size() && edges[next].ytop <= yc) active.push_back(&edges[next++]);
    active.erase(std::remove_if(active.begin(), active.end(), [&](const Edge* e) { return e->ybottom <= yc; }),
                 active.end());
    if (active.empty()) {
      if (next == edges.size()) break;
      continue;
    }
    crossings.clear();
    for (const Edge* e : active) crossings.push_back({e->x_at_top + (yc - e->ytop) * e->slope, e->dir});
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    uint8_t* row = canvas.top_row + static_cast<ptrdiff_t>(y) * canvas.stride;
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].dir;
      if (winding == 0) continue;
      // Pixels whose centre x + 0.5 lies in [a, b).
      const double a = std::clamp(crossings[i].x, clip.left - 1.0, clip.right + 1.0);
      const double b = std::clamp(crossings[i + 1].x, clip.left - 1.0, clip.right + 1.0);
      const int first = std::max(clip.left, static_cast<int>(std::ceil(a - 0.5)));
      const int last = std::min(clip.right, static_cast<int>(std::ceil(b - 0.5)));
      for (int x = first; x < last; ++x) Blend(row + static_cast<ptrdiff_t>(x) * 4, color);
    }
  }
}

}  // namespace runvex::standin
