// Assembles AVM1 actions written one per line with AVM1's own names:
//
//   constants "a", "b"          ConstantPool
//   push "x", 1, 2.5, c8:0      Push (every value type, see the README)
//   loop:                       a label, the target of Jump and If
//   if loop                     If / Jump to a label or a signed byte offset
//   getURL2 GET variables       GetURL2 with its flag names or a flag byte
//   action 0x8A 0100 00         any action by code, with data bytes
//   bytes 00 96                 raw bytes, for malformed streams
//
// Names are matched in any case. The result has no trailing ActionEnd.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "swfmake/description_lexer.h"

namespace runvex::swf {

// Throws SwfError naming the line of the first bad instruction or label.
std::vector<uint8_t> AssembleActions(std::span<const DescriptionLine> lines);

}  // namespace runvex::swf
