// Splits a movie description into numbered lines of tokens.
//
// A token is a bare word (`showframe`, `12`, `#ff0000`, `r:1`), a quoted
// string with C escapes (`"a\tb"`), a prefixed string (`str:"x"`), or a
// key=value pair whose value is either of those (`name="ball"`, `depth=2`).
// Whitespace and commas separate tokens. `;` outside a string starts a
// comment; so does `#` as the first character of a line. Blank lines and
// comment lines produce no entry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace runvex::swf {

struct Token {
  bool has_key = false;
  std::string key;     // before '=' when has_key
  std::string prefix;  // bare text written directly before a quoted string ("str:")
  std::string text;    // the bare word, or the unescaped string
  bool quoted = false;
};

struct DescriptionLine {
  int number = 0;  // 1-based line number in the description
  std::vector<Token> tokens;
};

// Throws SwfError with the line number on an unterminated string or a bad escape.
std::vector<DescriptionLine> LexDescription(std::string_view text);

}  // namespace runvex::swf
