// The header of a Flash movie as the engine reads it from the movie stream:
// signature, version, length, frame rectangle, rate, frame count and the
// background colour when the first tag sets it.
#pragma once

#include <cstdint>
#include <span>

namespace runvex::flash {

struct MovieHeader {
  char signature = 0;       // 'F' plain, 'C' zlib-compressed, 0 when not a movie
  uint8_t version = 0;
  uint32_t file_length = 0;
  int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;  // twips
  uint16_t frame_rate_8_8 = 0;
  uint16_t frame_count = 0;
  uint32_t background_rgb = 0;  // 0xRRGGBB; 0 unless the first tag is SetBackgroundColor

  // Frames per second the engine uses: the 8.8 rate for version 3 and later, else 12.
  double FrameRate() const { return version >= 3 ? frame_rate_8_8 / 256.0 : 12.0; }
  int WidthPixels() const { return (xmax - xmin) / 20; }
  int HeightPixels() const { return (ymax - ymin) / 20; }
};

// Reads the header from a movie (the bytes after the stream's 8 reserved
// bytes). Fields stay zero when the data does not start with "FWS" or "CWS";
// a read that runs out keeps the fields read so far.
MovieHeader ReadMovieHeader(std::span<const uint8_t> movie);

}  // namespace runvex::flash
