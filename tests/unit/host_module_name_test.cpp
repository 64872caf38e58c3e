// The host program's name the Flash control is told.
#include <gtest/gtest.h>

#include <cstring>

#include "intercept/path_preparation.h"

namespace runvex::intercept {
namespace {

TEST(HostModuleName, NameAndItsTruncation) {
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
