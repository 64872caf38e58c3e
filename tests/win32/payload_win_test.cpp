// The payload reader on real Windows files: a projector read back through the
// Windows file source, and the engine ending with exit code 2 without one.
#include <windows.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/engine_ids.h"
#include "base/win_handles.h"
#include "payload/exe_appender.h"
#include "payload/session_writer.h"

using namespace runvex;
using namespace runvex::payload;
namespace fs = std::filesystem;

namespace {

// When the file can't be opened, the two iterators compare equal at once and the result is empty.
std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// trunc makes a second write to the same path replace the file rather than add to it.
void WriteAll(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Gives the child's exit code, 9999 when it could not be started, or 9998 when it ran past 60
// seconds and was terminated.
DWORD RunAndWait(const fs::path& exe) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // Quotes keep a path with spaces as one program name; cmd.data() is passed because
  // CreateProcessA may write into the command-line buffer.
  std::string cmd = "\"" + exe.string() + "\"";
  if (!::CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 9999;
  win::KernelHandle process(pi.hProcess), thread(pi.hThread);
  if (::WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) {
    ::TerminateProcess(pi.hProcess, 1);
    return 9998;
  }
  // GetExitCodeProcess's result is not checked; code starts at 0 so a failed call reads as exit
  // code 0.
  DWORD code = 0;
  ::GetExitCodeProcess(pi.hProcess, &code);
  return code;
}

// Gives each test a temporary folder named by process id; the error_code overload keeps TearDown
// from throwing when a file can't be removed.
class EngineProjector : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("runvex-win32-" + std::to_string(::GetCurrentProcessId()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

}  // namespace

TEST_F(EngineProjector, FailsWithCode2WithoutPayloadAndReadsAProjectorFile) {
  std::vector<uint8_t> engine = ReadAll(RUNVEX_ENGINE_EXE);
  // Guards against reading an empty or missing engine file, which would make both cases
  // meaningless.
  ASSERT_GT(engine.size(), 1000u);
  const fs::path bare = dir_ / "bare.exe";
  WriteAll(bare, engine);
  // The engine copied alone carries no payload, so it must exit with the unreadable-payload code.
  EXPECT_EQ(RunAndWait(bare), DWORD{ids::kExitPayloadUnreadable});

  MemoryStream payload;
  // The writer is given the engine's size because the payload is appended right after the engine's
  // bytes, at that offset in the projector.
  SessionWriter w(payload, engine.size());
  w.Add({"config.ini", "", "Ini information", 0, 0, 0}, std::vector<uint8_t>(50280, 0));
  w.Add({"movie.swf", "", "Main Flash Movie", 0, 0, 0}, std::vector<uint8_t>(300, 'F'));
  w.Finish({ids::kSessionName, OffsetKind::kRelative, "", "", ""});
  std::vector<uint8_t> projector = engine;
  projector.insert(projector.end(), payload.Bytes().begin(), payload.Bytes().end());
  const fs::path good = dir_ / "good.exe";
  WriteAll(good, projector);

  // The same projector read back through the Windows file source, with the
  // file written to disk carrying the header's time.
  TLoxExeAppender r;
  r.UseCurrentExeOnExtract = false;
  r.ExeFile = good.string();
  r.ExtractPath = dir_.string();
  // Every entry but the one tagged "Main Flash Movie" is marked ignored, so only movie.swf is
  // written and config.ini is skipped.
  r.OnExtractFile = [](TLoxExeAppender& a, std::string&, std::string&, bool& ignore) {
    ignore = a.CurrentTag() != "Main Flash Movie";
  };
  r.ExtractSession(ids::kSessionName);
  EXPECT_EQ(ReadAll(dir_ / "movie.swf"), std::vector<uint8_t>(300, 'F'));
}

TEST_F(EngineProjector, MissingSourceFileRaisesAFileError) {
  TLoxExeAppender r;
  r.UseCurrentExeOnExtract = false;
  r.ExeFile = (dir_ / "nothing.exe").string();
  EXPECT_THROW(r.ExtractSession(ids::kSessionName), FileError);
}
