// A value on the action stack or in a variable, with the conversions the
// player's actions use. Conversions depend on the movie's version the way
// the Flash player's do: before version 7 undefined reads as "" and 0.
#pragma once

#include <cstddef>
#include <string>

namespace runvex::standin {

class Value {
 public:
  enum class Kind { Undefined, Null, Boolean, Number, String };

  Value() = default;
  static Value Null() { return Value(Kind::Null); }
  static Value Boolean(bool b);
  static Value Number(double d);
  static Value String(std::string s);

  Kind kind() const { return kind_; }
  bool IsUndefined() const { return kind_ == Kind::Undefined; }
  bool IsString() const { return kind_ == Kind::String; }
  // Bytes of a string value (0 for the other kinds): what copying it costs.
  size_t StringSize() const { return kind_ == Kind::String ? string_.size() : 0; }

  double ToNumber(int version) const;
  std::string ToString(int version) const;
  bool ToBoolean(int version) const;

 private:
  explicit Value(Kind k) : kind_(k) {}
  Kind kind_ = Kind::Undefined;
  bool boolean_ = false;
  double number_ = 0;
  std::string string_;
};

// The text of a number as the player prints it: integers without a point,
// otherwise up to 15 significant digits; "NaN", "Infinity", "-Infinity".
std::string NumberToString(double d);
// A number from text: decimal with optional sign, fraction and exponent, or
// "0x" hexadecimal; surrounding blanks allowed; anything else is NaN.
double StringToNumber(const std::string& s, int version);

// Equality of Equals2 (ECMA-style loose equality) and the ordering of Less2.
bool LooseEquals(const Value& a, const Value& b, int version);

}  // namespace runvex::standin
