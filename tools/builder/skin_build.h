// Frame schemes for authors: a skin file (TOML) naming the six frame
// pictures, the transparency settings and the caption-button pictures
// becomes a ".bsk" scheme, or with the frame alone a ".bsc" one; and any
// scheme file described line by line.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace runvex::builder {

enum class SkinKind { kBsk, kBsc };

// The TOML keys of the frame pictures, in the scheme's picture order, and of
// the twelve button slots in slot order.
inline constexpr std::array<const char*, 6> kSkinPictureKeys = {"background", "corner_top",  "corner_bottom",
                                                                "edge_top",   "edge_bottom", "edge_side"};
inline constexpr std::array<const char*, 12> kSkinButtonKeys = {
    "min",   "min_pressed",   "max",       "max_pressed", "restore",       "restore_pressed",
    "close", "close_pressed", "min_hover", "max_hover",   "restore_hover", "close_hover"};

// The kind an output name asks for by its extension (".bsk" or ".bsc", any
// case); throws BuildError for another.
SkinKind SkinKindOf(const std::string& output);

struct SkinBuild {
  std::vector<uint8_t> bytes;
  std::vector<std::string> warnings;  // "skin.toml:4: ..." notes that do not stop the build
};

// The scheme the skin file at `toml_path` describes. Every picture must
// decode, the frame pictures must make a frame, and the result must read
// back as the engine reads it. Throws ProjectError ("skin.toml:12: ...")
// for a fault in the skin file or a picture it names, BuildError when the
// skin file cannot be read.
SkinBuild BuildSkin(const std::string& toml_path, SkinKind kind);

// One line for each picture (its format and size), the key colour, the
// tolerance and the transparent switch, and for a ".bsk" one for each button
// slot. Throws BuildError with the reader's message for a file that does
// not read as a scheme.
std::string DumpSkin(std::span<const uint8_t> bytes);

}  // namespace runvex::builder
