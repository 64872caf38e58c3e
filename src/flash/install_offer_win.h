// The install page offered when no usable Flash control is installed: the
// probe movie and the page go to the system temporary folder, the browser
// opens the page, and the engine waits until the browser ends or a control
// can be created.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace runvex::flash {

// The program resource "SUCCESSSWF" (raw data); empty when it is missing.
std::string ProbeMovieResource(HINSTANCE instance);

// Writes the probe movie and the page under the numbering rule into
// `temp_folder` (with its trailing "\"); the page path, or nothing when a
// file cannot be written.
std::optional<std::string> WriteInstallPage(const std::string& temp_folder, const std::string& probe_movie);

// Builds the page, starts "iexplore.exe" with it and waits (2000 ms rounds,
// processing messages) until the browser has ended or `try_create` succeeds.
// True when `try_create` succeeded.
bool RunInstallPage(HINSTANCE instance, const std::function<bool()>& try_create);

}  // namespace runvex::flash
