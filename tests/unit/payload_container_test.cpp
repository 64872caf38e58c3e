/*
 * Appends sessions to filler host images with SessionWriter and reads them back with
 * TLoxExeAppender from an in-memory source, checking the extracted bytes, event order, error texts
 * and what remains in the target file system. Damaged containers come from patching one trailer or
 * header field and recomputing the trailer checksum with Resign, so each case fails on that field
 * alone. MemoryFileSystem records created, closed and removed targets; Extraction routes each
 * entry into its own memory stream. Readers are set up through SetSource, SetFileSystem and public
 * fields before ExtractSession, which throws PayloadError on failure.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "base/engine_ids.h"
#include "first_header_reference.h"
#include "payload/container_format.h"
#include "payload/exe_appender.h"
#include "payload/header_scan.h"
#include "payload/pe_layout.h"
#include "payload/session_writer.h"
#include "pe_test_image.h"

using namespace runvex;
using namespace runvex::payload;

namespace {

// The same seed gives the same bytes, so a test can regenerate expected content instead of keeping
// it. In compressible mode each byte is one of a, b or c plus 0 to 2; otherwise each byte is a
// full random value.
std::vector<uint8_t> Bytes(size_t n, uint32_t seed = 1, bool compressible = true) {
  std::vector<uint8_t> v(n);
  std::mt19937 rng(seed);
  for (size_t i = 0; i < n; ++i) v[i] = compressible ? static_cast<uint8_t>("abcabcab"[i % 8] + (rng() % 3)) : rng();
  return v;
}

// One entry to append: its name, header folder and tag, its content, and a last-write time that is
// 0 unless given.
struct Item {
  std::string name, folder, tag;
  std::vector<uint8_t> data;
  uint64_t time = 0;
};

// Appends one session to `file`.
void AppendSession(std::vector<uint8_t>& file, const std::string& session, const std::vector<Item>& items,
                   OffsetKind kind = OffsetKind::kRelative) {
  MemoryStream out;
  // The writer is given the current file size, which is the position the session will start at
  // once appended.
  SessionWriter w(out, file.size());
  for (const Item& it : items) w.Add({it.name, it.folder, it.tag, 0, 0, it.time}, it.data);
  w.Finish({session, kind, "", "", ""});
  file.insert(file.end(), out.Bytes().begin(), out.Bytes().end());
}

// A host of 4096 filler bytes, so the first header of an appended session starts at offset 4096;
// the cases that patch header bytes or cut the file rely on that position.
std::vector<uint8_t> Exe() { return std::vector<uint8_t>(4096, 0x90); }

// Sums the trailer's first 212 bytes and stores the sum right after them. Without this, a patched
// trailer fails its checksum and reads as "Session not found", hiding the error the patch was
// meant to cause.
void Resign(std::vector<uint8_t>& file, size_t trailer_start) {
  uint32_t sum = RollingChecksum(std::span<const uint8_t>(file).subspan(trailer_start, 212));
  std::memcpy(&file[trailer_start + 212], &sum, 4);
}

void Put32(std::vector<uint8_t>& file, size_t at, uint32_t v) { std::memcpy(&file[at], &v, 4); }

// Records target files in memory instead of on disk.
class MemoryFileSystem : public FileSystem {
 public:
  struct File {
    std::vector<uint8_t> data;
    uint64_t time = 0;
    bool closed = false;
  };
  std::map<std::string, File> files;
  std::vector<std::string> removed;
  // Creating a path resets any earlier file there, so a second creation starts from empty data.
  std::unique_ptr<TargetFile> CreateTarget(const std::string& path) override {
    files[path] = {};
    // The target keeps a reference into the map. References into std::map stay valid across later
    // insertions, so several targets can be open at once.
    return std::make_unique<Target>(files[path]);
  }
  // Every removal request is logged, including those for paths never created; the result says
  // whether a file was actually there.
  bool RemoveFile(const std::string& path) override {
    removed.push_back(path);
    return files.erase(path) > 0;
  }

 private:
  struct Target : TargetFile {
    explicit Target(File& f) : f(f) {}
    void Write(const void* d, size_t n) override {
      f.data.insert(f.data.end(), static_cast<const uint8_t*>(d), static_cast<const uint8_t*>(d) + n);
    }
    void SetLastWriteTime(uint64_t t) override { f.time = t; }
    void Close() override { f.closed = true; }
    // Refers to the map's element, so writes show up in `files` without any copy back.
    File& f;
  };
};

// Extracts every entry of a session into memory streams, recording events.
struct Extraction {
  // Keyed by entry name, so a later entry of the same name replaces an earlier one.
  std::map<std::string, std::vector<uint8_t>> files;
  std::vector<std::string> events;
  // Owns the streams handed to the reader as TargetStream, keeping them alive until Run reads
  // their bytes.
  std::vector<std::unique_ptr<MemoryStream>> streams;

  void Run(std::vector<uint8_t>& file, const std::string& session, bool advanced = true, int32_t max_search = 16384) {
    // The source name is what the reader quotes in its "on extract from" errors.
    MemorySource src(file, "C:\\app\\demo.exe");
    TLoxExeAppender r;
    r.SetSource(&src);
    r.AdvancedSessionSearch = advanced;
    r.MaxSearchBytes = max_search;
    r.OnProgress = [&](TLoxExeAppender&, const std::string& n, int p, bool&) {
      events.push_back("progress " + n + " " + std::to_string(p));
    };
    r.OnProgressFile = [&](TLoxExeAppender&, const std::string& n, int p, bool&) {
      events.push_back("file " + n + " " + std::to_string(p));
    };
    // Each entry gets a fresh stream as its target, so no file system is needed and nothing is
    // written to disk.
    r.OnExtractFile = [&](TLoxExeAppender& a, std::string& n, std::string&, bool&) {
      events.push_back("extract " + n);
      streams.push_back(std::make_unique<MemoryStream>());
      a.TargetStream = streams.back().get();
    };
    r.ExtractSession(session);
    // One stream is pushed per extract event, in order, so the k-th "extract" event pairs with
    // streams[k]; the prefix check skips progress events.
    for (size_t i = 0, k = 0; i < events.size(); ++i)
      if (events[i].rfind("extract ", 0) == 0) files[events[i].substr(8)] = streams[k++]->Bytes();
  }
};

// Returns an empty string when extraction succeeds. Only PayloadError is caught, so any other
// exception still fails the test.
std::string ErrorOf(std::vector<uint8_t>& file, const std::string& session, bool advanced = true) {
  try {
    Extraction().Run(file, session, advanced);
  } catch (const PayloadError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(PayloadContainer, RoundTripsEveryStorageKindWithBothOffsetKinds) {
  // Covers an empty entry, a raw one, a zlib one and a large random one spanning several
  // 65536-byte blocks, each with different folder and tag strings.
  const std::vector<Item> items = {
      {"empty.txt", "C:\\src\\", "", {}},
      {"raw.bin", "C:\\src\\", ":InMemoryFile:", Bytes(108)},
      {"zlib.bin", "", "Main Flash Movie", Bytes(109)},
      {"big.bin", "D:", "sub", Bytes(3 * 65536 + 17, 7, false)},
  };
  for (OffsetKind kind : {OffsetKind::kRelative, OffsetKind::kAbsolute}) {
    std::vector<uint8_t> file = Exe();
    AppendSession(file, ids::kSessionName, items, kind);
    // Stored sizes: raw up to 108 bytes, zlib from 109 on.
    HeaderBytes h;
    // The first item is empty and stores no bytes, so the second header follows the first 796-byte
    // header directly, at 4096 + 796.
    std::memcpy(h.data(), &file[4096 + 796], 796);
    EXPECT_EQ(DecodeHeader(h)->stored_size, 108u);
    Extraction x;
    x.Run(file, ids::kSessionName);
    ASSERT_EQ(x.files.size(), items.size());
    for (const Item& it : items) EXPECT_EQ(x.files[it.name], it.data) << it.name;
  }
}

// Entry a has 131073 bytes of 131074 in total. Its file events are 0, 65536/131073 rounded to 50,
// 131072/131073 rounded to 100, then a final 100. The session progress after a, 131073/131074,
// also rounds to 100, which is why b starts at 100.
TEST(PayloadContainer, FiresEventsInOrderWithRoundedPercentages) {
  std::vector<uint8_t> file = Exe();
  AppendSession(file, "S", {{"a", "", "", Bytes(2 * 65536 + 1)}, {"b", "", "", Bytes(1)}});
  Extraction x;
  x.Run(file, "S");
  const std::vector<std::string> expected = {
      "progress a 0", "extract a", "file a 0", "file a 50", "file a 100", "file a 100", "progress a 100",
      "progress b 100", "extract b", "file b 0", "file b 100", "progress b 100"};
  EXPECT_EQ(x.events, expected);
  // 1/3 is 33.3 and gives 33; 2/3 is 66.7 and gives 67; 1/200 is exactly 0.5 and gives 1.
  EXPECT_EQ(ProgressPercent(1, 3), 33);
  EXPECT_EQ(ProgressPercent(1, 200), 1);  // 0.5 rounds away from zero
  EXPECT_EQ(ProgressPercent(2, 3), 67);
}

TEST(PayloadContainer, FindsTrailerBehindForeignDataOnlyWithAdvancedSearch) {
  std::vector<uint8_t> file = Exe();
  AppendSession(file, ids::kSessionName, {{"m", "", "", Bytes(500)}});
  // 300 foreign bytes after the trailer: only the sliding search reaches back past them, and the
  // exact search reports the session as not found.
  file.insert(file.end(), 300, 0x55);
  EXPECT_EQ(ErrorOf(file, ids::kSessionName), "");
  EXPECT_EQ(ErrorOf(file, ids::kSessionName, false), "Session not found on extract from C:\\app\\demo.exe");
  // Beyond MaxSearchBytes of foreign data the session is not found either.
  Extraction x;
  // A search window of 200 bytes stops short of the 300 foreign bytes.
  EXPECT_THROW(x.Run(file, ids::kSessionName, true, 200), PayloadError);
}

// A signed projector carries its certificate table after the payload: the
// session is found where the table begins, whatever the signature's size
// and with or without the sliding search; a container appended after a
// signature (a signed engine packed by an older builder) is still found at
// the file's end.
TEST(PayloadContainer, FindsTheSessionBeforeACertificateTable) {
  for (const size_t signature : {size_t{1500}, size_t{40000}}) {
    for (const bool advanced : {true, false}) {
      SCOPED_TRACE(std::to_string(signature) + (advanced ? " advanced" : " exact"));
      // A raw item whose size leaves the file off an eight-byte boundary,
      // so that the signing tool pads it.
      std::vector<uint8_t> file;
      // Grows the second raw item one byte at a time until the file size is not a multiple of 8,
      // so that AppendTestSignature has padding to add.
      for (size_t raw = 1; file.empty() || file.size() % 8 == 0; ++raw) {
        file = test::TestPe();
        AppendSession(file, ids::kSessionName, {{"m", "", "", Bytes(501)}, {"r", "", "", Bytes(raw)}});
      }
      const size_t unsigned_size = file.size();
      test::AppendTestSignature(file, signature);
      MemorySource source(file);
      const std::vector<uint64_t> ends = ContainerEnds(source);
      // Two candidate ends are expected, in this order: the unpadded payload end where the table
      // starts, then the file end.
      EXPECT_EQ(ends, (std::vector<uint64_t>{unsigned_size, file.size()}));
      Extraction x;
      x.Run(file, ids::kSessionName, advanced);
      EXPECT_EQ(x.files["m"], Bytes(501));
    }
  }
  // A session appended after the signature is still found at the end of the file.
  std::vector<uint8_t> signed_engine = test::TestPe();
  test::AppendTestSignature(signed_engine, 20000);
  AppendSession(signed_engine, ids::kSessionName, {{"m", "", "", Bytes(50)}});
  EXPECT_EQ(ErrorOf(signed_engine, ids::kSessionName), "");

  // A directory entry that points outside the file, or at a certificate
  // whose length does not fit, names no table.
  std::vector<uint8_t> forged = test::TestPe();
  AppendSession(forged, ids::kSessionName, {{"m", "", "", Bytes(50)}});
  test::AppendTestSignature(forged, 100);
  const auto layout = ParsePeLayout(forged);
  ASSERT_TRUE(layout);
  const size_t entry = layout->DirectoryOffset(kDirectoryCertificate);
  // Each pair overwrites the certificate directory entry: an offset at the file size, one far past
  // it, one inside the headers with a length that does not fit, and the real offset with a length
  // of only 4. In every case only the file end remains a candidate.
  for (const auto& [offset, size] : std::vector<std::pair<uint32_t, uint32_t>>{
           {static_cast<uint32_t>(forged.size()), 8}, {0x7FFFFFF0, 0x20}, {16, 100}, {test::Read32(forged, entry), 4}}) {
    std::vector<uint8_t> f = forged;
    Put32(f, entry, offset);
    Put32(f, entry + 4, size);
    MemorySource source(f);
    EXPECT_EQ(ContainerEnds(source), std::vector<uint64_t>{f.size()}) << offset << " " << size;
  }
}

TEST(PayloadContainer, WalksBackwardsThroughChainedSessions) {
  std::vector<uint8_t> file = Exe();
  // The first session uses absolute offsets and the second relative ones. Finding "first" means
  // stepping back over the whole second session from the last trailer.
  AppendSession(file, "first", {{"one", "", "", Bytes(200, 1)}}, OffsetKind::kAbsolute);
  AppendSession(file, "second", {{"two", "", "", Bytes(200, 2)}});
  Extraction x;
  x.Run(file, "first");
  EXPECT_EQ(x.files.size(), 1u);
  EXPECT_EQ(x.files["one"], Bytes(200, 1));
  EXPECT_EQ(ErrorOf(file, "third"), "Session not found on extract from C:\\app\\demo.exe");
  EXPECT_EQ(ErrorOf(file, "FIRST"), "Session not found on extract from C:\\app\\demo.exe");  // case-sensitive
  // A 64-character name is rejected before any search, which matches the writer's own limit in
  // WriterChecksItsLimits.
  EXPECT_EQ(ErrorOf(file, std::string(64, 'x')), "Session name too long");
}

// The one entry is empty, so the declared total is 0 and not a single event fires, not even
// progress.
TEST(PayloadContainer, SessionWithZeroTotalExtractsNothing) {
  std::vector<uint8_t> file = Exe();
  AppendSession(file, "S", {{"empty", "", "", {}}});
  Extraction x;
  x.Run(file, "S");
  EXPECT_TRUE(x.events.empty());
}

TEST(PayloadContainer, ResynchronisesAFirstHeaderPrecededByJunk) {
  std::vector<uint8_t> file = Exe();
  MemoryStream out;
  // These bytes are placed before the real header, so the reader has to skip them to find it.
  const std::vector<uint8_t> junk = {0xA3, 0x61, 0x4A, 0x6A, 1, 2, 3, 0xA3, 0x61, 0x4A};  // a false magic, a split one
  SessionWriter w(out, file.size());
  w.Add({"m", "", "", 0, 0, 0}, Bytes(300));
  w.Finish({"S", OffsetKind::kRelative, "", "", ""});
  std::vector<uint8_t> session = out.Take();
  file.insert(file.end(), junk.begin(), junk.end());
  file.insert(file.end(), session.begin(), session.end());
  // The trailer still points at the junk before the real header.
  const size_t t = file.size() - kTrailerSize;
  // session.size() - kTrailerSize is the length of the entries. Adding the junk length moves the
  // trailer's first-entry offset back to the start of the junk.
  int32_t offset = -static_cast<int32_t>(session.size() - kTrailerSize + junk.size());
  Put32(file, t + 4, static_cast<uint32_t>(offset));
  Resign(file, t);
  Extraction x;
  x.Run(file, "S");
  EXPECT_EQ(x.files["m"], Bytes(300));
  // Without the sliding search the reader takes the offset as it stands and fails on the junk.
  EXPECT_EQ(ErrorOf(file, "S", false), "File prefix format error on extract from C:\\app\\demo.exe");
}

TEST(PayloadContainer, HostileContainersFailCleanly) {
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&, size_t trailer)> damage;
    std::string error;
  };
  const std::string src = "C:\\app\\demo.exe";
  const std::vector<Case> cases = {
      {"trailer offset outside the file", [](auto& f, size_t t) { Put32(f, t + 4, 0x7FFFFFF0); Resign(f, t); },
       "File prefix format error on extract from " + src},
      {"offset before the file start", [](auto& f, size_t t) { Put32(f, t + 4, 0x80000000); Resign(f, t); },
       "File prefix format error on extract from " + src},
      {"entry count of 2^31", [](auto& f, size_t t) { Put32(f, t + 12, 0x80000000u); Resign(f, t); },
       "File prefix format error on extract from " + src},
      {"stored size past the end",
       [](auto& f, size_t) {
         // The first header starts at 4096. The field at +776 is its stored size, and the checksum
         // at +788 covers the 788 bytes before it.
         const size_t h = 4096;
         Put32(f, h + 776, 0x7FFFFFFF);
         Put32(f, h + 788, RollingChecksum(std::span<const uint8_t>(f).subspan(h, 788)));
       },
       "Extract error on x\\a"},  // the stored bytes the header promises are not there
      {"bad trailer checksum", [](auto& f, size_t t) { f[t + 100] ^= 1; }, "Session not found on extract from " + src},
      {"corrupt zlib stream", [](auto& f, size_t) { f[4096 + 796 + 10] ^= 0xFF; }, "Extract error on x\\a"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = Exe();
    AppendSession(file, "S", {{"a", "x", "", Bytes(5000)}, {"b", "x", "", Bytes(5)}});
    c.damage(file, file.size() - kTrailerSize);
    EXPECT_EQ(ErrorOf(file, "S"), c.error) << c.what;
  }
  // Tiny and empty files.
  for (size_t n : {0, 1, 219, 220, 221}) {
    std::vector<uint8_t> file(n, 0xA3);
    EXPECT_EQ(ErrorOf(file, "S"), "Session not found on extract from " + src) << n;
  }
}

// A session of one entry "a" whose stored bytes and declared size are given
// as they are, so that damaged data can be written.
std::vector<uint8_t> OneEntrySession(const std::vector<uint8_t>& stored, uint32_t uncompressed) {
  // The trailer's first-entry offset is the negative of the entries' length, so it points from the
  // trailer back to the single header.
  std::vector<uint8_t> file = Exe();
  const HeaderBytes h = EncodeHeader({"a", "", "", uncompressed, static_cast<uint32_t>(stored.size()), 0});
  file.insert(file.end(), h.begin(), h.end());
  file.insert(file.end(), stored.begin(), stored.end());
  SessionTrailer t;
  t.entries_length = static_cast<uint32_t>(kHeaderSize + stored.size());
  t.first_entry_offset = -static_cast<int32_t>(t.entries_length);
  t.entry_count = 1;
  t.total_uncompressed = uncompressed;
  t.session_name = "S";
  const TrailerBytes tb = EncodeTrailer(t);
  file.insert(file.end(), tb.begin(), tb.end());
  return file;
}

// compress2 output is a zlib stream that ends in its checksum, which the cases below flip or cut.
// compressBound sizes the buffer for the worst case, and the buffer is then shrunk to the real
// length.
std::vector<uint8_t> Deflated(const std::vector<uint8_t>& data) {
  uLongf n = compressBound(static_cast<uLong>(data.size()));
  std::vector<uint8_t> out(n);
  EXPECT_EQ(compress2(out.data(), &n, data.data(), static_cast<uLong>(data.size()), 9), Z_OK);
  out.resize(n);
  return out;
}

TEST(PayloadContainer, DamagedEntryDataIsAnExtractErrorAndLeavesNoFile) {
  const std::vector<uint8_t> content = Bytes(3000);
  const std::vector<uint8_t> z = Deflated(content);
  auto with = [&](auto change) {
    std::vector<uint8_t> v = z;
    change(v);
    return v;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> stored;
    uint32_t declared;
  };
  const std::vector<Case> cases = {
      {"checksum byte flipped", with([](auto& v) { v.back() ^= 1; }), 3000},
      {"deflate byte flipped", with([](auto& v) { v[v.size() / 2] ^= 0x20; }), 3000},
      {"checksum cut off", with([](auto& v) { v.resize(v.size() - 4); }), 3000},
      {"stream cut in the middle", with([](auto& v) { v.resize(v.size() / 2); }), 3000},
      {"garbage after the stream", with([](auto& v) { v.insert(v.end(), {1, 2, 3}); }), 3000},
      {"declared size short of the stream", z, 2999},
      {"declared size past the stream", z, 3001},
      {"raw data longer than declared", std::vector<uint8_t>(20, 7), 10},
  };
  // Every case must throw an error naming the target path and leave no file behind, whether the
  // file was never made or was removed after a partial write.
  for (const Case& c : cases) {
    std::vector<uint8_t> file = OneEntrySession(c.stored, c.declared);
    MemorySource src(file, "demo.exe");
    MemoryFileSystem fs;
    TLoxExeAppender r;
    r.SetSource(&src);
    r.SetFileSystem(&fs);
    r.ExtractPath = "T:\\rt\\";
    try {
      r.ExtractSession("S");
      ADD_FAILURE() << c.what;
    } catch (const PayloadError& e) {
      EXPECT_STREQ(e.what(), "Extract error on T:\\rt\\a") << c.what;
    }
    EXPECT_TRUE(fs.files.empty()) << c.what;
  }
  // The same builder with intact data extracts it exactly.
  std::vector<uint8_t> file = OneEntrySession(z, 3000);
  Extraction x;
  x.Run(file, "S");
  EXPECT_EQ(x.files["a"], content);
}

TEST(PayloadContainer, WritesFilesCreatingNothingForStreamsAndCleaningUpIncompleteOnes) {
  std::vector<uint8_t> file = Exe();
  // a.txt has 70000 bytes, more than one 65536-byte block, and carries a last-write time that must
  // reach the target file.
  AppendSession(file, "S",
                {{"a.txt", "C:\\from", "", Bytes(70000), 0x01D0000000000000ULL},
                 {"b.txt", "C:\\from", "", Bytes(50)},
                 {"c.txt", "C:\\from", "", Bytes(50)},
                 {"d.txt", "C:\\from", "", Bytes(50)}});
  MemorySource src(file, "demo.exe");
  MemoryFileSystem fs;
  MemoryStream stream;
  TLoxExeAppender r;
  r.SetSource(&src);
  r.SetFileSystem(&fs);
  r.OnExtractFile = [&](TLoxExeAppender& a, std::string& name, std::string& dir, bool& ignore) {
    // Changing `dir` in the callback redirects the entry; the expected paths show how the reader
    // joins it with the name.
    if (name == "b.txt") dir = "D:";          // ends in ':' -> no separator added
    if (name == "c.txt") a.TargetStream = &stream;
    if (name == "d.txt") dir = "E:\\out\\";   // ends in '\' -> none added
  };
  r.ExtractSession("S");
  EXPECT_EQ(fs.files.at("C:\\from\\a.txt").data, Bytes(70000));
  EXPECT_EQ(fs.files.at("C:\\from\\a.txt").time, 0x01D0000000000000ULL);
  EXPECT_TRUE(fs.files.at("C:\\from\\a.txt").closed);
  EXPECT_TRUE(fs.files.count("D:b.txt"));
  EXPECT_TRUE(fs.files.count("E:\\out\\d.txt"));
  EXPECT_EQ(fs.files.size(), 3u);  // c.txt went to the stream only
  EXPECT_EQ(stream.Bytes(), Bytes(50));

  // ExtractPath overrides the header's folder; an abort removes the partial file quietly.
  MemoryFileSystem fs2;
  TLoxExeAppender r2;
  r2.SetSource(&src);
  r2.SetFileSystem(&fs2);
  r2.ExtractPath = "T:\\rt";
  // After the first block a.txt is 65536/70000 = 93.6% done, rounded to 94, so the abort comes
  // mid-file. Aborting raises no error but removes the partial file.
  r2.OnProgressFile = [](TLoxExeAppender&, const std::string&, int pct, bool& abort) { abort = pct == 94; };
  EXPECT_NO_THROW(r2.ExtractSession("S"));
  EXPECT_TRUE(fs2.files.empty());
  EXPECT_EQ(fs2.removed, std::vector<std::string>{"T:\\rt\\a.txt"});

  // A short block removes the partial file and names it in the error.
  std::vector<uint8_t> cut(file.begin(), file.begin() + 4096 + 796 + 200);
  std::vector<uint8_t> tail(file.end() - kTrailerSize, file.end());
  cut.insert(cut.end(), tail.begin(), tail.end());
  Put32(cut, cut.size() - kTrailerSize + 4, static_cast<uint32_t>(-(796 + 200)));
  Resign(cut, cut.size() - kTrailerSize);
  MemorySource cut_src(cut, "demo.exe");
  MemoryFileSystem fs3;
  TLoxExeAppender r3;
  r3.SetSource(&cut_src);
  r3.SetFileSystem(&fs3);
  r3.ExtractPath = "T:";
  try {
    r3.ExtractSession("S");
    ADD_FAILURE() << "no error";
  } catch (const PayloadError& e) {
    // ExtractPath "T:" ends in ':', so no separator comes before the name.
    EXPECT_STREQ(e.what(), "Extract error on T:a.txt");
  }
  EXPECT_TRUE(fs3.files.empty());
}

TEST(PayloadContainer, RefusesNamesThatLeaveTheExtractionFolder) {
  // Names with separators, dot names, drive or stream colons, device names, trailing dots or
  // spaces, and wildcards are each refused as a format error before any file is created.
  for (const char* name : {"..\\evil.dll", "sub/x", "a\\b", "..", ".", "C:x", "x:stream", "NUL", "com1.txt", "a.dll.", "a.dll ", "a?b"}) {
    std::vector<uint8_t> file = Exe();
    AppendSession(file, "S", {{name, "", "", Bytes(10)}});
    MemorySource src(file, "demo.exe");
    MemoryFileSystem fs;
    TLoxExeAppender r;
    r.SetSource(&src);
    r.SetFileSystem(&fs);
    r.ExtractPath = "T:\\rt\\";
    try {
      r.ExtractSession("S");
      ADD_FAILURE() << name;
    } catch (const PayloadError& e) {
      EXPECT_STREQ(e.what(), "File prefix format error on extract from demo.exe") << name;
    }
    EXPECT_TRUE(fs.files.empty()) << name;
  }
}

TEST(PayloadContainer, WriterChecksItsLimits) {
  TLoxExeAppender a;
  // Only the lengths shown are checked: a creator of 63 characters is accepted and one of 64 is
  // not; a key of 24 and a user of 36 are refused.
  EXPECT_THROW(a.SetCreator(std::string(64, 'c')), PayloadError);
  EXPECT_NO_THROW(a.SetCreator(std::string(63, 'c')));
  EXPECT_THROW(a.SetKey(std::string(24, 'k')), PayloadError);
  EXPECT_THROW(a.SetUser(std::string(36, 'u')), PayloadError);
  EXPECT_EQ(a.Creator(), std::string(63, 'c'));
  MemoryStream out;
  SessionWriter w(out, 0);
  // An entry name of 256 characters and a session name of 64 are refused by the writer itself.
  EXPECT_THROW(w.Add({std::string(256, 'n'), "", "", 0, 0, 0}, {}), PayloadError);
  EXPECT_THROW(w.Finish({std::string(64, 's'), OffsetKind::kRelative, "", "", ""}), PayloadError);
}

TEST(PayloadContainer, ExtractsRealFilesWithTheirTimesAndAppendsSessions) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("runvex-payload-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "in");
  fs::create_directories(dir / "out");
  {
    std::ofstream(dir / "engine.exe", std::ios::binary) << std::string(1000, 'M');
    std::ofstream(dir / "in" / "movie.swf", std::ios::binary) << std::string(5000, 'F');
  }
  TLoxExeAppender w;
  w.OutFile = (dir / "engine.exe").string();
  w.Files = {(dir / "in" / "movie.swf").string()};
  w.Tags = {"Main Flash Movie"};
  w.SetCreator("tests");
  // Appends the listed file to engine.exe with its tag, on the real file system.
  w.AppendSession(ids::kSessionName);

  TLoxExeAppender r;
  // Reads from ExeFile instead of the running program.
  r.UseCurrentExeOnExtract = false;
  r.ExeFile = (dir / "engine.exe").string();
  r.ExtractPath = (dir / "out").string();
  r.OnExtractFile = [&](TLoxExeAppender& a, std::string&, std::string&, bool&) {
    EXPECT_EQ(a.CurrentTag(), "Main Flash Movie");
  };
  r.ExtractSession(ids::kSessionName);
  std::ifstream in(dir / "out" / "movie.swf", std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, std::string(5000, 'F'));
  struct stat a {}, b {};
  ::stat((dir / "in" / "movie.swf").c_str(), &a);
  ::stat((dir / "out" / "movie.swf").c_str(), &b);
  // Only whole seconds are compared, since st_mtim is a POSIX field.
  EXPECT_EQ(a.st_mtim.tv_sec, b.st_mtim.tv_sec);
  fs::remove_all(dir);
}

namespace {

// Extracts session "S" onto a memory file system below T:\rt\; the error
// text, empty when the extraction went through.
std::string ExtractOnto(std::vector<uint8_t>& file, MemoryFileSystem& fs) {
  MemorySource src(file, "demo.exe");
  TLoxExeAppender r;
  r.SetSource(&src);
  r.SetFileSystem(&fs);
  r.ExtractPath = "T:\\rt\\";
  try {
    r.ExtractSession("S");
  } catch (const PayloadError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

// A hostile container may declare anything: the reader writes no more than
// the trailer's total, nor more than kMaxExtractExpansion times the file's
// size, and stops at the entry that would go beyond either before creating it.
TEST(PayloadContainer, ExtractionStaysWithinItsBudget) {
  // The budget is the smaller of the declared total and kMaxExtractExpansion times the file size.
  // A file size of UINT64_MAX still gives the declared total of 5.
  EXPECT_EQ(ExtractBudget(100, 10), 100u);
  EXPECT_EQ(ExtractBudget(1u << 30, 1000), 1000 * kMaxExtractExpansion);
  EXPECT_EQ(ExtractBudget(5, UINT64_MAX), 5u);

  // Two entries whose sizes add up to more than the trailer declares.
  std::vector<uint8_t> file = Exe();
  AppendSession(file, "S", {{"a", "", "", Bytes(3000)}, {"b", "", "", Bytes(3000)}});
  const size_t t = file.size() - kTrailerSize;
  // The total is lowered to 5000. a (3000) fits, but a plus b (6000) does not, so b is refused
  // while a is kept whole.
  Put32(file, t + 20, 5000);
  Resign(file, t);
  MemoryFileSystem declared;
  EXPECT_EQ(ExtractOnto(file, declared), "Extract error on T:\\rt\\b");
  EXPECT_EQ(declared.files.size(), 1u);
  EXPECT_EQ(declared.files["T:\\rt\\a"].data, Bytes(3000));

  // 64 MiB of zeros deflate to about 64 KiB: far beyond 64 times the file.
  const uint32_t big = 64u << 20;
  std::vector<uint8_t> bomb = OneEntrySession(Deflated(std::vector<uint8_t>(big)), big);
  // Confirms the bomb file times the expansion factor is below its declared size, so it is the
  // file-size budget that refuses it.
  ASSERT_LT(bomb.size() * kMaxExtractExpansion, big);
  MemoryFileSystem flooded;
  EXPECT_EQ(ExtractOnto(bomb, flooded), "Extract error on T:\\rt\\a");
  EXPECT_TRUE(flooded.files.empty());
  // Nothing was created, so there was nothing to remove.
  EXPECT_TRUE(flooded.removed.empty());  // refused before the file was made

  // Within both budgets the same kind of item extracts.
  const uint32_t fits = static_cast<uint32_t>(Exe().size() * kMaxExtractExpansion);
  std::vector<uint8_t> dense = OneEntrySession(Deflated(std::vector<uint8_t>(fits)), fits);
  MemoryFileSystem fine;
  EXPECT_EQ(ExtractOnto(dense, fine), "");
  EXPECT_EQ(fine.files["T:\\rt\\a"].data.size(), fits);
}

TEST(PayloadContainer, SessionsOfTooManyEntriesAreRefusedBeforeAnythingIsWritten) {
  std::vector<uint8_t> file = Exe();
  AppendSession(file, "S", {{"a", "", "", Bytes(200)}, {"b", "", "", Bytes(200)}});
  const size_t t = file.size() - kTrailerSize;
  // One entry over kMaxSessionEntries fails the session as a whole, so not even the first entry is
  // written.
  Put32(file, t + 12, kMaxSessionEntries + 1);
  Resign(file, t);
  MemoryFileSystem fs;
  EXPECT_EQ(ExtractOnto(file, fs), "File prefix format error on extract from demo.exe");
  EXPECT_TRUE(fs.files.empty());
}

namespace {

using test::kMagicBytes;
using test::ResyncByRereading;

// Grows the vector whenever the bytes would pass its end, so a header can be placed flush with the
// end or after a gap of zeros.
void Insert(std::vector<uint8_t>& v, size_t at, std::span<const uint8_t> bytes) {
  if (v.size() < at + bytes.size()) v.resize(at + bytes.size());
  std::copy(bytes.begin(), bytes.end(), v.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

// The one-pass search finds the same first header as the rereading one on
// every input: false and split magics, damaged and truncated headers, a
// header at the start position itself or flush with the end of the file.
TEST(PayloadContainer, FirstHeaderSearchAgreesWithRereadingOnCraftedInputs) {
  const HeaderBytes good = EncodeHeader({"m", "", "", 10, 10, 0});
  HeaderBytes bad_sum = good;
  // Flips a byte of the header checksum at 788.
  bad_sum[788] ^= 1;
  HeaderBytes no_magic2 = good;
  // Flips the header's last byte.
  no_magic2[795] ^= 1;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    uint64_t start;
  };
  std::vector<Case> cases;
  auto add = [&](const char* what, std::vector<uint8_t> v, uint64_t start = 0) {
    cases.push_back({what, std::move(v), start});
  };
  std::vector<uint8_t> v(3000, 0x11);
  Insert(v, 1000, good);
  add("junk then a header", v);
  // A header exactly at the start position is not reported, so the search looks strictly after
  // `start`.
  add("a header at the start position is skipped", v, 1000);
  add("start just before the header", v, 999);
  add("start past the header", v, 1001);
  std::vector<uint8_t> false_magics;
  for (int i = 0; i < 1000; ++i) false_magics.insert(false_magics.end(), std::begin(kMagicBytes), std::end(kMagicBytes));
  Insert(false_magics, false_magics.size() + 1, good);
  add("a false magic every 4 bytes", false_magics);
  // Places the header at offsets around multiples of the 796-byte header size, so it straddles the
  // boundaries where a reader could refill.
  for (size_t split : {793, 794, 795, 796, 797, 1589}) {
    std::vector<uint8_t> s(split + 2000, 0);
    Insert(s, split, good);
    add("a header across a read boundary", s);
  }
  std::vector<uint8_t> damaged(4000, 0x22);
  Insert(damaged, 10, bad_sum);
  Insert(damaged, 900, no_magic2);
  Insert(damaged, 1800, good);
  add("damaged headers before a good one", damaged);
  std::vector<uint8_t> flush(500, 0);
  Insert(flush, 500, good);
  add("a header flush with the end", flush);
  std::vector<uint8_t> short_by_one = flush;
  short_by_one.pop_back();
  add("a header cut off by one byte", short_by_one);
  add("start at the last byte", flush, flush.size() - 1);
  add("start beyond the end", flush, flush.size() + 5);
  add("an empty file", {});
  std::vector<uint8_t> twice(2500, 0x33);
  Insert(twice, 3, good);
  Insert(twice, 1200, good);
  add("two headers", twice);

  // Random files of magics, headers and pieces of both.
  std::mt19937 rng(7);
  for (int n = 0; n < 300; ++n) {
    std::vector<uint8_t> r;
    while (r.size() < 6000) {
      switch (rng() % 6) {
        case 0: r.insert(r.end(), std::begin(kMagicBytes), std::end(kMagicBytes)); break;
        case 1: r.insert(r.end(), std::begin(kMagicBytes), std::begin(kMagicBytes) + 1 + rng() % 3); break;
        case 2: if (rng() % 8 == 0) r.insert(r.end(), good.begin(), good.end()); break;
        case 3: r.insert(r.end(), bad_sum.begin(), bad_sum.begin() + static_cast<std::ptrdiff_t>(rng() % 796)); break;
        default: r.push_back(static_cast<uint8_t>(rng()));
      }
    }
    add("random", std::move(r), rng() % 3000);
  }
  // Files longer than the one-pass search's buffer, with the header placed
  // around where it refills.
  for (int n = 0; n < 12; ++n) {
    std::vector<uint8_t> r(200000);
    for (uint8_t& b : r) b = rng() % 4 ? static_cast<uint8_t>(rng()) : kMagicBytes[rng() % 4];
    // Puts the header near the 65536-byte mark, moved a little for each n, so it falls before,
    // across or after the one-pass buffer's refill.
    Insert(r, 65536 + 796 * (n % 3) - 6 + static_cast<size_t>(n), good);
    add("long", std::move(r), n % 5);
  }

  int found = 0;
  for (Case& c : cases) {
    MemorySource src(c.bytes);
    // The rereading search is the reference answer for each case, and the one-pass search must
    // match it, found or not.
    const std::optional<uint64_t> expected = ResyncByRereading(src, c.start);
    EXPECT_EQ(FindHeaderAfter(src, c.start), expected) << c.what << " from " << c.start;
    found += expected.has_value();
  }
  // More than 100 cases find a header, so both the found and the not-found outcomes are covered.
  EXPECT_GT(found, 100);  // the table exercises both outcomes
}
