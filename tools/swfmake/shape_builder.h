// Builds the body of a DefineShape, DefineShape2 or DefineShape3 tag from the
// lines of a shape block: style declarations (`fill`, `line`), ready-made
// outlines (`rect`, `polygon`, `circle`) and free paths (`moveto`, `lineto`,
// `curveto`, `close`). Coordinates are pixels; the tag holds twips.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "swfmake/description_lexer.h"

namespace runvex::swf {

namespace tag {
inline constexpr uint16_t kEnd = 0, kShowFrame = 1, kDefineShape = 2, kSetBackgroundColor = 9, kDoAction = 12,
                          kDefineSound = 14, kStartSound = 15, kDefineShape2 = 22, kPlaceObject2 = 26,
                          kRemoveObject2 = 28, kDefineShape3 = 32, kDefineEditText = 37, kFrameLabel = 43,
                          kDefineFont2 = 48;
}

// Largest coordinate magnitude accepted, in pixels; keeps every twip value
// well inside the bit fields that hold it.
inline constexpr double kMaxPixels = 100000;

// `shape_tag` is tag::kDefineShape, kDefineShape2 or kDefineShape3.
// Throws SwfError naming the line of the first bad entry, or `header_line`
// for faults of the shape as a whole.
std::vector<uint8_t> BuildShape(uint16_t id, uint16_t shape_tag, std::span<const DescriptionLine> body,
                                int header_line);

}  // namespace runvex::swf
