// Conversion between UTF-16 and the 8-bit texts of a code page: the control's
// wide strings on one side, the texts every movie command and path works on
// on the other.
//
// Conversions go by length: an embedded NUL is a character like any other,
// becomes a NUL on the other side, and the text after it is converted too.
// A text that is to end at its first NUL must be cut by the caller.
#pragma once

#include <string>
#include <string_view>

namespace runvex::base {

class CodePage {
 public:
  virtual ~CodePage() = default;
  // Characters without a form in the code page become that code page's
  // default character.
  virtual std::string FromWide(std::u16string_view wide) const = 0;
  virtual std::u16string ToWide(std::string_view text) const = 0;
};

// ISO 8859-1: bytes are the first 256 code points; every other character
// becomes '?'. Stands for the system code page wherever none is at hand.
class Latin1CodePage final : public CodePage {
 public:
  std::string FromWide(std::u16string_view wide) const override;
  std::u16string ToWide(std::string_view text) const override;
};

}  // namespace runvex::base
