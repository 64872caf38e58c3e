// Typed access to the arguments of one description line, with errors that
// name the line. Positional arguments are the tokens without a key, counted
// from the first argument after the command word; flags are bare words among
// them; keyed arguments are key=value tokens. Finish() rejects any token
// that no accessor asked for, so a misspelt key is an error, not ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "swfmake/description_lexer.h"

namespace runvex::swf {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool has_alpha = false;  // written as #RRGGBBAA
};

class LineArgs {
 public:
  explicit LineArgs(const DescriptionLine& line, size_t first = 1);

  int Line() const { return line_->number; }
  [[noreturn]] void Fail(const std::string& message) const;

  size_t Count() const { return positional_.size(); }
  bool Has(size_t index) const { return index < positional_.size(); }
  const Token& At(size_t index, std::string_view what);
  // The positional token without marking it used; null when absent.
  const Token* Peek(size_t index) const {
    return index < positional_.size() ? &line_->tokens[positional_[index]] : nullptr;
  }

  double NumberAt(size_t index, std::string_view what);
  int64_t IntegerAt(size_t index, std::string_view what, int64_t min, int64_t max);
  // A bare word or a quoted string, without NUL characters.
  std::string StringAt(size_t index, std::string_view what);
  Rgba ColorAt(size_t index, std::string_view what);

  bool HasKey(std::string_view key) const;
  std::optional<double> KeyNumber(std::string_view key);
  std::optional<int64_t> KeyInteger(std::string_view key, int64_t min, int64_t max);
  std::optional<std::string> KeyString(std::string_view key);
  std::optional<Rgba> KeyColor(std::string_view key);

  // True when a bare word equal to `name` (any case) is among the arguments.
  bool Flag(std::string_view name);

  // Hexadecimal bytes from every positional argument from `index` on that
  // has not been used yet (tokens like "9603" or "96 03 00").
  std::vector<uint8_t> HexFrom(size_t index, std::string_view what);

  void Finish() const;

  // Value parsers shared with other line readers; `what` names the value.
  double ParseNumber(const Token& token, std::string_view what) const;
  int64_t ParseInteger(const Token& token, std::string_view what, int64_t min, int64_t max) const;

 private:
  const Token* FindKey(std::string_view key);

  const DescriptionLine* line_;
  std::vector<size_t> positional_;  // indexes into line_->tokens
  std::vector<bool> used_;          // per token of the line
  size_t first_;
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace runvex::swf
