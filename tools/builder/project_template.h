// The project file `runvex-build new` writes: the movie, and commented
// examples of the fields authors use most, each of which loads as it is
// once its "# " is taken away.
#pragma once

#include <string>
#include <string_view>

namespace runvex::builder {

// `movie_path` is how the project names the movie (relative to the
// project's folder, "/" separators); `name` is the movie's file name
// without its extension (the default caption and output name).
std::string NewProjectText(std::string_view movie_path, std::string_view movie_file, std::string_view name);

// A TOML basic string of UTF-8 text.
std::string TomlText(std::string_view utf8);

}  // namespace runvex::builder
