// The engine image a projector starts with, changed as its project asks
// before the payload is appended: the author's icon and version information
// in a new resource section (the engine's other resources kept), and no
// signature of the engine's own (it would not cover the payload).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "builder/icon_file.h"
#include "builder/version_info.h"

namespace runvex::builder {

struct EngineChanges {
  std::optional<std::vector<IconImage>> icon;  // replaces the program icon "MAINICON"
  std::optional<VersionInfo> version;          // replaces or adds the version resource
  bool Any() const { return icon || version; }
};

struct PreparedEngine {
  std::vector<uint8_t> image;
  bool signature_removed = false;
  bool resources_rewritten = false;
};

// Applies the changes to the engine's bytes. Throws BuildError naming
// `engine_path` when the engine cannot carry them.
PreparedEngine PrepareEngine(std::vector<uint8_t> engine, const EngineChanges& changes, const std::string& engine_path);

}  // namespace runvex::builder
