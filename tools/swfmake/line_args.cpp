/*
 * Gives typed, checked access to the arguments of one DescriptionLine and reports every problem
 * through Fail, which throws SwfError with the line's number. The constructor indexes the unkeyed
 * tokens after the command word as positional arguments. Each accessor parses a token and marks it
 * in used_, and Finish then rejects any token that nothing asked for. Callers therefore read all
 * positional, keyed and flag arguments before calling Finish, and read flags before HexFrom so
 * that flag words are not taken as hex. ParseNumber and ParseInteger are public so that other line
 * readers can apply the same number rules.
 */
#include "swfmake/line_args.h"

#include <charconv>
#include <cmath>
#include <cctype>

#include "swfmake/swf_error.h"

namespace runvex::swf {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Rebuilds a token roughly as written, for error messages; the text of a quoted token is not
// escaped again.
std::string Quote(const Token& token) {
  std::string text = token.has_key ? token.key + "=" : "";
  text += token.prefix;
  text += token.quoted ? "\"" + token.text + "\"" : token.text;
  return text;
}

}  // namespace

// Strings of different lengths never match; otherwise each pair of bytes is compared through
// tolower.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

LineArgs::LineArgs(const DescriptionLine& line, size_t first)
    : line_(&line), used_(line.tokens.size(), false), first_(first) {
  // Tokens before first (the command word by default) count as used, so Finish never reports them.
  for (size_t i = 0; i < first && i < used_.size(); ++i) used_[i] = true;
  for (size_t i = first; i < line.tokens.size(); ++i) {
    if (!line.tokens[i].has_key) positional_.push_back(i);
  }
}

void LineArgs::Fail(const std::string& message) const { throw SwfError(line_->number, message); }

const Token& LineArgs::At(size_t index, std::string_view what) {
  // The index counts positional tokens only: in "place 3 depth=2 move", index 0 is 3 and index 1
  // is move.
  if (index >= positional_.size()) Fail("missing " + std::string(what));
  used_[positional_[index]] = true;
  return line_->tokens[positional_[index]];
}

double LineArgs::ParseNumber(const Token& token, std::string_view what) const {
  if (token.quoted || !token.prefix.empty()) Fail(std::string(what) + " must be a number, not " + Quote(token));
  std::string_view text = token.text;
  // std::from_chars rejects a leading '+', so it is dropped here; hexadecimal text goes through
  // ParseInteger instead, so 0x10 gives 16.0 and must fit in int64.
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    return static_cast<double>(ParseInteger(token, what, INT64_MIN, INT64_MAX));
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed, and infinities and NaN, which from_chars can parse, are
  // rejected.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    Fail(std::string(what) + " must be a number, not '" + token.text + "'");
  return value;
}

int64_t LineArgs::ParseInteger(const Token& token, std::string_view what, int64_t min, int64_t max) const {
  if (token.quoted || !token.prefix.empty()) Fail(std::string(what) + " must be an integer, not " + Quote(token));
  std::string_view text = token.text;
  bool negative = false;
  // The sign is stripped by hand because from_chars into an unsigned type accepts no sign.
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  // Capping the magnitude at INT64_MAX keeps the negation below from overflowing; -0x1F gives
  // magnitude 31 and value -31.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || magnitude > uint64_t{INT64_MAX})
    Fail(std::string(what) + " must be an integer, not '" + token.text + "'");
  const int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  if (value < min || value > max)
    Fail(std::string(what) + " must be from " + std::to_string(min) + " to " + std::to_string(max) + ", not " +
         token.text);
  return value;
}

double LineArgs::NumberAt(size_t index, std::string_view what) { return ParseNumber(At(index, what), what); }

int64_t LineArgs::IntegerAt(size_t index, std::string_view what, int64_t min, int64_t max) {
  return ParseInteger(At(index, what), what, min, max);
}

std::string LineArgs::StringAt(size_t index, std::string_view what) {
  const Token& token = At(index, what);
  if (!token.prefix.empty()) Fail(std::string(what) + " must be a plain string, not " + Quote(token));
  if (token.text.find('\0') != std::string::npos) Fail(std::string(what) + " cannot contain a NUL character");
  return token.text;
}

