// The file name the Flash control is told for the host program: a movie in
// the current folder, so that the control takes relative names from there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace runvex::intercept {

// The current folder followed by "\zozavova.swf" (no doubled separator after
// a drive's root folder).
std::string HostModuleName(std::string_view current_folder);

// Copies `text` into `buffer` cut to fit `size` bytes, terminating NUL
// included; returns the number of characters copied (without the NUL).
uint32_t CopyTruncated(std::string_view text, char* buffer, uint32_t size);

}  // namespace runvex::intercept
