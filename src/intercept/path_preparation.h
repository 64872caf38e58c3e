// What the file-function replacements do with a path the Flash control asks
// for, before anything else: upper-case it and run the path macros on it.
// A folder macro gives a real path for the real function and no virtual
// lookup; otherwise the real function gets the caller's path unchanged and
// the store is asked for the text as the expansion left it ("inmem" leaves
// the part after the macro).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace runvex::intercept {

// The path-macro expansion: rewrites `path` in place, counting macros from
// the 1-based position `start`; true when a folder macro rewrote it.
using MacroExpander = std::function<bool(std::string& path, size_t start)>;

struct PreparedPath {
  bool rewritten = false;  // a folder macro: `path` goes to the real function
  std::string path;        // the rewritten (upper-case) path, when rewritten
  std::string lookup;      // the text for the open lookup, when not rewritten
};

PreparedPath PreparePath(std::string_view path, const MacroExpander& expand);

// The file name the control is told for the host program: the current
// folder followed by "\zozavova.swf" (no doubled separator after a drive's
// root folder).
std::string HostModuleName(std::string_view current_folder);

// Copies `text` into `buffer` cut to fit `size` bytes, terminating NUL
// included; returns the number of characters copied (without the NUL).
uint32_t CopyTruncated(std::string_view text, char* buffer, uint32_t size);

}  // namespace runvex::intercept
