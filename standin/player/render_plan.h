// What one picture of the player consists of, in drawing order and in the
// target's pixels: filled outlines (drawn into pixel memory by the
// rasterizer) and edit texts (drawn with GDI by the control). Lines become
// filled outlines too, at least one pixel wide.
#pragma once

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

// The topmost placed object whose bounds contain the pixel, or null.
const DisplayObject* ObjectAt(const Player& player, const ViewTransform& view, double x, double y);

// Text of an edit text with HTML markup: tags dropped, <br> and </p> as line
// breaks, the five basic entities decoded.
std::string StripHtml(const std::string& html);

}  // namespace runvex::standin