Rgba LineArgs::ColorAt(size_t index, std::string_view what) {
  const Token& token = At(index, what);
  const std::string& t = token.text;
  Rgba color;
  // The size test runs before t[0] is read, so an empty text is never indexed; the lexer sets a
  // prefix only on quoted tokens, so the quoted test rejects those too.
  if (token.quoted || (t.size() != 7 && t.size() != 9) || t[0] != '#')
    Fail(std::string(what) + " must be #RRGGBB or #RRGGBBAA, not " + Quote(token));
  // Alpha defaults to opaque, and the pair starting at i lands in parts[(i-1)/2]: #ff8000 gives r
  // 255, g 128, b 0, a 255 with has_alpha false.
  uint8_t parts[4] = {0, 0, 0, 255};
  for (size_t i = 1; i < t.size(); i += 2) {
    const int hi = HexDigit(t[i]), lo = HexDigit(t[i + 1]);
    if (hi < 0 || lo < 0) Fail(std::string(what) + " must be #RRGGBB or #RRGGBBAA, not " + t);
    parts[(i - 1) / 2] = static_cast<uint8_t>(hi * 16 + lo);
  }
  color.r = parts[0];
  color.g = parts[1];
  color.b = parts[2];
  color.a = parts[3];
  color.has_alpha = t.size() == 9;
  return color;
}

// Only keyed tokens match, with the key in any case; a key given twice fails even when both values
// agree, and each match is marked used.
const Token* LineArgs::FindKey(std::string_view key) {
  const Token* found = nullptr;
  for (size_t i = first_; i < line_->tokens.size(); ++i) {
    const Token& token = line_->tokens[i];
    if (token.has_key && EqualsIgnoreCase(token.key, key)) {
      if (found) Fail("'" + std::string(key) + "' is given twice");
      found = &token;
      used_[i] = true;
    }
  }
  return found;
}

// Unlike FindKey, this neither marks the token used nor rejects a duplicate key.
bool LineArgs::HasKey(std::string_view key) const {
  for (size_t i = first_; i < line_->tokens.size(); ++i) {
    if (line_->tokens[i].has_key && EqualsIgnoreCase(line_->tokens[i].key, key)) return true;
  }
  return false;
}

std::optional<double> LineArgs::KeyNumber(std::string_view key) {
  const Token* token = FindKey(key);
  if (!token) return std::nullopt;
  return ParseNumber(*token, key);
}

std::optional<int64_t> LineArgs::KeyInteger(std::string_view key, int64_t min, int64_t max) {
  const Token* token = FindKey(key);
  if (!token) return std::nullopt;
  return ParseInteger(*token, key, min, max);
}

std::optional<std::string> LineArgs::KeyString(std::string_view key) {
  const Token* token = FindKey(key);
  if (!token) return std::nullopt;
  if (!token->prefix.empty()) Fail(std::string(key) + " must be a plain string");
  if (token->text.find('\0') != std::string::npos) Fail(std::string(key) + " cannot contain a NUL character");
  return token->text;
}

std::optional<Rgba> LineArgs::KeyColor(std::string_view key) {
  const Token* token = FindKey(key);
  if (!token) return std::nullopt;
  // The value is copied without its key into a one-line DescriptionLine behind an empty first
  // token, so with the default first=1 it becomes positional argument 0 and ColorAt's checks and
  // messages apply to it; FindKey has already marked the original token used.
  DescriptionLine single;
  single.number = line_->number;
  Token copy = *token;
  copy.has_key = false;
  single.tokens = {Token{}, copy};
  LineArgs inner(single);
  return inner.ColorAt(0, key);
}

bool LineArgs::Flag(std::string_view name) {
  bool found = false;
  // Every unused matching token is marked, so a repeated flag is accepted; tokens already taken by
  // At or HexFrom are skipped, and a quoted "bold" is never a flag.
  for (size_t i : positional_) {
    const Token& token = line_->tokens[i];
    if (!used_[i] && !token.quoted && token.prefix.empty() && EqualsIgnoreCase(token.text, name)) {
      used_[i] = true;
      found = true;
    }
  }
  return found;
}

std::vector<uint8_t> LineArgs::HexFrom(size_t index, std::string_view what) {
  std::vector<uint8_t> bytes;
  // Used tokens are skipped rather than ending the scan, so flags read earlier may sit among the
  // hex words. Each token needs an even length, so "9603" and "96 03" give the same two bytes.
  for (size_t p = index; p < positional_.size(); ++p) {
    const size_t i = positional_[p];
    if (used_[i]) continue;
    const Token& token = line_->tokens[i];
    std::string_view text = token.text;
    if (token.quoted || !token.prefix.empty() || text.size() % 2 != 0)
      Fail(std::string(what) + " must be pairs of hexadecimal digits, not " + Quote(token));
    for (size_t k = 0; k < text.size(); k += 2) {
      const int hi = HexDigit(text[k]), lo = HexDigit(text[k + 1]);
      if (hi < 0 || lo < 0) Fail(std::string(what) + " must be pairs of hexadecimal digits, not " + token.text);
      bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    used_[i] = true;
  }
  return bytes;
}

// Only the first unused token is reported; keyed tokens are checked too, so a misspelt key fails
// here.
void LineArgs::Finish() const {
  for (size_t i = first_; i < line_->tokens.size(); ++i) {
    if (!used_[i]) Fail("unexpected argument " + Quote(line_->tokens[i]));
  }
}

}  // namespace runvex::swf
