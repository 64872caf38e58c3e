/*
 * Lexes a description into numbered lines of tokens. LexDescription cuts the text at newlines and
 * counts every line, blank and comment lines included, so errors name the true line. Each other
 * line goes to a LineLexer, which walks it once with a single position. A token is first read as
 * bare text up to a separator, '=', quote or ';', and may then become a key or the prefix of a
 * quoted string. Lines that yield no tokens are dropped, so every returned line has at least one
 * token, which movie_builder relies on when it reads tokens[0].
 */
#include "swfmake/description_lexer.h"

#include <cctype>

#include "swfmake/swf_error.h"

namespace runvex::swf {
namespace {

// Counting '\r' as a separator makes CRLF line endings vanish like trailing spaces.
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class LineLexer {
 public:
  LineLexer(std::string_view line, int number) : line_(line), number_(number) {}

  std::vector<Token> Run() {
    std::vector<Token> tokens;
    for (;;) {
      while (pos_ < line_.size() && IsSeparator(line_[pos_])) ++pos_;
      // A ';' at the start of a token ends the line; inside quotes ReadQuoted treats it as text.
      if (pos_ >= line_.size() || line_[pos_] == ';') break;
      tokens.push_back(ReadToken());
    }
    return tokens;
  }

 private:
  Token ReadToken() {
    Token token;
    std::string bare = ReadBare(/*stop_at_equals=*/true);
    // Text before '=' becomes the key only when it is not empty. The value is then read with '='
    // allowed, so a=b=c gives key a and text b=c, while =x falls through to the unexpected '='
    // error below.
    if (pos_ < line_.size() && line_[pos_] == '=' && !bare.empty()) {
      ++pos_;
      token.has_key = true;
      token.key = bare;
      bare = ReadBare(/*stop_at_equals=*/false);
    }
    if (pos_ < line_.size() && line_[pos_] == '"') {
      // Bare text written directly before a quote, like str: in str:"x", is kept as the prefix;
      // for a plain "x" the prefix is empty.
      token.prefix = bare;
      token.text = ReadQuoted();
      token.quoted = true;
      // A closing quote must be followed by a separator, a comment or the end of the line, so "a"b
      // is rejected.
      if (pos_ < line_.size() && !IsSeparator(line_[pos_]) && line_[pos_] != ';')
        throw SwfError(number_, "unexpected text after a closing quote");
    } else {
      token.text = bare;
      if (pos_ < line_.size() && line_[pos_] == '=')
        throw SwfError(number_, "unexpected '='");
    }
    return token;
  }

  std::string ReadBare(bool stop_at_equals) {
    std::string out;
    while (pos_ < line_.size()) {
      const char c = line_[pos_];
      if (IsSeparator(c) || c == '"' || c == ';' || (stop_at_equals && c == '=')) break;
      out.push_back(c);
      ++pos_;
    }
    return out;
  }

  std::string ReadQuoted() {
    ++pos_;  // opening quote
    std::string out;
    for (;;) {
      if (pos_ >= line_.size()) throw SwfError(number_, "unterminated string");
      const char c = line_[pos_++];
      if (c == '"') return out;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (pos_ >= line_.size()) throw SwfError(number_, "unterminated string");
      const char e = line_[pos_++];
      switch (e) {
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case '\\': out.push_back('\\'); break;
        case '"': out.push_back('"'); break;
        case 'x': {
          // Exactly two hex digits are needed: \x4 followed by a quote fails, while \x414 gives
          // the byte 0x41 followed by the character 4.
          const int hi = pos_ < line_.size() ? HexValue(line_[pos_]) : -1;
          const int lo = pos_ + 1 < line_.size() ? HexValue(line_[pos_ + 1]) : -1;
          if (hi < 0 || lo < 0) throw SwfError(number_, "\\x needs two hexadecimal digits");
          pos_ += 2;
          out.push_back(static_cast<char>(hi * 16 + lo));
          break;
        }
        default:
          throw SwfError(number_, std::string("unknown escape \\") + e);
      }
    }
  }

  std::string_view line_;
  int number_;
  size_t pos_ = 0;
};

}  // namespace

std::vector<DescriptionLine> LexDescription(std::string_view text) {
  std::vector<DescriptionLine> lines;
  int number = 0;
  size_t start = 0;
  // The <= test lets an empty text, or a text ending in a newline, still produce its final empty
  // line, which keeps the count exact; the break below ends the loop after the last line.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    ++number;
    size_t first = 0;
    while (first < line.size() && IsSeparator(line[first])) ++first;
    // The first non-separator character decides whether a line is a comment, so an indented '#'
    // also starts one; a '#' later in a line, as in a colour, is an ordinary character.
    if (first < line.size() && line[first] != '#') {
      DescriptionLine entry;
      entry.number = number;
      entry.tokens = LineLexer(line, number).Run();
      if (!entry.tokens.empty()) lines.push_back(std::move(entry));
    }
    if (end == text.size()) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace runvex::swf
