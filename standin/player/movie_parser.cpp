/*
 * Turns a movie file into a Movie: it checks the signature, inflates a CWS body, reads the header
 * and then walks the tags. Definitions go into the dictionary. Placement, removal, background,
 * action and sound tags collect in a pending Frame, which each ShowFrame appends to frames. A
 * malformed tag body or a damaged stream is noted in movie.problems and parsing goes on or stops
 * there, while a bad signature or header throws. Tags after the last ShowFrame stay in pending and
 * are not kept.
 */
#include "standin/player/movie_parser.h"

#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "standin/player/bit_reader.h"
#include "standin/player/tag_parsers.h"

namespace runvex::standin {
namespace {

enum TagCode : uint16_t {
  kEnd = 0,
  kShowFrame = 1,
  kDefineShape = 2,
  kPlaceObject = 4,
  kRemoveObject = 5,
  kSetBackgroundColor = 9,
  kDoAction = 12,
  kDefineSound = 14,
  kStartSound = 15,
  kDefineShape2 = 22,
  kPlaceObject2 = 26,
  kRemoveObject2 = 28,
  kDefineShape3 = 32,
  kDefineEditText = 37,
  kFrameLabel = 43,
};

// Inflates the body of a CWS file, at most `limit` bytes. A damaged stream
// keeps what came out before the damage and notes it.
std::vector<uint8_t> Inflate(std::span<const uint8_t> in, size_t limit, std::vector<std::string>& problems) {
  std::vector<uint8_t> out;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw MalformedMovie("the compressed movie cannot be inflated");
  z.next_in = const_cast<Bytef*>(in.data());
  // The input size is capped to what uInt can hold.
  z.avail_in = static_cast<uInt>(std::min<size_t>(in.size(), UINT32_MAX));
  uint8_t chunk[16384];
  int rc = Z_OK;
  while (out.size() < limit) {
    z.next_out = chunk;
    // Output room is limited to what remains under limit, so out never exceeds it.
    z.avail_out = static_cast<uInt>(std::min(sizeof chunk, limit - out.size()));
    rc = inflate(&z, Z_NO_FLUSH);
    // Output is kept even when this call failed, so the data before the damage survives.
    out.insert(out.end(), chunk, z.next_out);
    // The loop also ends once limit bytes are out, without waiting for the end of the stream.
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK) {
      problems.push_back("compressed data is damaged after " + std::to_string(out.size()) + " bytes");
      break;
    }
  }
  inflateEnd(&z);
  return out;
}

void Define(Movie& movie, uint16_t id, Character c) {
  // On a duplicate id the first definition stays.
  if (!movie.dictionary.emplace(id, std::move(c)).second)
    movie.problems.push_back("character " + std::to_string(id) + " is defined twice; the first one stays");
}

}  // namespace

// frame_rate is 8.8 fixed point: 0x0C00 = 3072 gives 12.0 and 0x1800 gives 24.0, while 0 falls
// back to 12.
double Movie::FramesPerSecond() const { return frame_rate ? frame_rate / 256.0 : 12.0; }

