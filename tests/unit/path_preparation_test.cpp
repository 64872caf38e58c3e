// What the file replacements make of a path before the store or the system
// sees it, and the host program's name the control is told.
#include <gtest/gtest.h>

#include <cstring>

#include "intercept/path_preparation.h"

namespace runvex::intercept {
namespace {

// Stands in for the path macros: "%LOCAL%" becomes a folder, "%INMEM%" is cut off.
bool FakeExpand(std::string& path, size_t start) {
  EXPECT_EQ(start, 1u);
  if (size_t at = path.find("%LOCAL%"); at != std::string::npos) {
    path = "C:\\Engine\\" + path.substr(at + 7);
    return true;
  }
  if (size_t at = path.find("%INMEM%"); at != std::string::npos) path = path.substr(at + 7);
  return false;
}

TEST(PathPreparation, FolderMacroRewritesInMemoryMacroCutsPlainPathStays) {
  const PreparedPath folder = PreparePath("%local%save.txt", FakeExpand);
  EXPECT_TRUE(folder.rewritten);
  EXPECT_EQ(folder.path, "C:\\Engine\\SAVE.TXT");

  const PreparedPath inmem = PreparePath("x\\%inmem%\\data.txt", FakeExpand);
  EXPECT_FALSE(inmem.rewritten);
  EXPECT_EQ(inmem.lookup, "\\DATA.TXT");

  const PreparedPath plain = PreparePath("C:\\Any\\Movie.swf", FakeExpand);
  EXPECT_FALSE(plain.rewritten);
  EXPECT_EQ(plain.lookup, "C:\\ANY\\MOVIE.SWF");

  EXPECT_EQ(PreparePath("a\xe9.txt", nullptr).lookup, "A\xe9.TXT");  // only ASCII letters change case
}

TEST(PathPreparation, HostModuleNameAndItsTruncation) {
  EXPECT_EQ(HostModuleName("C:\\Games\\Run"), "C:\\Games\\Run\\zozavova.swf");
  EXPECT_EQ(HostModuleName("C:\\"), "C:\\zozavova.swf");

  const std::string name = HostModuleName("C:\\Games");
  char buf[16];
  std::memset(buf, 'z', sizeof buf);
  EXPECT_EQ(CopyTruncated(name, buf, 8), 7u);
  EXPECT_EQ(std::string(buf), name.substr(0, 7));
  EXPECT_EQ(buf[8], 'z');  // nothing written past the given size

  char big[64];
  EXPECT_EQ(CopyTruncated(name, big, sizeof big), name.size());
  EXPECT_EQ(std::string(big), name);
  EXPECT_EQ(CopyTruncated(name, big, 0), 0u);
  EXPECT_EQ(CopyTruncated(name, nullptr, 10), 0u);
}

}  // namespace
}  // namespace runvex::intercept
