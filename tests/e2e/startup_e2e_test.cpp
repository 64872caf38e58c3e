// Start-up as a user meets it: the packaged program from the process's side.
#include <gtest/gtest.h>

#include "harness_win.h"

using namespace runvex::e2e;

TEST(Startup, UnreadablePayloadEndsWithCode2AndNoWindow) {
  Scratch s;
  fs::copy_file(EngineExe(), s / "bare.exe");
  Process p = Process::Start(s / "bare.exe");
  EXPECT_EQ(p.Wait(), 2u);
  EXPECT_TRUE(p.Windows("K_Runvex main").empty());
}
