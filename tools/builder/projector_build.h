// Writing a projector: the engine executable followed by one payload session
// "ZurOzudo" with the configuration record, the movie and the project's
// items. The output appears only complete: it is written to a temporary file
// beside it and renamed; on any error neither remains.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/engine_ids.h"
#include "builder/project_file.h"

namespace runvex::builder {

inline constexpr const char* kSessionName = ids::kSessionName;
inline constexpr const char* kIniItemName = "config.ini";

// A fault in an input file or in writing the output.
class BuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct BuildResult {
  uint64_t engine_size = 0;  // the engine image as written (with the author's resources)
  uint64_t total_size = 0;   // the projector before signing
  uint32_t entries = 0;
  uint64_t payload_uncompressed = 0;  // the entries' data as the engine extracts it
  size_t icon_images = 0;     // pictures of the author's icon; 0 when the engine's stays
  bool version_info = false;  // the author's version information was written
  bool engine_signature_removed = false;
  uint64_t signature_size = 0;  // what signing added (padding and certificate table); 0 unsigned
};

// Where a build is: what it does now ("packing movie.swf", "signing") and
// how many bytes of the engine, the movie and the items it has written of
// all there are.
struct BuildProgress {
  std::string step;
  uint64_t done = 0;
  uint64_t total = 0;
};
using ProgressListener = std::function<void(const BuildProgress&)>;

// Builds `output` from `engine` and the project. `protected_paths` are files
// the output must not replace (the project file itself, for one).
BuildResult BuildProjector(const Project& project, const std::string& engine, const std::string& output,
                           const std::vector<std::string>& protected_paths = {},
                           const ProgressListener& progress = {});

// The stored data of an item: the file's bytes, or for a button image the
// slot stream (32-bit length of the class name, the class name, the image).
std::vector<uint8_t> ItemData(const ProjectItem& item, std::vector<uint8_t> file_bytes);

// Writes `bytes` as `output` the way a build does: into a temporary file
// beside it, renamed at the end, so that on any error neither remains and an
// existing output is unchanged. `inputs` are files the output must not replace.
void WriteOutputFile(const std::string& output, std::span<const uint8_t> bytes,
                     const std::vector<std::string>& inputs = {});

// Reads a whole file; throws BuildError naming `what` and the path.
std::vector<uint8_t> ReadWholeFile(const std::string& path, const std::string& what);

// Why the bytes are not what the item claims to be (a movie without a Flash
// signature, a picture of another kind...); empty when they fit.
std::string ContentProblem(const ProjectItem& item, std::span<const uint8_t> bytes);
std::string MovieProblem(std::span<const uint8_t> bytes);

}  // namespace runvex::builder
