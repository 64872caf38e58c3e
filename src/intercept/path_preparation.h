// The path preparation shared by the replacements of CreateFileA/W,
// GetFileAttributesA/W and FindFirstFileA/W: the caller's path (the wide forms
// convert it to the system code page first) is upper-cased (ASCII letters)
// and run through the path-macro expansion from position 1.
//  - A folder macro rewrote it: the real function receives the rewritten,
//    upper-cased path (the wide forms convert it back to UTF-16) and no
//    virtual lookup is made.
//  - Otherwise the real function receives the path exactly as the caller gave
//    it, and the virtual lookup runs on the text as the expansion left it
//    (for "inmem" the part after the macro).
#pragma once

#include <string>
#include <string_view>

#include "commands/path_macros.h"

namespace runvex::intercept {

struct PreparedPath {
  bool rewritten = false;   // a folder macro rewrote the path
  std::string real_path;    // the path for the real function
  std::string lookup_text;  // for the open lookup; empty when rewritten
};

PreparedPath PreparePath(std::string_view caller_path, commands::PathMacros& macros);

}  // namespace runvex::intercept
