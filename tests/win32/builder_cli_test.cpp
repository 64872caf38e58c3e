// runvex-build.exe as a Windows console program: it builds the fixture
// project onto the real engine, verifies the result, replaces an earlier
// output, and leaves nothing behind when a build fails.
#include <windows.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/engine_ids.h"
#include "base/win_handles.h"
#include "payload/config_record.h"
#include "payload/exe_appender.h"

using namespace runvex;
using namespace runvex::payload;
namespace fs = std::filesystem;

namespace {

// Runs runvex-build.exe (beside this test, in the working folder) with `args`.
DWORD RunBuilder(const std::string& args) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // The command line is built in a std::string because CreateProcessA takes a non-const buffer for
  // it, which cmd.data() supplies.
  std::string cmd = "runvex-build.exe " + args;
  // 9999 (no launch) and 9998 (timeout) lie outside the builder's own exit codes 0 and 1, so
  // neither can pass an ASSERT_EQ against 0 or 1.
  if (!::CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 9999;
  // Both handles go into KernelHandle objects before the first early return, so the timeout path
  // below hands them over too.
  win::KernelHandle process(pi.hProcess), thread(pi.hThread);
  // The builder gets 120000 ms (two minutes); if it is still running it is terminated and the call
  // reports 9998.
  if (::WaitForSingleObject(pi.hProcess, 120000) != WAIT_OBJECT_0) {
    ::TerminateProcess(pi.hProcess, 1);
    return 9998;
  }
  DWORD code = 0;
  ::GetExitCodeProcess(pi.hProcess, &code);
  return code;
}

// Quoting keeps a path with spaces, such as one under the temp folder, as one argument of the
// builder's command line.
std::string Q(const fs::path& p) { return "\"" + p.string() + "\""; }

class BuilderProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name carries this process id, so two test processes running at once never share
    // or delete each other's output.
    dir_ = fs::temp_directory_path() / ("runvex-builder-" + std::to_string(::GetCurrentProcessId()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

}  // namespace

TEST_F(BuilderProgram, BuildsTheFixtureOntoTheEngineAndVerifiesIt) {
  // The fixture project is looked up in the working folder, beside runvex-build.exe and
  // runvex.exe.
  const fs::path project = fs::current_path() / "builder-fixture" / "project.toml";
  ASSERT_TRUE(fs::exists(project));
  const fs::path out = dir_ / "fixture.exe";
  ASSERT_EQ(RunBuilder("build " + Q(project) + " -o " + Q(out) + " --engine runvex.exe"), 0u);
  EXPECT_EQ(RunBuilder("verify " + Q(out)), 0u);
  // The projector must be larger than the engine it was built from, since the build adds the
  // payload to it.
  EXPECT_GT(fs::file_size(out), fs::file_size("runvex.exe"));

  // The engine's reader sees the record and every item.
  TLoxExeAppender reader;
  // The reader is pointed at the built file instead of the running test executable.
  reader.UseCurrentExeOnExtract = false;
  reader.ExeFile = out.string();
  MemoryStream record;
  int entries = 0;
  // The callback runs once per stored item. Only the item tagged "Ini information" is streamed
  // into `record`; every other item is skipped through `ignore`.
  reader.OnExtractFile = [&](TLoxExeAppender& r, std::string&, std::string&, bool& ignore) {
    ++entries;
    if (r.CurrentTag() == "Ini information") r.TargetStream = &record;
    else ignore = true;
  };
  reader.ExtractSession(ids::kSessionName);
  EXPECT_EQ(entries, 11);
  const ConfigRecord config = ConfigRecord::FromPayload(record.Bytes());
  EXPECT_EQ(record.Bytes().size(), kConfigRecordSize);
  EXPECT_EQ(config.WindowCaption(), "Runvex fixture \x96 caf\xE9");
  EXPECT_TRUE(config.TransparentColorIsMovieBackground());

  // Building again replaces the earlier output.
  ASSERT_EQ(RunBuilder("build " + Q(project) + " -o " + Q(out) + " --engine runvex.exe"), 0u);
  EXPECT_EQ(RunBuilder("verify " + Q(out)), 0u);
}

TEST_F(BuilderProgram, AFailedBuildLeavesNothing) {
  const fs::path project = dir_ / "bad.toml";
  const fs::path fixture = fs::current_path() / "builder-fixture";
  std::ofstream(project) << "movie = \"" << (fixture / "movie.swf").generic_string() << "\"\n[[item]]\nkind = \"button\"\n"
                         << "slot = 12\nfile = \"" << (fixture / "close.bmp").generic_string() << "\"\n";
  // Without -o the output would be bad.exe next to the project. A button at slot 12 must make the
  // build fail with exit code 1.
  EXPECT_EQ(RunBuilder("build " + Q(project) + " --engine runvex.exe"), 1u);
  EXPECT_FALSE(fs::exists(dir_ / "bad.exe"));
  // A count of 1 means bad.toml is the only entry left in the folder: no output and no partial or
  // temporary file remains.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  EXPECT_NE(RunBuilder("verify " + Q(project)), 0u) << "a project file is no projector";
}
