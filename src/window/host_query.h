// Answers of the registered message "PomvaleHostSvrMessage" that cooperating
// programs send to ask for the engine's marker and the movie area's corners.
#pragma once

#include <cstdint>

#include "base/geometry.h"

namespace runvex::window {

inline constexpr const char* kHostQueryMessageName = "PomvaleHostSvrMessage";
// "KRXE" read as a little-endian 32-bit number.
inline constexpr int32_t kHostMarker = 'K' | 'R' << 8 | 'X' << 16 | 'E' << 24;

// `movie_area` is in screen coordinates.
int32_t AnswerHostQuery(uintptr_t wparam, intptr_t lparam, const Rect& movie_area);

}  // namespace runvex::window
