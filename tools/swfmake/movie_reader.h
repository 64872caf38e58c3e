// Reads a SWF file back: the header (inflating a CWS body), and the list of
// tags with their stated lengths. Faults in the tag stream do not throw: the
// list stops there and the fault is recorded, so a dump of a malformed movie
// still shows everything before the fault.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace runvex::swf {

struct MovieHeader {
  std::string signature;  // "FWS" or "CWS"
  uint8_t version = 0;
  uint32_t file_length = 0;  // as stated in the file
  int rect_bits = 0;
  int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;  // twips
  uint16_t frame_rate = 0;                         // 8.8 fixed point
  uint16_t frame_count = 0;
};

struct TagInfo {
  uint16_t code = 0;
  uint32_t length = 0;   // stated length of the data
  bool long_form = false;  // 32-bit length after the 16-bit header
  size_t offset = 0;       // of the tag header in the uncompressed movie
  size_t data_offset = 0;  // of the data in the uncompressed movie
};

struct ParsedMovie {
  MovieHeader header;
  // The whole movie with its body uncompressed (the first 8 bytes as in the file).
  std::vector<uint8_t> movie;
  std::vector<TagInfo> tags;
  // Faults found, in order; empty for a well-formed movie.
  std::vector<std::string> problems;

  std::span<const uint8_t> TagData(const TagInfo& tag) const {
    return std::span<const uint8_t>(movie).subspan(tag.data_offset, tag.length);
  }
};

// Largest uncompressed movie the reader accepts.
inline constexpr uint32_t kMaxMovieBytes = 256u << 20;

// Throws SwfError when the bytes are not a SWF movie at all (no FWS/CWS
// signature, or the header before the first tag is incomplete).
ParsedMovie ReadMovie(std::span<const uint8_t> bytes);

}  // namespace runvex::swf
