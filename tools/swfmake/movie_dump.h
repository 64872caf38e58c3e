// Text listing of a parsed movie: header fields, then one line per tag with
// its offset, code, name, length and a summary of its fields; DoAction tags
// are followed by their actions in the assembler's syntax.
#pragma once

#include <string>

#include "swfmake/movie_reader.h"

namespace runvex::swf {

std::string TagName(uint16_t code);

// The summary of one tag's fields ("id=1 bounds=..."); for a tag whose data
// does not parse, the text says so instead of throwing.
std::string DescribeTag(const ParsedMovie& movie, const TagInfo& tag);

std::string DumpMovie(const ParsedMovie& movie);

}  // namespace runvex::swf
