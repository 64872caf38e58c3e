// Builds a complete SWF file from a movie description (format: README.md in
// this folder). This is the tool's C++ entry point; tests build their movies
// from description text in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "swfmake/swf_error.h"

namespace runvex::swf {

struct BuildOptions {
  // Folder that relative file names in the description (wav=) start from.
  std::filesystem::path base_dir;
  // Reads such a file; when empty, the file is read from disk. Throws on failure.
  std::function<std::vector<uint8_t>(const std::filesystem::path&)> read_file;
};

// Throws SwfError naming the line of the first fault; nothing is returned then.
std::vector<uint8_t> BuildMovie(std::string_view description, const BuildOptions& options = {});

}  // namespace runvex::swf
