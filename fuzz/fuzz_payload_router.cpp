// The payload router driven by the container reader through the four passes
// of start-up, over a container the input describes item by item (names,
// tags of every kind, raw and zlib data, forged sizes, counts and totals,
// junk before the first entry and after the trailer). Files and folders go
// to a recording file system. Every write target must lie below the
// run-time folder (or the temporary folder for the installer), and each pass
// must write, to files and streams together, no more than the reader's
// budget for the trailer it used: its total, at most 64 times the file.
#include <fuzzer/FuzzedDataProvider.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/byte_stream.h"
#include "base/local_files.h"
#include "base/paths.h"
#include "payload/container_format.h"
#include "payload/exe_appender.h"
#include "payload/payload_router.h"

using namespace runvex;
using namespace runvex::payload;

namespace {

constexpr const char* kRunFolder = "R:\\Krx_Rt\\";
constexpr const char* kTempFolder = "R:\\Temp\\";

// One plain name part: not empty, not "." or "..", no separator, drive or
// stream colon, and no trailing dot or space.
bool PlainPart(const std::string& part) {
  return !part.empty() && part != "." && part != ".." && part.find_first_of(":/\\") == std::string::npos &&
         part.back() != '.' && part.back() != ' ';
}

// `path` names something below `folder` (which ends in "\"), level by level.
bool Below(const std::string& folder, const std::string& path) {
  if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
  std::string rest = path.substr(folder.size());
  if (rest.back() == '\\') rest.pop_back();
  for (size_t start = 0;;) {
    const size_t end = std::min(rest.find('\\', start), rest.size());
    if (!PlainPart(rest.substr(start, end - start))) return false;
    if (end == rest.size()) return true;
    start = end + 1;
  }
}

void MustBeBelow(const std::string& path) {
  if (!Below(kRunFolder, path) && !Below(kTempFolder, path)) std::abort();
}

struct RecordingFolders : FolderMaker {
  std::set<std::string> trees;
  void CreateFolderTree(const std::string& p) override {
    MustBeBelow(p);
    trees.insert(p);
  }
  void CreateFolder(const std::string& p) override { MustBeBelow(p); }
};

// Counts what the reader writes, to files and to the router's streams.
struct CountingSink : ByteSink {
  CountingSink(ByteSink* inner, uint64_t& count) : inner(inner), count(count) {}
  void Write(const void* d, size_t n) override {
    count += n;
    if (inner) inner->Write(d, n);
  }
  void Reserve(uint64_t bytes) override {
    if (inner) inner->Reserve(bytes);
  }
  ByteSink* inner;
  uint64_t& count;
};

struct CountingFiles : FileSystem {
  uint64_t written = 0;
  struct Target : TargetFile {
    explicit Target(uint64_t& count) : sink(nullptr, count) {}
    void Write(const void* d, size_t n) override { sink.Write(d, n); }
    void SetLastWriteTime(uint64_t) override {}
    void Close() override {}
    CountingSink sink;
  };
  std::unique_ptr<TargetFile> CreateTarget(const std::string& path) override {
    MustBeBelow(path);
    return std::make_unique<Target>(written);
  }
  bool RemoveFile(const std::string&) override { return true; }
};

const char* const kTags[] = {kTagIni, kTagMovie, kTagInstaller, kTagHookLibrary, kTagAudio, kTagCursor,
                             ":FrameScheme:", ":InMemoryFile:", ":ButtonStream:003", ":ButtonStream:012",
                             ":ButtonStream:x", "KESTRIX.tool", "", ".", "data", "data\\img", "a/b\\",
                             kTagFlashControl, kTagFlashControlAlways};

// The container the input describes.
std::vector<uint8_t> Build(FuzzedDataProvider& in) {
  std::vector<uint8_t> file(in.ConsumeIntegralInRange<size_t>(0, 2048), 0x90);
  const size_t junk = in.ConsumeBool() ? in.ConsumeIntegralInRange<size_t>(0, 900) : 0;
  const size_t first = file.size();
  for (size_t i = 0; i < junk; ++i) file.push_back(in.ConsumeBool() ? 0xA3 : static_cast<uint8_t>(i));
  uint32_t count = 0;
  uint64_t total = 0;
  const int items = in.ConsumeIntegralInRange<int>(0, 12);
  for (int i = 0; i < items; ++i) {
    EntryHeader h;
    h.tag = in.ConsumeBool() ? kTags[in.ConsumeIntegralInRange<size_t>(0, std::size(kTags) - 1)]
                             : in.ConsumeRandomLengthString(40);
    h.name = in.ConsumeRandomLengthString(40);
    std::vector<uint8_t> data;
    if (in.ConsumeBool()) data = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 300));
    else data.assign(in.ConsumeIntegralInRange<size_t>(0, 128u << 10), in.ConsumeIntegral<uint8_t>());  // compresses well
    h.uncompressed_size = static_cast<uint32_t>(data.size());
    std::vector<uint8_t> stored = data;
    if (StoredCompressed(h.uncompressed_size)) {
      uLongf n = compressBound(static_cast<uLong>(data.size()));
      stored.resize(n);
      compress2(stored.data(), &n, data.data(), static_cast<uLong>(data.size()), 9);
      stored.resize(n);
    }
    if (in.ConsumeIntegralInRange<int>(0, 7) == 0) h.uncompressed_size = in.ConsumeIntegral<uint32_t>();  // forged
    h.stored_size = static_cast<uint32_t>(stored.size());
    const HeaderBytes hb = EncodeHeader(h);
    file.insert(file.end(), hb.begin(), hb.end());
    file.insert(file.end(), stored.begin(), stored.end());
    ++count;
    total += h.uncompressed_size;
  }
  SessionTrailer t;
  t.session_name = in.ConsumeIntegralInRange<int>(0, 15) ? "ZurOzudo" : "other";
  t.entries_length = static_cast<uint32_t>(file.size() - first);
  t.first_entry_offset = -static_cast<int32_t>(file.size() - first);
  t.entry_count = in.ConsumeIntegralInRange<int>(0, 7) ? count : in.ConsumeIntegral<uint32_t>();
  t.total_uncompressed = in.ConsumeIntegralInRange<int>(0, 7) ? static_cast<uint32_t>(total)
                                                              : in.ConsumeIntegral<uint32_t>();
  if (in.ConsumeBool()) {
    t.offset_kind = OffsetKind::kAbsolute;
    t.first_entry_offset = static_cast<int32_t>(first);
  }
  const TrailerBytes tb = EncodeTrailer(t);
  file.insert(file.end(), tb.begin(), tb.end());
  const std::vector<uint8_t> tail = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 64));
  file.insert(file.end(), tail.begin(), tail.end());
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const bool hook_wanted = in.ConsumeBool();
  const std::vector<uint8_t> file = Build(in);
  MemorySource src(file, "fuzz.exe");
  RecordingFolders folders;
  PayloadRouter router(folders);
  router.SetTempFolder(kTempFolder);
  router.SetHookLibraryWanted(hook_wanted);
  for (RouterMode mode : {RouterMode::kFirstPass, RouterMode::kScanPass, RouterMode::kInstallerPass,
                          RouterMode::kControlPass, RouterMode::kSecondPass}) {
    if (mode == RouterMode::kSecondPass) router.ClearLists();
    CountingFiles files;
    uint64_t streamed = 0;
    std::vector<std::unique_ptr<CountingSink>> proxies;
    TLoxExeAppender r;
    r.SetSource(&src);
    r.SetFileSystem(&files);
    r.ExtractPath = kRunFolder;
    router.SetMode(mode);
    r.OnExtractFile = [&](TLoxExeAppender& a, std::string& name, std::string& dir, bool& ignore) {
      router.OnExtractFile(a, name, dir, ignore);
      if (ignore) return;
      if (a.TargetStream) {
        proxies.push_back(std::make_unique<CountingSink>(a.TargetStream, streamed));
        a.TargetStream = proxies.back().get();
      } else {
        MustBeBelow(base::JoinPath(dir, name));
      }
    };
    try {
      r.ExtractSession("ZurOzudo");
    } catch (const PayloadError&) {
    } catch (const FileError&) {
    }
    if (files.written + streamed > ExtractBudget(r.TotalBytes(), file.size())) std::abort();
  }
  if (folders.trees.size() > kMaxTagFolders) std::abort();
  for (const std::string& p : router.extracted_files) MustBeBelow(p);
  for (const std::string& p : router.plain_files) MustBeBelow(p);
  for (const std::string& p : router.companion_folders) MustBeBelow(p);
  for (const auto& [p, tag] : router.companion_files) MustBeBelow(p);
  for (const std::string* p : {&router.hook_library_path, &router.audio_path, &router.cursor_path,
                               &router.installer_path, &router.control_path})
    if (!p->empty()) MustBeBelow(*p);
  return 0;
}
