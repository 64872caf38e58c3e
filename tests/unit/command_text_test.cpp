// Text rules of the movie commands: number conversions, element lists, the
// escape decoding, engine prefixes, DDE requests and registry targets.
#include <gtest/gtest.h>

#include "base/code_page.h"
#include "commands/command_text.h"
#include "commands/dde_request.h"
#include "commands/escape_decoding.h"
#include "commands/registry_target.h"

using namespace runvex::commands;

TEST(CommandText, IntegerConversions) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  };
  const Case cases[] = {{"42", 42},          {"  -7", -7},        {"+3", 3},          {"$1F", 31},
                        {"x10", 16},         {"0x10", 16},        {"0XfF", 255},      {"$FFFFFFFF", -1},
                        {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}, {"2147483648", std::nullopt},
                        {"$100000000", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt}, {"12 ", std::nullopt},
                        {"1a", std::nullopt}, {"$", std::nullopt}, {"abc", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ParseInt32(c.text), c.value) << c.text;
  EXPECT_EQ(ParseDecimal("$10"), std::nullopt);
  EXPECT_EQ(ParseDecimal(" 65"), 65);
  EXPECT_EQ(LeadingDigits("12px"), 12);
  EXPECT_EQ(LeadingDigits(""), 0);
  EXPECT_EQ(LeadingDigits(" 12"), 0);
  EXPECT_EQ(LeadingDigits("99999999999999999999"), INT32_MAX);
}

TEST(CommandText, ElementListRepeatsTheLastElement) {
  const ElementList ab("a,b");
  EXPECT_EQ(ab.Count(), 2u);
  EXPECT_EQ(ab[1], "a");
  EXPECT_EQ(ab[3], "b");
  const ElementList blanks(" a , ,");
  EXPECT_EQ(blanks.Count(), 3u);
  EXPECT_EQ(blanks[1], " a ");
  EXPECT_EQ(blanks[3], "");
  const ElementList none("");
  EXPECT_EQ(none.Count(), 0u);
  EXPECT_EQ(none[1], "");
  EXPECT_EQ(ElementList("whole")[4], "whole");
}

TEST(CommandText, TrimAndLower) {
  EXPECT_EQ(Trim("\t  Exec \r\n"), "Exec");
  EXPECT_EQ(Lower("AbC\xC4Z"), "abc\xC4z");  // only A to Z change
}

