// Splitting and joining paths with "\" and "/" as separators.
#include <gtest/gtest.h>

#include "base/paths.h"

namespace runvex::base {
namespace {

// Each case gives one path and its four expected parts. The folder part keeps its last separator,
// while the folder drops it; "C:Demo.exe" gives "C:" for both. The extension is taken from the
// file name only, so "dir.d\\name" has none, and "a.b.txt" gives ".txt".
TEST(Paths, SplitsAtEitherSeparatorAndAfterADrive) {
  struct Case {
    const char* path;
    const char* folder_part;
    const char* folder;
    const char* name;
    const char* extension;
  };
  const Case cases[] = {
      {"C:\\Games\\Demo.EXE", "C:\\Games\\", "C:\\Games", "Demo.EXE", ".EXE"},
      {"C:/Games/sub\\a.b.txt", "C:/Games/sub\\", "C:/Games/sub", "a.b.txt", ".txt"},
      {"C:\\Demo.exe", "C:\\", "C:", "Demo.exe", ".exe"},
      {"C:Demo.exe", "C:", "C:", "Demo.exe", ".exe"},
      {"\\Demo", "\\", "", "Demo", ""},
      {"Demo.exe", "", "", "Demo.exe", ".exe"},
      {"dir.d\\name", "dir.d\\", "dir.d", "name", ""},
      {"C:\\dir\\", "C:\\dir\\", "C:\\dir", "", ""},
      {"a:b\\c:d", "a:b\\", "a:b", "c:d", ""},  // only a drive at the start splits at ':'
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FolderPartOf(c.path), c.folder_part) << c.path;
    EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
    EXPECT_EQ(ExtensionOf(c.path), c.extension) << c.path;
  }
}

// A separator is added only to a non-empty path that ends in neither kind. Joining onto a bare
// drive adds none, so "C:" and "a.txt" give the drive-relative "C:a.txt".
TEST(Paths, SeparatorsAtTheEndAndJoining) {
  EXPECT_EQ(WithTrailingSeparator("C:\\rt"), "C:\\rt\\");
  EXPECT_EQ(WithTrailingSeparator("C:\\rt\\"), "C:\\rt\\");
  EXPECT_EQ(WithTrailingSeparator("C:/rt/"), "C:/rt/");
  EXPECT_EQ(WithTrailingSeparator(""), "");

  // Every trailing separator of either kind is stripped, so a lone "\\" becomes empty.
  EXPECT_EQ(WithoutTrailingSeparators("C:\\rt\\/\\"), "C:\\rt");
  EXPECT_EQ(WithoutTrailingSeparators("\\"), "");

  EXPECT_EQ(JoinPath("C:\\rt", "a.txt"), "C:\\rt\\a.txt");
  EXPECT_EQ(JoinPath("C:\\rt\\", "a.txt"), "C:\\rt\\a.txt");
  EXPECT_EQ(JoinPath("/tmp/rt/", "a.txt"), "/tmp/rt/a.txt");
  EXPECT_EQ(JoinPath("C:", "a.txt"), "C:a.txt");
  EXPECT_EQ(JoinPath("", "a.txt"), "a.txt");
}

}  // namespace
}  // namespace runvex::base
