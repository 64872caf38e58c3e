/*
 * Tests JoinBelow, which places a file under a base folder from a sub-folder and a name. An
 * accepted pair must give the expected full path, plus a folder equal to that path cut just after
 * its last backslash. A refused pair must convert to false and carry a refusal text containing the
 * given reason word.
 */
#include <gtest/gtest.h>

#include "payload/safe_path.h"

using namespace runvex::payload;

TEST(SafePath, JoinsOrdinaryFoldersAndNames) {
  struct Case {
    const char* sub;
    const char* name;
    const char* path;
  };
  // Forward slashes and trailing separators come out as single backslashes, and dot levels vanish.
  // Names such as ..c, x..y, nul1.txt and COM10 are treated as ordinary.
  const Case cases[] = {
      {"", "a.txt", "T:\\rt\\a.txt"},
      {".", "movie.swf", "T:\\rt\\movie.swf"},
      {"data", "a.png", "T:\\rt\\data\\a.png"},
      {"data\\img", "b.png", "T:\\rt\\data\\img\\b.png"},
      {"data/img/", "b.png", "T:\\rt\\data\\img\\b.png"},
      {".\\data\\.", "c", "T:\\rt\\data\\c"},
      {"tool", "kestrix.ini", "T:\\rt\\tool\\kestrix.ini"},
      {"a.b\\..c", "x..y", "T:\\rt\\a.b\\..c\\x..y"},
      {"console", "nul1.txt", "T:\\rt\\console\\nul1.txt"},
      {"", "COM10", "T:\\rt\\COM10"},
      {"", ".hidden", "T:\\rt\\.hidden"},
  };
  for (const Case& c : cases) {
    const SafeJoin j = JoinBelow("T:\\rt", c.sub, c.name);
    ASSERT_TRUE(j) << c.sub << " | " << c.name << ": " << j.refusal;
    EXPECT_EQ(j.target->path, c.path);
    // For example, T:\rt\data\a.png must give the folder T:\rt\data\, trailing backslash included.
    EXPECT_EQ(j.target->folder, std::string(c.path).substr(0, std::string(c.path).rfind('\\') + 1));
  }
  EXPECT_EQ(JoinBelow("T:\\rt\\", "", "a").target->path, "T:\\rt\\a");  // a trailing separator counts once
}

TEST(SafePath, RefusesAnythingNotAPlainFileBelowTheFolder) {
  struct Case {
    const char* sub;
    const char* name;
    const char* reason;  // a part of the refusal
  };
  // Device names are refused in any case, with or without an extension, and also as folder levels.
  const Case cases[] = {
      {"..", "x", "leaves the folder"},
      {"a\\..\\..\\b", "x", "leaves the folder"},
      {"a/../../b", "x", "leaves the folder"},
      {"", "..", "leaves the folder"},
      {"", ".", "leaves the folder"},
      {"", "..\\..\\X.kestrix.ini", "separator"},
      {"", "sub/x", "separator"},
      {"\\Windows", "x", "root"},
      {"/etc", "x", "root"},
      {"C:\\Windows", "x", "colon"},
      {"C:", "x", "colon"},
      {"", "C:x", "colon"},
      {"", "a.txt:stream", "colon"},
      {"a\\\\b", "x", "empty folder level"},
      {"", "", "empty name"},
      {"", "CON", "device"},
      {"", "nul", "device"},
      {"", "NUL.txt", "device"},
      {"", "com1.dll", "device"},
      {"", "LPT9", "device"},
      {"", "aux .x", "device"},
      {"", "CONOUT$", "device"},
      {"PRN", "x", "device"},
      {"data\\com3", "x", "device"},
      {"", "a.dll.", "trailing"},
      {"", "a.dll ", "trailing"},
      {"data.", "x", "trailing"},
      {"data \\img", "x", "trailing"},
      {"", "a<b", "reserved"},
      {"", "a>b", "reserved"},
      {"", "a\"b", "reserved"},
      {"", "a|b", "reserved"},
      {"", "a?b", "reserved"},
      {"da*ta", "x", "reserved"},
      {"", "a\tb", "control"},
  };
  for (const Case& c : cases) {
    const SafeJoin j = JoinBelow("T:\\rt", c.sub, c.name);
    EXPECT_FALSE(j) << c.sub << " | " << c.name;
    // The reason is matched as a substring, so only that word has to appear somewhere in the
    // refusal.
    EXPECT_NE(j.refusal.find(c.reason), std::string::npos) << c.sub << " | " << c.name << ": " << j.refusal;
  }
  EXPECT_FALSE(JoinBelow("", "", "a"));  // no folder given: nothing is written anywhere
}
