// The page offered when no usable Flash control is installed, and the rule
// that numbers the temporary files it is written to.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace runvex::flash {

inline constexpr const char* kInstallPageFormat = "InstTheLatestFlashActiveX%d.htm";
inline constexpr const char* kProbeMovieFormat = "Success%d.swf";
inline constexpr const char* kCabinetUrl =
    "http://download.macromedia.com/pub/shockwave/cabs/flash/swflash.cab";

// The page text that embeds the probe movie `movie_file_name` (no folder).
std::string InstallPageText(const std::string& movie_file_name);

// What the numbering rule needs to know about one candidate path.
struct TempFileProbe {
  // nullopt: no file there; otherwise its content.
  std::function<std::optional<std::string>(const std::string& path)> read;
  std::function<bool(const std::string& path, const std::string& content)> write;
};

// For k = 1, 2, ...: folder + format(k). A free name gets the content; a file
// that already holds exactly the content is shared; anything else is passed
// over. Returns the path used, or nullopt when writing fails or after
// `max_tries` candidates.
std::optional<std::string> PlaceNumberedTempFile(const std::string& folder, const char* format,
                                                 const std::string& content, const TempFileProbe& probe,
                                                 int max_tries = 10000);

// Quotes a path that holds a blank, for a command line.
std::string QuoteIfBlank(const std::string& path);

}  // namespace runvex::flash
