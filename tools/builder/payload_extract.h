// Extracting a projector's payload session into a folder with the engine's
// own reader: every entry becomes a file, the configuration record and the
// movie included. Items of tag folders go to that folder below the target;
// names that cannot be files there are made safe and never overwrite one another.
#pragma once

#include <string>
#include <cstdint>
#include <vector>

namespace runvex::builder {

struct ExtractedFile {
  std::string name;  // stored name (Windows-1252)
  std::string tag;   // stored tag (Windows-1252)
  std::string path;  // where it was written (UTF-8)
};

std::vector<ExtractedFile> ExtractPayload(const std::string& exe, const std::string& folder,
                                          const std::string& session);

}  // namespace runvex::builder

namespace runvex::builder {

// One entry as the engine's reader delivers it.
struct ReadEntry {
  std::string name;
  std::string tag;
  std::vector<uint8_t> data;
};

// Reads the session through the engine's reader into memory; entries whose
// tag differs from `only_tag` (when given) are skipped. Throws PayloadError.
std::vector<ReadEntry> ReadSession(const std::string& exe, const std::string& session,
                                   const std::string* only_tag = nullptr);

}  // namespace runvex::builder
