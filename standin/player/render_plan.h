// What one picture of the player consists of, in drawing order and in the
// target's pixels: filled outlines (drawn into pixel memory by the
// rasterizer) and edit texts (drawn with GDI by the control). Lines become
// filled outlines too, at least one pixel wide.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "standin/player/rasterizer.h"
#include "standin/player/swf_player.h"
#include "standin/player/view_transform.h"

namespace runvex::standin {

struct PointD {
  double x, y;
};

struct FillOp {
  std::vector<Segment> edges;
  Rgba color;
};

struct TextOp {
  PixelRect box;
  std::vector<std::string> lines;  // already split; password fields show '*'
  bool utf8 = true;                // the movie's text encoding
  int height_px = 12;
  Rgba color;
  bool border = false;  // white box with a black one-pixel frame
  uint8_t align = 0;    // 0 left, 1 right, 2 centre
};

using DrawOp = std::variant<FillOp, TextOp>;

struct RenderPlan {
  std::vector<DrawOp> ops;
};

RenderPlan BuildRenderPlan(const Player& player, const ViewTransform& view);

// Where one drawing operation may put pixels (its outline's box, widened by
// a pixel for smoothed edges) and a digest of what it draws.
struct OpFootprint {
  PixelRect box;
  uint64_t digest = 0;
  bool operator==(const OpFootprint&) const = default;
};
std::vector<OpFootprint> Footprints(const RenderPlan& plan);

// The part of the picture that differs between two plans, as a player
// reports it to a windowless host: the smallest rectangle covering every
// operation that is not the same at the same place in both lists, in its
// old and its new place. Empty when the pictures are the same.
PixelRect ChangedArea(const std::vector<OpFootprint>& before, const std::vector<OpFootprint>& after);

// The topmost placed object whose bounds contain the pixel, or null.
const DisplayObject* ObjectAt(const Player& player, const ViewTransform& view, double x, double y);

// Text of an edit text with HTML markup: tags dropped, <br> and </p> as line
// breaks, the five basic entities decoded.
std::string StripHtml(const std::string& html);

}  // namespace runvex::standin
