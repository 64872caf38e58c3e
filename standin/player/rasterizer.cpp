#include "standin/player/rasterizer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace runvex::standin {
namespace {

struct Edge {
  double ytop, ybottom;    // ytop < ybottom
  double x_at_top, slope;  // x = x_at_top + (y - ytop) * slope
  int dir;
};

struct Crossing {
  double x;
  int dir;
};

// `c` over the pixel with the weight `a` (0..255, at most c.a).
void Blend(uint8_t* px, Rgba c, unsigned a) {
  if (a == 255) {
    px[0] = c.b;
    px[1] = c.g;
    px[2] = c.r;
    px[3] = 255;
    return;
  }
  const unsigned ia = 255 - a;
  px[0] = static_cast<uint8_t>((c.b * a + px[0] * ia + 127) / 255);
  px[1] = static_cast<uint8_t>((c.g * a + px[1] * ia + 127) / 255);
  px[2] = static_cast<uint8_t>((c.r * a + px[2] * ia + 127) / 255);
  px[3] = static_cast<uint8_t>((255 * a + px[3] * ia + 127) / 255);
}

// Coverage of one pixel row, gathered over its sample rows: `cover` holds
// the partly covered share of each cell and `delta` the start (+1) and end
// (-1) of runs of whole cells, summed from the left when the row is blended.
class RowCoverage {
 public:
  explicit RowCoverage(int width) : width_(width), cover_(width, 0.0f), delta_(width, 0) {}

  // The span [a, b) of one sample row, 0 <= a < b <= width.
  void Add(double a, double b) {
    const int ia = static_cast<int>(a), ib = static_cast<int>(b);
    if (ia == ib) {
      cover_[ia] += static_cast<float>(b - a);
    } else {
      cover_[ia] += static_cast<float>(ia + 1 - a);
      if (ia + 1 < width_) ++delta_[ia + 1];
      if (ib < width_) {
        --delta_[ib];
        cover_[ib] += static_cast<float>(b - ib);
      }
    }
    lo_ = std::min(lo_, ia);
    hi_ = std::max(hi_, std::min(ib, width_ - 1));
  }

  bool Empty() const { return lo_ > hi_; }

  // Blends `color` into `row` (the clip's first pixel at index 0) by the
  // coverage out of `samples` sample rows, and clears it for the next row.
  void BlendInto(uint8_t* row, Rgba color, int samples) {
    int run = 0;
    for (int x = lo_; x <= hi_; ++x) {
      run += delta_[x];
      const float c = static_cast<float>(run) + cover_[x];
      cover_[x] = 0;
      delta_[x] = 0;
      if (c <= 0) continue;
      const unsigned a =
          c >= static_cast<float>(samples) ? color.a : static_cast<unsigned>(std::lround(color.a * c / samples));
      if (a) Blend(row + static_cast<ptrdiff_t>(x) * 4, color, a);
    }
    lo_ = INT_MAX;
    hi_ = INT_MIN;
  }

 private:
  int width_;
  std::vector<float> cover_;
  std::vector<int> delta_;
  int lo_ = INT_MAX, hi_ = INT_MIN;
};

}  // namespace

void FillPolygon(const Canvas& canvas, std::span<const Segment> segments, Rgba color, const PixelRect& clip_in,
                 double dx, double dy, EdgeMode mode) {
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

  const bool smooth = mode == EdgeMode::kAntialiased;
  const int samples = smooth ? kSubRows : 1;
  const double left = clip.left, right = clip.right;
  // Crossings are held inside the clip's columns: one far outside (or not a
  // number, from an extreme slope) only tells on which side a span ends.
  auto limit = [&](double x) { return x > left ? std::min(x, right) : left; };
  RowCoverage coverage(clip.Width());
  std::vector<const Edge*> active;
  std::vector<Crossing> crossings;
  size_t next = 0;
  int y = clip.top;
  const double first_row = std::floor(edges.front().ytop);
  if (first_row > y) y = first_row >= clip.bottom ? clip.bottom : static_cast<int>(first_row);
  for (; y < clip.bottom; ++y) {
    for (int s = 0; s < samples; ++s) {
      const double yc = y + (s + 0.5) / samples;
      while (next < edges.size() && edges[next].ytop <= yc) active.push_back(&edges[next++]);
      active.erase(std::remove_if(active.begin(), active.end(), [&](const Edge* e) { return e->ybottom <= yc; }),
                   active.end());
      if (active.empty()) continue;
      crossings.clear();
      for (const Edge* e : active) crossings.push_back({limit(e->x_at_top + (yc - e->ytop) * e->slope), e->dir});
      std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
      int winding = 0;
      for (size_t i = 0; i + 1 < crossings.size(); ++i) {
        winding += crossings[i].dir;
        if (winding == 0) continue;
        double a = crossings[i].x, b = crossings[i + 1].x;
        if (!smooth) {
          // The pixels whose centre x + 0.5 lies in [a, b).
          a = std::ceil(a - 0.5);
          b = std::ceil(b - 0.5);
        }
        if (a < b) coverage.Add(a - left, b - left);
      }
    }
    if (!coverage.Empty())
      coverage.BlendInto(canvas.top_row + static_cast<ptrdiff_t>(y) * canvas.stride + clip.left * ptrdiff_t{4}, color,
                         samples);
    if (active.empty()) {
      if (next == edges.size()) break;
      // Nothing until the next edge starts.
      const double ahead = std::floor(edges[next].ytop);
      if (ahead > y + 1) y = ahead >= clip.bottom ? clip.bottom : static_cast<int>(ahead) - 1;
    }
  }
}

}  // namespace runvex::standin
