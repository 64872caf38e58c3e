// Paths the replacements work with: the path preparation of the file
// replacements, and the host program's name the module-name replacement tells
// the Flash control.
//
// The path preparation is shared by the replacements of CreateFileA/W,
// GetFileAttributesA/W and FindFirstFileA/W: the caller's path (the wide forms
// convert it to the system code page first) is upper-cased (ASCII letters)
// and run through the path-macro expansion from position 1.
//  - A folder macro rewrote it: the real function receives the rewritten,
//    upper-cased path (the wide forms convert it back to UTF-16) and no
//    virtual lookup is made.
//  - A folder macro whose folder cannot be determined (no CD drive for
//    "cdrom") fails the call as a missing path would.
//  - Otherwise the real function receives the path exactly as the caller gave
//    it, and the virtual lookup runs on the text as the expansion left it
//    (for "inmem" the part after the macro).
//
// URLs the Flash control makes monikers for get the macros only when they
// name a local file: a path without a scheme (a drive letter is not one) or
// a "file:" URL. Every other URL ("http:", "https:", "res:" ...) stays as
// it was, percent signs and all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "commands/path_macros.h"

namespace runvex::intercept {

struct PreparedPath {
  bool rewritten = false;       // a folder macro rewrote the path
  bool missing_folder = false;  // a folder macro without its folder: the call fails
  std::string real_path;        // the path for the real function
  std::string lookup_text;      // for the open lookup; empty when rewritten
};

PreparedPath PreparePath(std::string_view caller_path, commands::PathMacros& macros);

// The scheme of a URL ("http", "file"), lower-cased: letters, digits, '+',
// '-' and '.' after a first letter, then ':', after any leading blanks and
// control characters. Empty when there is none; a single letter before the
// colon is a drive, not a scheme.
std::string UrlScheme(std::string_view url);

struct PreparedUrl {
  enum class Action {
    kUnchanged,      // the caller's URL goes to the real function as it was
    kRewritten,      // `url` replaces it
    kMissingFolder,  // a folder macro without its folder: the call fails
  } action = Action::kUnchanged;
  std::string url;
};

// The URL (in the system code page) the moniker replacement hands on.
PreparedUrl PrepareUrl(std::string_view url, commands::PathMacros& macros);

// The file name the Flash control is told for the host program: a movie in
// the current folder, so that the control takes relative names from there.
// The current folder followed by "\zozavova.swf" (no doubled separator after
// a drive's root folder).
std::string HostModuleName(std::string_view current_folder);

// Copies `text` into `buffer` cut to fit `size` bytes, terminating NUL
// included; returns the number of characters copied (without the NUL).
uint32_t CopyTruncated(std::string_view text, char* buffer, uint32_t size);

}  // namespace runvex::intercept
