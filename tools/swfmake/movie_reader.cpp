/*
 * Reads a SWF file back into a ParsedMovie. It checks the FWS/CWS signature and copies the 8-byte
 * header into movie.movie. For CWS the rest is inflated after it; for FWS the whole file is
 * copied. The bit-packed frame rectangle, the frame rate and the frame count are then parsed.
 * Finally the tag headers are walked until the End tag or the first fault, and a TagInfo is
 * recorded for each. Offsets are measured in the uncompressed movie, so TagData can slice
 * movie.movie directly.
 */
#include "swfmake/movie_reader.h"

#include <zlib.h>

#include <algorithm>

#include "swfmake/swf_error.h"
#include "swfmake/swf_reader.h"

namespace runvex::swf {
namespace {

// Inflates a CWS body after the 8 header bytes already in movie.movie, up to
// the stated length; records a problem when the stream disagrees with it.
// The output grows as the stream delivers, so a false length costs nothing.
void InflateBody(std::span<const uint8_t> packed, uint32_t stated_length, ParsedMovie& movie) {
  // These checks come before inflateInit, so returning early needs no inflateEnd. The lower bound
  // also keeps the room calculation below from going negative.
  if (stated_length < 8) {
    movie.problems.push_back("file length field " + std::to_string(stated_length) + " is smaller than the header");
    return;
  }
  if (stated_length > kMaxMovieBytes) {
    movie.problems.push_back("file length field " + std::to_string(stated_length) + " is over the reader's limit");
    return;
  }
  std::vector<uint8_t>& out = movie.movie;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw SwfError("zlib inflateInit failed");
  z.next_in = const_cast<Bytef*>(packed.data());
  z.avail_in = static_cast<uInt>(packed.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    // One byte beyond the stated length shows a body that is too long.
    const size_t room = std::min<size_t>(64 * 1024, size_t{stated_length} + 1 - out.size());
    if (room == 0) break;
    const size_t before = out.size();
    out.resize(before + room);
    z.next_out = out.data() + before;
    z.avail_out = static_cast<uInt>(room);
    rc = inflate(&z, Z_NO_FLUSH);
    // Shrinks the buffer back to what inflate actually wrote, so out.size() always counts real
    // bytes.
    out.resize(before + room - z.avail_out);
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;  // input used up before the stream's end
  }
  // Only one of these problems is recorded. An overlong body is checked first and cut back to the
  // stated length.
  if (out.size() > stated_length) {
    out.resize(stated_length);
    movie.problems.push_back("compressed body is longer than the file length field says (" +
                             std::to_string(stated_length) + ")");
  } else if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR) {
    movie.problems.push_back(std::string("compressed body is damaged: ") + (z.msg ? z.msg : "zlib error"));
  } else if (rc != Z_STREAM_END) {
    movie.problems.push_back("compressed body ends early: " + std::to_string(out.size()) + " of " +
                             std::to_string(stated_length) + " bytes");
  } else if (out.size() < stated_length) {
    movie.problems.push_back("compressed body holds " + std::to_string(out.size()) +
                             " bytes, the file length field says " + std::to_string(stated_length));
  }
  inflateEnd(&z);
}

}  // namespace

ParsedMovie ReadMovie(std::span<const uint8_t> bytes) {
  ParsedMovie movie;
  // Too-short input or a wrong signature throws. Any later fault is only recorded in problems.
  if (bytes.size() < 8) throw SwfError("not a SWF movie: shorter than its 8-byte header");
  movie.header.signature.assign(bytes.begin(), bytes.begin() + 3);
  if (movie.header.signature != "FWS" && movie.header.signature != "CWS")
    throw SwfError("not a SWF movie: the file does not start with FWS or CWS");
  SwfReader head(bytes.first(8));
  head.Bytes(3);
  movie.header.version = head.U8();
  movie.header.file_length = head.U32();
  movie.movie.assign(bytes.begin(), bytes.begin() + 8);
  if (movie.header.signature == "CWS") {
    InflateBody(bytes.subspan(8), movie.header.file_length, movie);
  } else {
    if (bytes.size() > kMaxMovieBytes) throw SwfError("movie is over the reader's limit");
    movie.movie.assign(bytes.begin(), bytes.end());
    // For FWS a wrong length field is recorded but not fatal; every byte of the file is kept.
    if (movie.header.file_length != bytes.size())
      movie.problems.push_back("file length field says " + std::to_string(movie.header.file_length) +
                               " bytes, the file has " + std::to_string(bytes.size()));
  }

  // Positions in r start after the 8-byte header, which is why tag offsets below add 8.
  SwfReader r(std::span<const uint8_t>(movie.movie).subspan(8));
  try {
    MovieHeader& h = movie.header;
    h.rect_bits = static_cast<int>(r.UB(5));
    h.xmin = r.SB(h.rect_bits);
    h.xmax = r.SB(h.rect_bits);
    h.ymin = r.SB(h.rect_bits);
    h.ymax = r.SB(h.rect_bits);
    h.frame_rate = r.U16();
    h.frame_count = r.U16();
  } catch (const SwfError&) {
    throw SwfError("movie header is incomplete");
  }

  bool ended = false;
  while (!r.AtEnd()) {
    TagInfo tag;
    tag.offset = 8 + r.Position();
    if (r.Remaining() < 2) {
      movie.problems.push_back("tag header at byte " + std::to_string(tag.offset) + " is cut off");
      break;
    }
    const uint16_t code_and_length = r.U16();
    // The upper 10 bits are the code and the low 6 bits the length: 0x0243 is code 9 with length
    // 3.
    tag.code = static_cast<uint16_t>(code_and_length >> 6);
    tag.length = code_and_length & 0x3F;
    // A short length of 0x3F means a 32-bit length follows.
    if (tag.length == 0x3F) {
      if (r.Remaining() < 4) {
        movie.problems.push_back("long tag header at byte " + std::to_string(tag.offset) + " is cut off");
        break;
      }
      tag.long_form = true;
      tag.length = r.U32();
    }
    tag.data_offset = 8 + r.Position();
    // A tag whose data would run past the end is not recorded, so TagData never slices beyond
    // movie.movie.
    if (tag.length > r.Remaining()) {
      movie.problems.push_back("tag " + std::to_string(tag.code) + " at byte " + std::to_string(tag.offset) +
                               " states " + std::to_string(tag.length) + " bytes but only " +
                               std::to_string(r.Remaining()) + " remain");
      break;
    }
    r.Bytes(tag.length);
    movie.tags.push_back(tag);
    // Any bytes after the End tag are ignored.
    if (tag.code == 0) {
      ended = true;
      break;
    }
  }
  // A missing End tag is reported only when nothing else was. An earlier break has already
  // recorded why the walk stopped.
  if (!ended && movie.problems.empty()) movie.problems.push_back("the movie has no End tag");
  return movie;
}

}  // namespace runvex::swf
