// Conversions with the system ANSI code page keep embedded NULs.
#include <gtest/gtest.h>

#include "base/code_page_win.h"

namespace runvex::win {
namespace {

using namespace std::string_literals;

TEST(AnsiCodePage, ConversionsKeepEmbeddedNuls) {
  EXPECT_EQ(Widen("a\0b"s), L"a\0b"s);
  EXPECT_EQ(Narrow(L"a\0b"s), "a\0b"s);
  const AnsiCodePage cp;
  EXPECT_EQ(cp.ToWide("x\0\0y"s), u"x\0\0y"s);
  EXPECT_EQ(cp.FromWide(u"x\0\0y"s), "x\0\0y"s);
  EXPECT_EQ(Widen(""), L"");

  // A pointer carries no length: it ends at its NUL.
  EXPECT_EQ(Narrow(L"a\0b"), "a");
  EXPECT_EQ(Narrow(static_cast<const wchar_t*>(nullptr)), "");
}

}  // namespace
}  // namespace runvex::win
