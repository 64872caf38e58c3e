/*
 * Builds the values of the action stack and converts them between kinds, and every conversion
 * takes the movie's version because several answers change at version 7. ToNumber and ToBoolean of
 * a string go through StringToNumber, and ToString of a number goes through NumberToString.
 * LooseEquals chooses a conversion by the pair of kinds and then compares the results. Each
 * factory sets one payload field and leaves the others at their defaults, so only the field that
 * matches kind_ carries meaning.
 */
#include "standin/player/avm1_value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace runvex::standin {

Value Value::Boolean(bool b) {
  Value v(Kind::Boolean);
  v.boolean_ = b;
  return v;
}

Value Value::Number(double d) {
  Value v(Kind::Number);
  v.number_ = d;
  return v;
}

Value Value::String(std::string s) {
  Value v(Kind::String);
  v.string_ = std::move(s);
  return v;
}

std::string NumberToString(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  // Covers both +0 and -0, so negative zero prints as "0" and not "-0".
  if (d == 0) return "0";
  char buf[40];
  // %.15g drops trailing zeros and the point of whole numbers: 3.0 prints "3", 0.1 prints "0.1"
  // and 1e21 prints "1e+21".
  std::snprintf(buf, sizeof buf, "%.15g", d);
  return buf;
}

double StringToNumber(const std::string& s, int version) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  size_t b = 0, e = s.size();
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  // Empty or all-blank text gives NaN from version 7 on and 0 before it.
  if (b == e) return version >= 7 ? nan : 0.0;
  const std::string t = s.substr(b, e - b);
  size_t i = 0;
  bool negative = false;
  // At most one sign is taken; t is not empty here because b < e.
  if (t[i] == '+' || t[i] == '-') negative = t[i++] == '-';
  // At least one character must follow "0x": "0x" alone falls to the decimal path, which reads the
  // "0", stops at 'x' and returns NaN.
  if (t.size() - i > 2 && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    double v = 0;
    for (size_t k = i + 2; k < t.size(); ++k) {
      const char c = t[k];
      int digit;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      else return nan;
      // Example: "0x1F" gives 1 * 16 + 15 = 31, and "-0x1F" gives -31.
      v = v * 16 + digit;
    }
    return negative ? -v : v;
  }
  // Decimal: digits, optional fraction, optional exponent, and nothing else.
  size_t k = i;
  bool digits = false;
  while (k < t.size() && t[k] >= '0' && t[k] <= '9') k++, digits = true;
  if (k < t.size() && t[k] == '.') {
    ++k;
    while (k < t.size() && t[k] >= '0' && t[k] <= '9') k++, digits = true;
  }
  // A lone "." or sign gives NaN, while ".5" and "5." both pass.
  if (!digits) return nan;
  if (k < t.size() && (t[k] == 'e' || t[k] == 'E')) {
    size_t m = k + 1;
    if (m < t.size() && (t[m] == '+' || t[m] == '-')) ++m;
    // An exponent needs at least one digit, so "1e" and "1e+" are NaN.
    if (m == t.size() || t[m] < '0' || t[m] > '9') return nan;
    while (m < t.size() && t[m] >= '0' && t[m] <= '9') ++m;
    k = m;
  }
  if (k != t.size()) return nan;
  // Only text already checked as decimal gets here, so strtod reads all of t, and it applies any
  // sign still in t itself.
  return std::strtod(t.c_str(), nullptr);
}

double Value::ToNumber(int version) const {
  switch (kind_) {
    case Kind::Undefined:
    case Kind::Null:
      // Undefined and null are NaN from version 7 on and 0 before it.
      return version >= 7 ? std::numeric_limits<double>::quiet_NaN() : 0.0;
    case Kind::Boolean:
      return boolean_ ? 1 : 0;
    case Kind::Number:
      return number_;
    case Kind::String:
      return StringToNumber(string_, version);
  }
  return 0;
}

std::string Value::ToString(int version) const {
  switch (kind_) {
    case Kind::Undefined:
      return version >= 7 ? "undefined" : "";
    case Kind::Null:
      return "null";
    case Kind::Boolean:
      return boolean_ ? "true" : "false";
    case Kind::Number:
      return NumberToString(number_);
    case Kind::String:
      return string_;
  }
  return "";
}

bool Value::ToBoolean(int version) const {
  switch (kind_) {
    case Kind::Undefined:
    case Kind::Null:
      return false;
    case Kind::Boolean:
      return boolean_;
    case Kind::Number:
      return number_ != 0 && !std::isnan(number_);
    case Kind::String:
      // From version 7 any non-empty string is true, even "0". Before that the string is read as a
      // number, so "0" and "abc" are false and "1" is true.
      if (version >= 7) return !string_.empty();
      {
        const double d = StringToNumber(string_, version);
        return d != 0 && !std::isnan(d);
      }
  }
  return false;
}

bool LooseEquals(const Value& a, const Value& b, int version) {
  using K = Value::Kind;
  const bool a_nullish = a.kind() == K::Undefined || a.kind() == K::Null;
  const bool b_nullish = b.kind() == K::Undefined || b.kind() == K::Null;
  // Undefined equals null, but either one against any other kind is unequal, so null == 0 is
  // false.
  if (a_nullish || b_nullish) return a_nullish && b_nullish;
  if (a.kind() == K::String && b.kind() == K::String) return a.ToString(version) == b.ToString(version);
  if (a.kind() == K::Boolean && b.kind() == K::Boolean) return a.ToBoolean(version) == b.ToBoolean(version);
  // Number against number, string or boolean compares as numbers (NaN never equals).
  return a.ToNumber(version) == b.ToNumber(version);
}

}  // namespace runvex::standin
