// The border scheme: the frame component's six pictures and its transparency
// settings as one stream (a ".bsc" file, or the frame section of a ".bsk").
//
//   u32 magic 0xF0CB170F
//   six picture blocks: Background, CornerTop, CornerBottom, EdgeTop,
//     EdgeBottom, EdgeSide; each a u32 length L and L bytes: a bitmap file
//     when its first u32 is nonzero; else a second u32, 2 for a JPEG picture
//     from byte 8 on, anything else for a bitmap file from byte 8 on. Eight
//     zero bytes are an empty picture.
//   u32 TransparentColor, u32 TransparentColorTolerance (0x00BBGGRR, or a
//     system colour with the high bit set), byte Transparent (0 or 1)
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "skins/image_decode.h"

namespace runvex::skins {

inline constexpr uint32_t kBorderSchemeMagic = 0xF0CB170F;
inline constexpr char kBadBorderSchemeFormat[] = "Bad border scheme format!";

// A scheme's pictures together may hold at most this many pixels; a scheme
// that claims more is refused before anything is decoded beyond it.
inline constexpr uint64_t kMaxSchemePixels = 64u << 20;

// The six pictures in stream order.
enum class FramePicture { kBackground, kCornerTop, kCornerBottom, kEdgeTop, kEdgeBottom, kEdgeSide };
inline constexpr int kFramePictureCount = 6;
inline constexpr const char* kFramePictureNames[kFramePictureCount] = {"Background", "CornerTop",  "CornerBottom",
                                                                        "EdgeTop",    "EdgeBottom", "EdgeSide"};

struct BorderScheme {
  // An empty picture is an Image of width and height 0.
  std::array<Image, kFramePictureCount> pictures;
  int32_t transparent_colour = 0;
  int32_t tolerance = 0;
  bool transparent = false;

  const Image& Picture(FramePicture p) const { return pictures[static_cast<int>(p)]; }
  Image& Picture(FramePicture p) { return pictures[static_cast<int>(p)]; }
};

// What a picture block holds.
enum class PictureFormat { kEmpty, kBitmap, kJpeg };

// Reads a scheme into `into`. A wrong magic (or a stream too short for it)
// answers kBadBorderSchemeFormat and leaves `into` as it was. A stream cut
// off later, a picture that does not decode or a scheme beyond
// kMaxSchemePixels answers an error naming the field, and what was read
// before it stays in `into` (the field named keeps its old value). Nothing on
// success. A block shorter than eight bytes that is all zero, and a block
// whose eight-byte header is followed by nothing, are empty pictures too.
// `formats`, when given, receives the format of each picture read.
std::optional<std::string> ReadBorderScheme(std::span<const uint8_t> bytes, BorderScheme& into,
                                            std::array<PictureFormat, kFramePictureCount>* formats = nullptr);

// What an author's files give the writer: each picture's file bytes (a
// ".bmp" file, or a JPEG file when `jpeg`), empty for no picture.
struct SchemePictureFile {
  std::vector<uint8_t> bytes;
  bool jpeg = false;
};
struct BorderSchemeFiles {
  std::array<SchemePictureFile, kFramePictureCount> pictures;
  int32_t transparent_colour = 0;
  int32_t tolerance = 0;
  bool transparent = false;
};
// The scheme stream of those files: a bitmap block is the file itself (a
// .bmp file starts "BM"), a JPEG block the eight-byte header (0, 2) and the
// file, no picture eight zero bytes.
std::vector<uint8_t> WriteBorderScheme(const BorderSchemeFiles& files);

}  // namespace runvex::skins
