// A whole file as a projector: find the session and extract every entry into
// memory. Any input must end in success or a PayloadError, never a crash,
// and what is written (to streams and files together) never goes beyond the
// reader's budget for the trailer it used.
// Bit 2 of the second byte routes the entries as the engine does (bit 4: the
// installer pass, else the second pass) onto a recording file system: no file
// or folder may ever be made outside the run-time (or temporary) folder.
// Bit 1 of the first byte asks the harness to re-sign headers and the final
// trailer, so that mutations reach the entry and inflate paths instead of
// stopping at a checksum.
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/paths.h"
#include "container_resign.h"
#include "payload/container_format.h"
#include "payload/exe_appender.h"
#include "payload/payload_router.h"

using namespace runvex;
using namespace runvex::payload;

namespace {

constexpr const char* kRunFolder = "R:\\Krx_Rt\\";
constexpr const char* kTempFolder = "R:\\Temp";

// A path made below `folder` names one plain file or folder there: every
// level after the folder is a non-empty name that is not "." or "..", holds
// no drive or stream colon and no "/", and ends in neither dot nor space.
bool Below(const std::string& folder, const std::string& path) {
  if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
  std::string rest = path.substr(folder.size());
  if (rest.front() != '\\') return false;
  rest.erase(0, 1);
  if (!rest.empty() && rest.back() == '\\') rest.pop_back();
  size_t start = 0;
  for (;;) {
    const size_t end = std::min(rest.find('\\', start), rest.size());
    const std::string part = rest.substr(start, end - start);
    if (part.empty() || part == "." || part == ".." || part.find_first_of(":/") != std::string::npos ||
        part.back() == '.' || part.back() == ' ')
      return false;
    if (end == rest.size()) return true;
    start = end + 1;
  }
}

void MustBeBelow(const std::string& path) {
  if (!Below("R:\\Krx_Rt", path) && !Below(kTempFolder, path)) __builtin_trap();
}

struct CheckingFolders : FolderMaker {
  void CreateFolderTree(const std::string& p) override { MustBeBelow(p); }
  void CreateFolder(const std::string& p) override { MustBeBelow(p); }
};

struct CheckingFiles : FileSystem {
  uint64_t written = 0;
  struct Discard : TargetFile {
    explicit Discard(uint64_t& written) : written(written) {}
    void Write(const void*, size_t n) override { written += n; }
    void SetLastWriteTime(uint64_t) override {}
    void Close() override {}
    uint64_t& written;
  };
  std::unique_ptr<TargetFile> CreateTarget(const std::string& path) override {
    MustBeBelow(path);
    return std::make_unique<Discard>(written);
  }
  bool RemoveFile(const std::string&) override { return true; }
};

// Passes a stream's bytes on and counts them.
struct CountingSink : ByteSink {
  CountingSink(ByteSink& inner, uint64_t& count) : inner(inner), count(count) {}
  void Write(const void* d, size_t n) override {
    count += n;
    inner.Write(d, n);
  }
  ByteSink& inner;
  uint64_t& count;
};

void MustKeepBudget(const TLoxExeAppender& r, const MemorySource& src, uint64_t written) {
  if (written > ExtractBudget(r.TotalBytes(), src.Size())) __builtin_trap();
}

void Route(MemorySource& src, bool installer_pass, bool advanced, const std::string& session) {
  CheckingFolders folders;
  CheckingFiles files;
  PayloadRouter router(folders);
  router.SetMode(installer_pass ? RouterMode::kInstallerPass : RouterMode::kSecondPass);
  router.SetTempFolder(kTempFolder);
  router.SetHookLibraryWanted(true);
  TLoxExeAppender r;
  r.SetSource(&src);
  r.SetFileSystem(&files);
  r.MaxSearchBytes = 4096;
  r.AdvancedSessionSearch = advanced;
  r.ExtractPath = kRunFolder;
  uint64_t streamed = 0;
  std::vector<std::unique_ptr<CountingSink>> counters;
  r.OnExtractFile = [&](TLoxExeAppender& a, std::string& name, std::string& dir, bool& ignore) {
    router.OnExtractFile(a, name, dir, ignore);
    if (!ignore && !a.TargetStream) MustBeBelow(base::JoinPath(dir, name));
    if (!ignore && a.TargetStream) {
      counters.push_back(std::make_unique<CountingSink>(*a.TargetStream, streamed));
      a.TargetStream = counters.back().get();
    }
  };
  try {
    r.ExtractSession(session);
  } catch (const PayloadError&) {
  }
  MustKeepBudget(r, src, files.written + streamed);
  for (const std::string& p : router.extracted_files) MustBeBelow(p);
  for (const std::string& p : router.plain_files) MustBeBelow(p);
  for (const std::string& p : router.companion_folders) MustBeBelow(p);
  for (const auto& [p, tag] : router.companion_files) MustBeBelow(p);
  for (const std::string* p : {&router.hook_library_path, &router.audio_path, &router.cursor_path,
                               &router.installer_path})
    if (!p->empty()) MustBeBelow(*p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  if (size > 0 && (data[0] & 2)) fuzz::Resign(file);
  MemorySource src(file, "fuzz.exe");
  const std::string session = size > 0 && (data[0] & 1) ? "ZurOzudo" : "S";
  if (size > 1 && (data[1] & 2)) {
    Route(src, data[1] & 4, data[1] & 1, session);
    return 0;
  }
  TLoxExeAppender r;
  r.SetSource(&src);
  r.MaxSearchBytes = 4096;
  r.AdvancedSessionSearch = size > 1 && (data[1] & 1);
  std::vector<std::unique_ptr<MemoryStream>> streams;
  r.OnExtractFile = [&](TLoxExeAppender& a, std::string&, std::string&, bool&) {
    streams.push_back(std::make_unique<MemoryStream>());
    a.TargetStream = streams.back().get();
  };
  try {
    r.ExtractSession(session);
  } catch (const PayloadError&) {
  }
  uint64_t written = 0;
  for (const auto& s : streams) written += s->Bytes().size();
  MustKeepBudget(r, src, written);
  return 0;
}
