/*
 * Implements the shared text helpers: trimming, A-to-Z lower-casing, prefix tests, comma-split
 * element lists and the number parsers. ParseInt32 and ParseDecimal both go through Parse. Parse
 * handles blanks, the sign and the hex markers, then calls Digits. Digits rejects any non-digit
 * and stops as soon as the running value passes a limit, so overflow is caught before it can wrap.
 */
#include "commands/command_text.h"

#include <limits>

namespace runvex::commands {

namespace {

// Only ASCII capitals change, so bytes above 0x7F pass through untouched.
char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view SkipLeadingBlanks(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  return t;
}

// Digits only, in `base`; nothing when empty, with another character or when
// the value exceeds `limit`.
std::optional<uint64_t> Digits(std::string_view t, unsigned base, uint64_t limit) {
  if (t.empty()) return std::nullopt;
  uint64_t v = 0;
  for (char c : t) {
    const int d = base == 16 ? HexValue(c) : (IsDigit(c) ? c - '0' : -1);
    if (d < 0) return std::nullopt;
    v = v * base + static_cast<unsigned>(d);
    // Checking after every digit keeps v small: it is at most limit * 16 + 15, about 2^36, before
    // it is rejected.
    if (v > limit) return std::nullopt;
  }
  return v;
}

std::optional<int32_t> Parse(std::string_view text, bool allow_hex) {
  std::string_view t = SkipLeadingBlanks(text);
  bool negative = false;
  // The sign comes before any hex marker, so "-$10" is accepted and "$-10" fails on the '-'.
  if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  if (allow_hex) {
    size_t skip = 0;
    // '$' or 'x' marks hex with one character, "0x" with two; a plain "0" falls through to
    // decimal.
    if (!t.empty() && (t.front() == '$' || t.front() == 'x' || t.front() == 'X')) skip = 1;
    else if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) skip = 2;
    if (skip) {
      const auto v = Digits(t.substr(skip), 16, 0xFFFFFFFFu);
      if (!v) return std::nullopt;
      const uint32_t bits = static_cast<uint32_t>(*v);
      // Hex is a bit pattern and negation wraps in unsigned arithmetic: "$FFFFFFFF" gives -1, and
      // "-$1" gives 0xFFFFFFFF, also -1.
      return static_cast<int32_t>(negative ? 0u - bits : bits);
    }
  }
  // The negative limit is one larger, so "-2147483648" is accepted while "2147483648" is rejected.
  const uint64_t limit = negative ? 2147483648u : 2147483647u;
  const auto v = Digits(t, 10, limit);
  if (!v) return std::nullopt;
  // Negating in 64 bits avoids overflowing int32 for 2147483648; the result then fits exactly.
  return negative ? static_cast<int32_t>(-static_cast<int64_t>(*v)) : static_cast<int32_t>(*v);
}

}  // namespace

std::string_view Trim(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  return text;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerChar(c);
  return out;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (LowerChar(text[i]) != LowerChar(prefix[i])) return false;
  return true;
}

std::optional<EnginePrefix> DetectPrefix(std::string_view text) {
  struct Known {
    std::string_view text;
    bool waiting;
  };
  static constexpr Known kPrefixes[] = {{"kcommandw:", true}, {"kw:", true}, {"kcommand:", false}, {"k:", false}};
  // The returned length is that of the matched prefix, e.g. 3 for "KW:", so the caller can cut
  // exactly that many characters.
  for (const Known& p : kPrefixes)
    if (StartsWithNoCase(text, p.text)) return EnginePrefix{p.text.size(), p.waiting};
  return std::nullopt;
}

std::string WithoutBlanksAndUnderscores(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != ' ' && c != '_') out.push_back(c);
  return out;
}

ElementList::ElementList(std::string_view text) {
  // The stored views point into `text`, so the list must not outlive the text it was built from.
  if (text.empty()) return;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      // The piece after the last comma is always pushed, even when empty: "a," gives two elements,
      // "a" and "".
      elements_.push_back(text.substr(start));
      break;
    }
    elements_.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

std::string_view ElementList::operator[](size_t n) const {
  if (elements_.empty()) return {};
  // Index 0 is treated as 1, and any n past the end gives the last element: for "5,6", [3] gives
  // "6".
  if (n == 0) n = 1;
  return n > elements_.size() ? elements_.back() : elements_[n - 1];
}

std::optional<int32_t> ParseInt32(std::string_view text) { return Parse(text, true); }
std::optional<int32_t> ParseDecimal(std::string_view text) { return Parse(text, false); }

int32_t LeadingDigits(std::string_view text) {
  int64_t v = 0;
  for (char c : text) {
    if (!IsDigit(c)) break;
    v = v * 10 + (c - '0');
    // Saturates instead of failing: "99999999999" gives 2147483647, and "12ab" gives 12.
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(v);
}

std::string Decimal(int64_t value) { return std::to_string(value); }

}  // namespace runvex::commands
