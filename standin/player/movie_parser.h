// Turns the bytes of an FWS or CWS file into a Movie. A file that does not
// start with a readable header is refused (MalformedMovie); everything after
// the header is taken tag by tag, and a damaged tag is skipped and noted in
// Movie::problems. A tag whose length runs past the end ends the movie there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "standin/player/swf_movie.h"

namespace runvex::standin {

// The largest movie, after decompression, that the player takes.
inline constexpr size_t kMaxMovieBytes = 64u << 20;
// Frames beyond this are dropped.
inline constexpr size_t kMaxFrames = 16000;

Movie ParseMovie(std::span<const uint8_t> file);

}  // namespace runvex::standin