TEST(EscapeDecoding, HexEscapesThenLooseUtf8) {
  const runvex::base::Latin1CodePage cp;
  struct Case {
    const char* text;
    size_t start;
    std::optional<std::string> decoded;
  };
  const Case cases[] = {
      {"C:_5Cdir_5Cprog.exe", 1, "C:\\dir\\prog.exe"},
      {"_C3_A9", 1, "\xE9"},                  // U+00E9
      {"notepad_2Eexe", 1, "notepad.exe"},
      {"ab_4", 1, "ab_4"},                    // an underscore among the last two characters is copied
      {"ab_", 1, "ab_"},
      {"a_zz", 1, std::nullopt},              // not hexadecimal: the whole decoding fails
      {"C:\\m\\_25mydoc_25_2Fmy_file.txt", 1, std::nullopt},
      {"_41_42", 4, "_41B"},                  // characters before the start stay
      {"_5F41", 1, "_41"},                    // scanning goes on after the three characters
      {"_E2_82_AC", 1, "?"},                  // U+20AC has no Latin-1 form
      {"_C3", 1, "\xC3"},                     // a cut-off sequence keeps its bytes
      {"_E2_82", 1, "\xE2\x82"},
      {"x_C3", 1, "x\xC3"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeDecode(c.text, c.start, cp), c.decoded) << c.text;
  EXPECT_EQ(DecodeUtf8Loosely("\xE2\x82\xAC"), u"\u20AC");
  EXPECT_EQ(DecodeUtf8Loosely("\xEF\x41\x41"), std::u16string(1, char16_t(0xF041)));  // continuations unchecked
  EXPECT_EQ(DecodeUtf8Loosely("\x80\xF0"), u"\u0080\u00F0");
}

TEST(EnginePrefix, OrderAndKinds) {
  EXPECT_EQ(DetectPrefix("KCOMMANDW:quit")->length, 10u);
  EXPECT_TRUE(DetectPrefix("kcommandw:quit")->waiting);
  EXPECT_EQ(DetectPrefix("Kw:quit")->length, 3u);
  EXPECT_EQ(DetectPrefix("kcommand:quit")->length, 9u);
  EXPECT_FALSE(DetectPrefix("kcommand:quit")->waiting);
  EXPECT_EQ(DetectPrefix("k:quit")->length, 2u);
  EXPECT_FALSE(DetectPrefix("kcommand quit"));
  EXPECT_FALSE(DetectPrefix(" k:quit"));
}

namespace {

std::vector<uint8_t> SharedBlock(const std::string& app, const std::string& topic) {
  std::vector<uint8_t> block(2524, 0);
  block[640] = static_cast<uint8_t>(app.size());
  std::copy(app.begin(), app.end(), block.begin() + 641);
  block[896] = static_cast<uint8_t>(topic.size());
  std::copy(topic.begin(), topic.end(), block.begin() + 897);
  return block;
}

}  // namespace

TEST(DdeRequest, RecognisedAgainstTheSharedBlock) {
  const auto block = SharedBlock("Shell", "Open");
  const auto quoted = RecogniseDdeRequest("DDE:Shell:Open: \"C:\\a b.txt\",,3,x ", block);
  ASSERT_TRUE(quoted);
  EXPECT_EQ(quoted->target, "C:\\a b.txt");
  EXPECT_EQ(quoted->parameters, ",,3,x");
  EXPECT_EQ(quoted->window_number, "3");
  const auto bare = RecogniseDdeRequest("dde:Shell:Open:notes.txt", block);
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->target, "notes.txt");
  EXPECT_EQ(bare->parameters, " ");
  EXPECT_FALSE(RecogniseDdeRequest("dde:Shell:Open:\"a.txt\"", block));     // empty parameter part, no comma
  EXPECT_FALSE(RecogniseDdeRequest("dde:shell:Open:notes.txt", block));     // names compare case-sensitively
  EXPECT_FALSE(RecogniseDdeRequest("dde:Shell:Close:notes.txt", block));
  EXPECT_FALSE(RecogniseDdeRequest("dde:Shell:Open:notes.txt", {}));        // no shared block
  // Without a closing quote the whole rest is the target and the parameter part is empty.
  EXPECT_FALSE(RecogniseDdeRequest("dde:Shell:Open:\"unclosed,x", block));
}

TEST(DdeRequest, LengthBytesBeyondTheBlockAreRefused) {
  std::vector<uint8_t> block(700, 0);
  block[640] = 200;  // the text would run past the end
  EXPECT_FALSE(LengthPrefixedText(block, 640));
  EXPECT_FALSE(RecogniseDdeRequest("dde:x:y:z", block));
  EXPECT_FALSE(LengthPrefixedText(block, 896));
  block[640] = 59;
  EXPECT_EQ(LengthPrefixedText(block, 640)->size(), 59u);
}

TEST(RegistryTarget, Parsing) {
  using T = RegistryValueType;
  using R = RegistryRoot;
  struct Case {
    const char* text;
    RegistryTarget target;
  };
  const Case cases[] = {
      {"INT:HKEY_LOCAL_MACHINE\\Software\\Acme\\Game\\HighScore=0",
       {T::kInteger, R::kLocalMachine, "Software\\Acme\\Game", "HighScore", "0"}},
      {"HKEY_CURRENT_USER\\Software\\Acme\\Name=Bob", {T::kString, R::kCurrentUser, "Software\\Acme", "Name", "Bob"}},
      {"string:hkey_classes_root\\.xyz\\", {T::kString, R::kClassesRoot, ".xyz", "", ""}},
      {"integer:Software\\Acme\\Count=7", {T::kInteger, R::kCurrentUser, "Software\\Acme", "Count", "7"}},
      // The split is at the last '\' of the whole text.
      {"Software\\Acme\\Path=C:\\Games", {T::kString, R::kCurrentUser, "Software\\Acme\\Path=C:", "Games", ""}},
      // Without any '\' the whole text is the key path.
      {"Acme=1", {T::kString, R::kCurrentUser, "Acme=1", "", ""}},
      // Not a type: the text stays whole and "DWORD:Software" is part of the key path.
      {"DWORD:Software\\Acme\\X=1", {T::kString, R::kCurrentUser, "DWORD:Software\\Acme", "X", "1"}},
      {"HKEY_USERS\\x\\v", {T::kString, R::kCurrentUser, "HKEY_USERS\\x", "v", ""}},
      {"Software\\Acme\\a=b=c", {T::kString, R::kCurrentUser, "Software\\Acme", "a", "b=c"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRegistryTarget(c.text), c.target) << c.text;
}
