// Text rules shared by the movie commands: trimming, lower-casing of the
// letters A to Z only, the engine prefixes, comma-separated element lists and
// the number conversions that value and key arguments use. All texts are
// 8-bit texts in the system code page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runvex::commands {

// Removes leading and trailing blanks and control characters (bytes up to 0x20).
std::string_view Trim(std::string_view text);
// Changes only the letters A to Z.
std::string Lower(std::string_view text);
// Case-insensitive (A to Z only) comparison of `text`'s start with `prefix`.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
// `text` without every blank and underscore.
std::string WithoutBlanksAndUnderscores(std::string_view text);

// The engine prefixes that turn an "exec" or "do" argument text into an
// engine command: `kcommandw:` and `kw:` make the sender wait until the
// command is done, `kcommand:` and `k:` release it first.
struct EnginePrefix {
  size_t length = 0;
  bool waiting = false;
};

// The first prefix, in the order `kcommandw:`, `kw:`, `kcommand:`, `k:`, that
// `text` begins with (any case).
std::optional<EnginePrefix> DetectPrefix(std::string_view text);

// A comma-separated list. Element n (from 1) lies between the (n-1)-th and
// the n-th comma; asking beyond the last element gives the last one again;
// an empty text has no elements and every element of it is empty.
class ElementList {
 public:
  explicit ElementList(std::string_view text);
  size_t Count() const { return elements_.size(); }
  std::string_view operator[](size_t n) const;  // n counts from 1

 private:
  std::vector<std::string_view> elements_;
};

// A 32-bit integer: leading blanks and a sign allowed; decimal, or hexadecimal
// after "$", "x" or "0x" (hexadecimal up to 0xFFFFFFFF, read as its bit
// pattern). Nothing for any other text, trailing characters or overflow.
std::optional<int32_t> ParseInt32(std::string_view text);
// Decimal only: leading blanks and a sign allowed.
std::optional<int32_t> ParseDecimal(std::string_view text);
// The value of the digits at the start of `text` (0 when there are none);
// more digits than a 32-bit integer holds give its largest value.
int32_t LeadingDigits(std::string_view text);

// Decimal text of a 32-bit integer.
std::string Decimal(int64_t value);
// Wraps a wider result to 32 bits, as 32-bit window arithmetic does.
inline int32_t Wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

}  // namespace runvex::commands