Movie ParseMovie(std::span<const uint8_t> file) {
  if (file.size() < 8 || !((file[0] == 'F' || file[0] == 'C') && file[1] == 'W' && file[2] == 'S'))
    throw MalformedMovie("the movie does not start with FWS or CWS");
  Movie movie;
  movie.signature = static_cast<char>(file[0]);
  // Byte 3 is the version, and bytes 4 to 7 hold the little-endian file length.
  movie.version = file[3];
  movie.file_length = static_cast<uint32_t>(file[4]) | (static_cast<uint32_t>(file[5]) << 8) |
                      (static_cast<uint32_t>(file[6]) << 16) | (static_cast<uint32_t>(file[7]) << 24);
  std::vector<uint8_t> inflated;
  std::span<const uint8_t> body = file.subspan(8);
  if (movie.signature == 'C') {
    size_t limit = kMaxMovieBytes;
    // file_length counts the 8-byte header, so 1000 limits the inflated body to 992 bytes. A
    // length under 8, or one above the cap, leaves kMaxMovieBytes.
    if (movie.file_length >= 8 && movie.file_length - 8 < limit) limit = movie.file_length - 8;
    inflated = Inflate(body, limit, movie.problems);
    body = inflated;
  } else if (body.size() > kMaxMovieBytes) {
    // An uncompressed body is cut at the same cap.
    body = body.first(kMaxMovieBytes);
    movie.problems.push_back("movie longer than the player takes; the rest is ignored");
  }

  BitReader r(body);
  try {
    movie.frame_rect = ReadRect(r);
    movie.frame_rate = r.U16();
    movie.header_frame_count = r.U16();
  } catch (const MalformedMovie&) {
    // Any header read past the end is reported as an incomplete header, and the whole parse fails.
    throw MalformedMovie("the movie header is incomplete");
  }

  Frame pending;
  while (!r.AtEnd()) {
    // Reader positions count from the body, so adding 8 gives the offset within the uncompressed
    // file.
    const size_t at = r.Position() + 8;  // file offset of the tag, for the problem list
    if (r.Remaining() < 2) {
      movie.problems.push_back("truncated tag header at byte " + std::to_string(at));
      break;
    }
    const uint16_t header = r.U16();
    // The upper 10 bits are the code and the lower 6 are the length: 0x0040 is code 1 (ShowFrame)
    // with length 0. A short length of 0x3F means a 32-bit length follows.
    const uint16_t code = header >> 6;
    uint32_t length = header & 0x3F;
    if (length == 0x3F) {
      if (r.Remaining() < 4) {
        movie.problems.push_back("truncated tag header at byte " + std::to_string(at));
        break;
      }
      length = r.U32();
    }
    const std::string where = "tag " + std::to_string(code) + " at byte " + std::to_string(at);
    // Checked here so that Bytes cannot throw, and a tag that overruns ends the walk.
    if (length > r.Remaining()) {
      movie.problems.push_back(where + ": length " + std::to_string(length) + " runs past the end of the movie");
      break;
    }
    // Each tag gets its own reader over exactly its bytes, so a parser that reads too little still
    // leaves r at the next tag, and one that reads too far throws without touching the next tag.
    BitReader t(r.Bytes(length));
    // End stops the walk after its body is consumed, and any later bytes are ignored.
    if (code == kEnd) break;
    try {
      switch (code) {
        case kShowFrame:
          if (movie.frames.size() >= kMaxFrames) {
            movie.problems.push_back(where + ": more frames than the player takes");
            // Returns at once with the frames so far, and the pending tags are dropped.
            return movie;
          }
          movie.frames.push_back(std::move(pending));
          pending = Frame{};
          break;
        case kDefineShape:
        case kDefineShape2:
        case kDefineShape3: {
          const uint16_t id = t.U16();
          const int version = code == kDefineShape ? 1 : code == kDefineShape2 ? 2 : 3;
          Define(movie, id, ReadShape(t, version));
          break;
        }
        case kDefineEditText: {
          const uint16_t id = t.U16();
          Define(movie, id, ReadEditText(t));
          break;
        }
        case kDefineSound: {
          const uint16_t id = t.U16();
          Define(movie, id, ReadSound(t));
          break;
        }
        case kPlaceObject:
          pending.tags.emplace_back(ReadPlaceObject(t));
          break;
        case kPlaceObject2:
          pending.tags.emplace_back(ReadPlaceObject2(t));
          break;
        case kRemoveObject:
          // RemoveObject stores a character id and then the depth, and only the depth is kept.
          t.U16();  // character id
          pending.tags.emplace_back(RemoveTag{t.U16()});
          break;
        case kRemoveObject2:
          pending.tags.emplace_back(RemoveTag{t.U16()});
          break;
        case kSetBackgroundColor:
          pending.tags.emplace_back(BackgroundTag{ReadRgb(t)});
          break;
        case kDoAction: {
          const auto code_bytes = t.Bytes(t.Remaining());
          // The action bytes are copied whole and not decoded here.
          pending.tags.emplace_back(ActionTag{{code_bytes.begin(), code_bytes.end()}});
          break;
        }
        case kStartSound:
          pending.tags.emplace_back(ReadStartSound(t));
          break;
        case kFrameLabel:
          // A later FrameLabel in the same frame replaces an earlier one.
          pending.label = t.String();
          break;
        default:
          break;  // not played by this player: skipped by its length
      }
    } catch (const MalformedMovie& e) {
      // A failing parser emplaces nothing, and r has already moved past this tag, so the walk goes
      // on with the next one.
      movie.problems.push_back(where + ": " + e.what());
    }
  }
  return movie;
}

}  // namespace runvex::standin
