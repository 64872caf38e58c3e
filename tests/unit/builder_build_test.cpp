// Building projectors on disk, and reading them back: dump -> build gives the
// same record byte for byte; list, extract and verify; failed builds leave
// nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "base/engine_ids.h"
#include "base/local_files.h"
#include "builder/cli_commands.h"
#include "builder/config_dump.h"
#include "builder/container_walk.h"
#include "builder/payload_extract.h"
#include "builder/progress_report.h"
#include "builder/project_file.h"
#include "builder/projector_build.h"
#include "builder/record_coverage.h"
#include "payload/config_record.h"
#include "payload/payload_router.h"
#include "payload/session_writer.h"

using namespace runvex::builder;
using runvex::payload::ConfigRecord;
using runvex::payload::Field;
namespace fs = std::filesystem;

namespace {

// Parent folders are created first, so a test can write into a fresh subfolder of the scratch
// directory.
void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// Reads the whole file as raw bytes, so embedded NULs and binary data survive the compare.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Resolves every path to itself and reports each one as an existing file, so LoadProject accepts
// project text without any files on disk.
class AnyFiles final : public ProjectFiles {
 public:
  std::string Resolve(const std::string& path) const override { return path; }
  bool IsFile(const std::string&) const override { return true; }
};

class BuilderOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name joins the run's random seed and the test name, so each test gets a folder of its
    // own.
    dir_ = fs::temp_directory_path() /
           ("runvex-builder-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears whatever a crashed earlier run left in the same folder.
    fs::remove_all(dir_);
    // "MZ" plus 200 bytes makes a 202-byte engine; the later tests expect exactly 202 leading
    // bytes and a 202-byte engine line.
    WriteFile(dir_ / "engine.exe", "MZ" + std::string(200, '\x90'));
    // 8 header bytes plus 24 make 32 bytes, the movie's share of the progress total checked below.
    WriteFile(dir_ / "movie.swf", std::string("FWS\x08\x20\0\0\0", 8) + std::string(24, '\x11'));
    // 5000 bytes; packed as a folder item, this entry ends up compressed and is the target of the
    // damage tests.
    WriteFile(dir_ / "big.txt", std::string(5000, 'b'));
    WriteFile(dir_ / "small.txt", "x=1");
    // 2 + 60 = 62 bytes, the picture size counted in the button entry and in the progress total.
    WriteFile(dir_ / "close.bmp", "BM" + std::string(60, '\1'));
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs `build` on a project text; returns the exit code and keeps the messages.
  int Build(const std::string& project, const fs::path& out, const std::string& engine = "",
            const ProgressListener& progress = {}) {
    WriteFile(dir_ / "p.toml", project);
    BuildOptions o;
    o.progress = progress;
    o.project = (dir_ / "p.toml").string();
    o.output = out.string();
    // An empty engine argument falls back to the fixture's 202-byte engine.
    o.engine = engine.empty() ? (dir_ / "engine.exe").string() : engine;
    // Cleared on every call, so messages_ holds only this build's output.
    messages_.str("");
    return RunBuild(o, messages_, messages_);
  }

  // Reads back the session's single entry carrying the record tag and checks that it has the full
  // record size before parsing it.
  ConfigRecord RecordOf(const fs::path& exe) {
    const std::string tag = runvex::payload::kTagIni;
    const auto entries = ReadSession(exe.string(), kSessionName, &tag);
    EXPECT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.at(0).data.size(), runvex::payload::kConfigRecordSize);
    return ConfigRecord::FromPayload(entries.at(0).data);
  }

  // Sorted, so a compare does not depend on the order the directory yields its entries in.
  std::vector<std::string> FilesIn(const fs::path& d) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(d)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  std::ostringstream messages_;
};

// Covers each item kind, [raw] byte overrides, a non-ASCII caption and "movie" as the transparent
// colour, so one build exercises most of the dump and build paths.
const char* kFullProject = R"(movie = "movie.swf"
[config]
WindowCaption = "Café Runvex"
SetupCaption = "Setup"
TransparentColor = "movie"
SetupColor = "#102030"
FollowSpeed = 0
RemovedMenuIds = [135]
SetupFonts = [{ FaceName = "Tahoma", Height = -11 }]
[raw]
4506 = "01 02 03"
1050 = "7F"
34575 = "AA"
[[item]]
kind = "memory"
file = "small.txt"
[[item]]
kind = "folder"
file = "big.txt"
folder = "data/sub"
[[item]]
kind = "button"
slot = 2
file = "close.bmp"
[[item]]
kind = "plugin"
file = "small.txt"
name = "plug.dll"
prefix = "p:"
)";

}  // namespace

TEST(ConfigDump, AnyRecordWithSoundCountsSurvivesDumpAndLoad) {
  // A fixed seed keeps the ten rounds the same on every run.
  std::mt19937 rng(1234);
  for (int round = 0; round < 10; ++round) {
    ConfigRecord r;
    // About one byte in four gets a random value and the rest stay 0.
    for (uint8_t& b : r.MutableBytes()) b = static_cast<uint8_t>(rng() % 4 == 0 ? rng() : 0);
    // The two counts are kept between 0 and 50, so the record stays sound enough to dump and load
    // back.
    r.Set<int32_t>(Field::RemovedMenuIdCount, static_cast<int32_t>(rng() % 51));
    r.Set<int32_t>(Field::ShortcutIdCount, static_cast<int32_t>(rng() % 51));
    // Round 0 uses the value that the dump writes as "movie".
    if (round == 0) r.Set<int32_t>(Field::TransparentColor, runvex::payload::kMovieBackgroundColour);
    if (round == 1) r = PackagedDefaults();
    if (round == 2) r = ConfigRecord();
    const std::string text = "movie = \"m.swf\"\n" + DumpConfig(r);
    Project p;
    // The dump is loaded with the movie line in front of it, because a project needs one.
    ASSERT_NO_THROW(p = LoadProject(text, "dump.toml", AnyFiles())) << text;
    ASSERT_TRUE(p.record == r) << "round " << round;
  }
  // The fields a project gets by default are always written, so the text
  // rebuilds the record with or without the defaults.
  const std::string zero = DumpConfig(PackagedDefaults());
  // Fields that have a default are written even when they are 0 or empty, so loading the text over
  // the defaults cannot leave a default in their place.
  EXPECT_NE(zero.find("AutoPlay = 0\n"), std::string::npos) << zero;
  EXPECT_NE(zero.find("WindowCaption = \"\"\n"), std::string::npos) << zero;
  EXPECT_EQ(zero.find("FollowSpeed"), std::string::npos) << "the movement parameters need no line";
  const std::string text = "movie = \"m.swf\"\n" + zero;
  // With zero_record the text loads onto an empty record, and it must still rebuild the packaged
  // defaults exactly.
  EXPECT_TRUE(LoadProject(text, "dump.toml", AnyFiles(), {.zero_record = true}).record == PackagedDefaults());
}

TEST_F(BuilderOnDisk, DumpThenBuildReproducesTheRecordByteForByte) {
  ASSERT_EQ(Build(kFullProject, dir_ / "one.exe"), 0) << messages_.str();
  const ConfigRecord first = RecordOf(dir_ / "one.exe");
  // The [raw] line puts 01 02 03 at byte 4506, so byte 4507 holds 02.
  EXPECT_EQ(first.Bytes()[4507], 2) << "reserved bytes from [raw]";
  // The [raw] byte at 1050 is kept even though it lies after the end of the SetupCaption text.
  EXPECT_EQ(first.Bytes()[1050], 0x7F) << "a byte after SetupCaption's NUL";
  EXPECT_EQ(first.SetupCaption(), "Setup");
  EXPECT_EQ(first.FollowSpeed(), 0);
  EXPECT_EQ(first.RemovedMenuIdCount(), 1);
  // The plug-in item's prefix and name are written into the record's plug-in table.
  EXPECT_EQ(first.PlugInTable(), "p:\x0Bplug.dll \x0A");

  std::ostringstream dump, err;
  ASSERT_EQ(RunDumpConfig((dir_ / "one.exe").string(), dump, err), 0) << err.str();
  EXPECT_NE(dump.str().find("WindowCaption = \"Café Runvex\""), std::string::npos) << dump.str();
  EXPECT_NE(dump.str().find("TransparentColor = \"movie\""), std::string::npos);
  EXPECT_NE(dump.str().find("4506 = \"01 02 03\""), std::string::npos);
  EXPECT_NE(dump.str().find("movie.swf"), std::string::npos);
  // The dump alone, plus the movie line, must rebuild a record equal to the first.
  ASSERT_EQ(Build("movie = \"movie.swf\"\n" + dump.str(), dir_ / "two.exe"), 0) << messages_.str() << dump.str();
  EXPECT_TRUE(RecordOf(dir_ / "two.exe") == first);
}

TEST_F(BuilderOnDisk, WritesTheSessionInOrderWithFileTimesAndVerifiesIt) {
  const fs::path out = dir_ / "out.exe";
  ASSERT_EQ(Build(kFullProject, out), 0) << messages_.str();
  const std::string bytes = ReadFile(out);
  // 202 bytes is the engine's size; the output starts with it unchanged.
  EXPECT_EQ(bytes.substr(0, 202), ReadFile(dir_ / "engine.exe")) << "the engine comes first, unchanged";

  auto src = runvex::OpenFileSource(out.string());
  // With true the walk also checks each entry's data, which data_checked confirms below.
  const ContainerReport report = WalkContainer(*src, true);
  ASSERT_TRUE(report.Sound()) << (report.faults.empty() ? "" : report.faults[0]);
  EXPECT_EQ(report.leading_bytes, 202u);
  ASSERT_EQ(report.sessions.size(), 1u);
  const auto& s = report.sessions[0];
  EXPECT_EQ(*s.trailer.session_name, runvex::ids::kSessionName);  // the name the engine reads
  EXPECT_EQ(s.trailer.offset_kind, runvex::payload::OffsetKind::kRelative);
  // Six entries in project order: record, movie, then the four items.
  ASSERT_EQ(s.entries.size(), 6u);
  const std::pair<const char*, const char*> expected[] = {
      {"config.ini", "Ini information"}, {"movie.swf", "Main Flash Movie"}, {"small.txt", ":InMemoryFile:"},
      {"big.txt", "data\\sub"},          {"close.bmp", ":ButtonStream:002"}, {"plug.dll", ""}};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(s.entries[i].header.name, expected[i].first);
    EXPECT_EQ(s.entries[i].header.tag, expected[i].second);
    EXPECT_TRUE(s.entries[i].data_checked);
  }
  // Entries made in memory, the record and the button stream, carry file time 0; files copied from
  // disk keep their last-write time.
  EXPECT_EQ(s.entries[0].header.file_time, 0u) << "the record is made in memory";
  EXPECT_EQ(s.entries[1].header.file_time, runvex::LastWriteFiletime((dir_ / "movie.swf").string()));
  EXPECT_NE(s.entries[1].header.file_time, 0u);
  EXPECT_EQ(s.entries[3].header.file_time, runvex::LastWriteFiletime((dir_ / "big.txt").string()));
  EXPECT_TRUE(s.entries[3].compressed);
  EXPECT_FALSE(s.entries[2].compressed);
  // 4 + 7 + 62 = 73: the name length, "TBitmap", then the 62-byte picture.
  EXPECT_EQ(s.entries[4].header.uncompressed_size, 4u + 7u + 62u) << "length, \"TBitmap\", picture";
  EXPECT_EQ(s.entries[4].header.file_time, 0u);

  std::ostringstream text, err;
  EXPECT_EQ(RunList(out.string(), text, err), 0);
  EXPECT_NE(text.str().find("\"big.txt\"  tag \"data\\sub\"  size 5000"), std::string::npos) << text.str();
  EXPECT_EQ(RunVerify(out.string(), text, err), 0) << text.str();
}

TEST_F(BuilderOnDisk, VerifyAndListFindDamage) {
  const fs::path out = dir_ / "out.exe";
  ASSERT_EQ(Build(kFullProject, out), 0) << messages_.str();
  const std::string good = ReadFile(out);
  auto src = runvex::OpenFileSource(out.string());
  const auto report = WalkContainer(*src, false);
  // Entry 3 is big.txt, the compressed entry the damage below goes into.
  const auto& big = report.sessions.at(0).entries.at(3);  // zlib data of big.txt
  std::ostringstream text, err;

  // Flipping a byte in the compressed data makes verify fail, since it inflates the data, while
  // list still succeeds because it does not.
  std::string damaged = good;
  damaged[big.offset + 796 + 6] ^= 0x55;
  WriteFile(out, damaged);
  EXPECT_EQ(RunVerify(out.string(), text, err), 1);
  EXPECT_NE(text.str().find("does not inflate to exactly 5000 bytes"), std::string::npos) << text.str();
  EXPECT_EQ(RunList(out.string(), text, err), 0) << "list does not inflate";

  damaged = good;
  damaged[big.offset + 10] ^= 1;  // header checksum no longer matches
  WriteFile(out, damaged);
  text.str("");
  // A broken header checksum makes list fail as well and name the entry's index.
  EXPECT_EQ(RunList(out.string(), text, err), 1);
  EXPECT_NE(text.str().find("entry 3 at offset"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("invalid header"), std::string::npos);

  // Dropping the last byte cuts the trailer, which verify must reject.
  WriteFile(out, good.substr(0, good.size() - 1));
  EXPECT_EQ(RunVerify(out.string(), text, err), 1) << "a cut-off trailer";
  // Bytes appended after the trailer still verify, but are reported as foreign data.
  WriteFile(out, good + std::string(300, 'z'));
  text.str("");
  EXPECT_EQ(RunVerify(out.string(), text, err), 0) << text.str();
  EXPECT_NE(text.str().find("300 bytes of foreign data"), std::string::npos);
}

// A small file whose entry inflates to far more than the engine would
// extract from it: verify reports it without inflating it, extract refuses
// it with the reader's error and leaves no file.
TEST_F(BuilderOnDisk, VerifyAndExtractKeepTheReadersBudget) {
  // 16 MiB of zeros, which deflate to a small entry.
  const std::vector<uint8_t> zeros(16u << 20);
  runvex::MemoryStream file;
  const std::vector<uint8_t> engine(1024, 0x90);
  file.Write(engine.data(), engine.size());
  // The second argument is where the session starts in the file, right after the 1024-byte engine.
  runvex::payload::SessionWriter w(file, engine.size());
  w.Add({"bomb.bin", "", "", 0, 0, 0}, zeros);
  w.Finish({runvex::ids::kSessionName, runvex::payload::OffsetKind::kRelative, "", "", ""});
  // The whole file times the allowed expansion stays below 16 MiB, so the entry exceeds the
  // reader's limit; without this the test would check nothing.
  ASSERT_LT(file.Bytes().size() * runvex::payload::kMaxExtractExpansion, zeros.size());
  const fs::path out = dir_ / "bomb.exe";
  WriteFile(out, std::string(file.Bytes().begin(), file.Bytes().end()));

  std::ostringstream text, err;
  EXPECT_EQ(RunVerify(out.string(), text, err), 1);
  EXPECT_NE(text.str().find("\"bomb.bin\": its 16777216 bytes go beyond what the engine extracts"), std::string::npos)
      << text.str();
  // Extract refuses with the reader's error and writes no partial file.
  EXPECT_EQ(RunExtract(out.string(), (dir_ / "x").string(), text, err), 1);
  EXPECT_NE(err.str().find("Extract error on"), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(dir_ / "x" / "bomb.bin"));
}

TEST_F(BuilderOnDisk, ExtractWritesEveryEntryAsAFileWithItsTime) {
  const fs::path out = dir_ / "out.exe";
  ASSERT_EQ(Build(kFullProject, out), 0) << messages_.str();
  const fs::path target = dir_ / "x";
  std::ostringstream text, err;
  ASSERT_EQ(RunExtract(out.string(), target.string(), text, err), 0) << err.str();
  EXPECT_EQ(ReadFile(target / "movie.swf"), ReadFile(dir_ / "movie.swf"));
  // The record is written out as config.ini with its full record size.
  EXPECT_EQ(ReadFile(target / "config.ini").size(), runvex::payload::kConfigRecordSize);
  // The folder item's tag becomes subfolders under the target.
  EXPECT_EQ(ReadFile(target / "data" / "sub" / "big.txt"), ReadFile(dir_ / "big.txt"));
  // A button entry is extracted with its length and class-name prefix, not as the bare picture.
  EXPECT_EQ(ReadFile(target / "close.bmp").substr(0, 11), std::string("\x07\0\0\0TBitmap", 11));
  EXPECT_EQ(runvex::LastWriteFiletime((target / "data" / "sub" / "big.txt").string()),
            runvex::LastWriteFiletime((dir_ / "big.txt").string()));
  // The plug-in item is written under its given name, plug.dll, not its source file name.
  EXPECT_EQ(FilesIn(target), (std::vector<std::string>{"close.bmp", "config.ini", "data", "movie.swf", "plug.dll", "small.txt"}));
}

TEST_F(BuilderOnDisk, ExtractRenamesNamesWindowsWouldNotKeepAndStaysInItsFolder) {
  runvex::MemoryStream session;
  // The writer is told the session starts 4096 bytes in, matching the 4096 filler bytes written
  // before it.
  runvex::payload::SessionWriter w(session, 4096);
  const std::pair<const char*, const char*> entries[] = {
      {"CON", ""}, {"nul.txt", ""}, {"a.dll.", ""}, {"b ", ""}, {"x..y", ""}, {"up.txt", "..\\up"}};
  const uint8_t content[] = {'x'};
  for (const auto& [name, tag] : entries) w.Add({name, "", tag, 0, 0, 0}, content);
  w.Finish({runvex::ids::kSessionName, runvex::payload::OffsetKind::kRelative, "", "", ""});
  const fs::path exe = dir_ / "hostile.exe";
  WriteFile(exe, std::string(4096, '\x90') + std::string(session.Bytes().begin(), session.Bytes().end()));
  const fs::path target = dir_ / "x";
  std::ostringstream text, err;
  ASSERT_EQ(RunExtract(exe.string(), target.string(), text, err), 0) << err.str();
  // Device names get a "_" in front, a trailing dot or space becomes "_", "x..y" is kept, and the
  // climbing tag is dropped, so up.txt lands in the target itself.
  EXPECT_EQ(FilesIn(target), (std::vector<std::string>{"_CON", "_nul.txt", "a.dll_", "b_", "up.txt", "x..y"}));
}

TEST_F(BuilderOnDisk, AFailedBuildLeavesNoOutputAndNoTemporaryFile) {
  const fs::path out = dir_ / "out" / "p.exe";
  fs::create_directories(out.parent_path());
  // Each case fails at a different step: a value's type, the movie check, a button's file type, a
  // control module and an over-long name.
  const std::pair<std::string, std::string> cases[] = {
      {"movie = \"movie.swf\"\n[config]\nWindowWidth = \"wide\"\n", "p.toml:3: WindowWidth expects an integer"},
      {"movie = \"small.txt\"\n", "is not a Flash movie"},
      {"movie = \"movie.swf\"\n[[item]]\nkind = \"button\"\nslot = 0\nfile = \"big.txt\"\n",
       "a button image is a .bmp, .ico or .jpg file"},
      {"movie = \"movie.swf\"\n[[item]]\nkind = \"control\"\nfile = \"small.txt\"\n",
       "small.txt\" (project line 2): it is no Windows module"},
      {"movie = \"movie.swf\"\n[[item]]\nkind = \"button\"\nslot = 0\nfile = \"close.bmp\"\n[[item]]\nkind = \"plain\"\n"
       "file = \"small.txt\"\nname = \"" + std::string(300, 'n') + "\"\n",
       "must have 1 to 255 characters"},
  };
  for (const auto& [project, message] : cases) {
    EXPECT_EQ(Build(project, out), 1) << project;
    EXPECT_NE(messages_.str().find(message), std::string::npos) << messages_.str();
    // The output folder stays empty: neither the output nor a temporary file may remain.
    EXPECT_TRUE(FilesIn(out.parent_path()).empty());
  }
  // A bad picture is found while writing: the half-written temporary file goes too.
  WriteFile(dir_ / "fake.bmp", "not a bitmap");
  // big.txt is packed first, so the build has already begun writing when the fake picture is
  // rejected.
  EXPECT_EQ(Build("movie = \"movie.swf\"\n[[item]]\nkind = \"plain\"\nfile = \"big.txt\"\n[[item]]\nkind = \"button\"\n"
                  "slot = 0\nfile = \"fake.bmp\"\n", out), 1);
  EXPECT_NE(messages_.str().find("fake.bmp\" (project line 5): it is not a BMP picture"), std::string::npos) << messages_.str();
  EXPECT_TRUE(FilesIn(out.parent_path()).empty());

  // An existing output stays as it was when the build fails.
  WriteFile(out, "previous");
  // A failed build must leave an existing output untouched, and it must leave no temporary file
  // beside it.
  EXPECT_EQ(Build("movie = \"small.txt\"\n", out), 1);
  EXPECT_EQ(ReadFile(out), "previous");
  EXPECT_EQ(FilesIn(out.parent_path()), std::vector<std::string>{"p.exe"});

  WriteFile(dir_ / "notexe.bin", std::string(100, 'x'));
  // The engine must be a Windows executable.
  EXPECT_EQ(Build("movie = \"movie.swf\"\n", out, (dir_ / "notexe.bin").string()), 1);
  EXPECT_NE(messages_.str().find("is not a Windows executable"), std::string::npos);
  ASSERT_EQ(Build("movie = \"movie.swf\"\n", dir_ / "built.exe"), 0);
  // A projector that was already built cannot serve as the engine.
  EXPECT_EQ(Build("movie = \"movie.swf\"\n", out, (dir_ / "built.exe").string()), 1);
  EXPECT_NE(messages_.str().find("already carries a payload"), std::string::npos);
  // An output path naming the input movie is refused before anything is written.
  EXPECT_EQ(Build("movie = \"movie.swf\"\n", dir_ / "movie.swf"), 1);
  EXPECT_NE(messages_.str().find("would replace the input file"), std::string::npos);
  EXPECT_EQ(ReadFile(out), "previous");
}

TEST(EngineChoice, OptionThenProjectThenBesideTheBuilderThenEnvironment) {
  const fs::path dir = fs::temp_directory_path() / "runvex-engine-choice";
  fs::create_directories(dir);
  // Only the builder's folder is looked at; the builder file itself need not exist.
  const std::string builder = (dir / "runvex-build").string();
  EXPECT_EQ(ChooseEngine("a.exe", "b.exe", builder, "c.exe"), "a.exe");
  EXPECT_EQ(ChooseEngine(std::nullopt, "b.exe", builder, "c.exe"), "b.exe");
  // When there is no runvex.exe beside the builder, the environment value comes after the option
  // and the project.
  EXPECT_EQ(ChooseEngine(std::nullopt, std::nullopt, builder, "c.exe"), "c.exe");
  EXPECT_EQ(ChooseEngine(std::nullopt, std::nullopt, builder, std::nullopt), std::nullopt);
  WriteFile(dir / "runvex.exe", "MZ");
  // Once runvex.exe exists beside the builder, it beats the environment value but still comes
  // after the option and the project.
  EXPECT_EQ(ChooseEngine(std::nullopt, std::nullopt, builder, "c.exe"), (dir / "runvex.exe").string());
  fs::remove_all(dir);
}

// The build's report: one short summary of what it wrote; progress that
// climbs through every item to the whole, and a view of it that stays
// silent for the first second.
TEST_F(BuilderOnDisk, BuildSummarisesWhatItWroteAndReportsProgress) {
  std::vector<BuildProgress> steps;
  ASSERT_EQ(Build(kFullProject, dir_ / "out.exe", "", [&](const BuildProgress& p) { steps.push_back(p); }), 0)
      << messages_.str();
  // The summary starts at "built ", after any warning the project produced.
  const std::string summary = messages_.str().substr(messages_.str().find("built "));  // after the project's warning
  const uint64_t size = fs::file_size(dir_ / "out.exe");
  // Formats the size with a thousands comma: for 5432 bytes, 5432 / 1000 gives 5, and 432 + 1000
  // gives "1432", whose first digit is dropped, giving "5,432".
  EXPECT_NE(summary.find("out.exe: " + std::to_string(size / 1000) + "," + std::to_string(size % 1000 + 1000).substr(1) +
                         " bytes\n"),
            std::string::npos)
      << summary;
  EXPECT_NE(summary.find("  engine   202 bytes\n"), std::string::npos) << summary;
  EXPECT_NE(summary.find(" bytes, 6 entries (record, movie movie.swf, 4 items) of "), std::string::npos) << summary;
  // The summary is exactly three lines.
  EXPECT_EQ(std::count(summary.begin(), summary.end(), '\n'), 3) << summary;

  ASSERT_FALSE(steps.empty());
  // Engine 202, movie 32, small.txt 3, big.txt 5000, close.bmp 62, plug-in small.txt 3; the record
  // is not counted.
  const uint64_t total = 202 + 32 + 3 + 5000 + 62 + 3;
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].total, total);
    // done never goes backwards from one step to the next.
    if (i) EXPECT_GE(steps[i].done, steps[i - 1].done) << steps[i].step;
  }
  EXPECT_EQ(steps.back().done, total);
  EXPECT_TRUE(std::any_of(steps.begin(), steps.end(), [](const BuildProgress& p) {
    // After big.txt, done covers the engine, the movie, small.txt and big.txt: 5237 bytes.
    return p.step == "packing big.txt" && p.done == 202 + 32 + 3 + 5000;
  }));

  using Clock = ProgressReport::Clock;
  // The reports read this fake clock, so the timing is set by the test and not by the machine.
  Clock::time_point now{};
  auto at = [&](int ms) { now = Clock::time_point{} + std::chrono::milliseconds(ms); };
  std::ostringstream lines, terminal;
  // The logged report writes whole lines; the rewritten one returns to the line start with \r for
  // a terminal.
  ProgressReport logged(lines, false, [&] { return now; });
  ProgressReport rewritten(terminal, true, [&] { return now; });
  // The 500 ms update falls in the silent first second; of the updates after it, 15% at 1250 ms is
  // dropped while 12%, 25% and the step change to b are shown.
  const std::pair<int, BuildProgress> updates[] = {
      {500, {"packing a", 10, 100}}, {1200, {"packing a", 12, 100}}, {1250, {"packing a", 15, 100}},
      {1300, {"packing a", 25, 100}}, {1500, {"packing b", 100, 100}}};
  for (const auto& [ms, p] : updates) {
    at(ms);
    logged.Update(p);
    rewritten.Update(p);
  }
  logged.Finish();
  rewritten.Finish();
  EXPECT_EQ(lines.str(), "runvex-build: packing a: 12%\nrunvex-build: packing a: 25%\nrunvex-build: packing b: 100%\n");
  // On finish, the terminal line is blanked with 29 spaces, the length of "runvex-build: packing
  // b: 100%".
  EXPECT_EQ(terminal.str(), "\rrunvex-build: packing a: 12%\rrunvex-build: packing a: 25%\rrunvex-build: packing b: 100%\r" +
                                std::string(29, ' ') + "\r");
}

// runvex-build new: a commented project that builds as it is and whose
// every example line loads once its "# " is taken away; nothing copied,
// nothing overwritten.
TEST_F(BuilderOnDisk, NewWritesAProjectThatBuildsAndWhoseExamplesLoad) {
  std::ostringstream out, err;
  // The project is written into a new folder named after the target, and the movie is referred to
  // by a relative path, not copied.
  ASSERT_EQ(RunNew((dir_ / "game").string(), (dir_ / "movie.swf").string(), out, err), 0) << err.str();
  EXPECT_EQ(FilesIn(dir_ / "game"), std::vector<std::string>{"movie.toml"});
  const std::string text = ReadFile(dir_ / "game" / "movie.toml");
  EXPECT_NE(text.find("\nmovie = \"../movie.swf\"\n"), std::string::npos) << text;
  EXPECT_NE(out.str().find("movie.toml"), std::string::npos);

  BuildOptions o;
  o.project = (dir_ / "game" / "movie.toml").string();
  o.engine = (dir_ / "engine.exe").string();
  std::ostringstream built;
  // No output is given, so the build writes movie.exe beside the project.
  ASSERT_EQ(RunBuild(o, built, built), 0) << built.str();
  const ConfigRecord r = RecordOf(dir_ / "game" / "movie.exe");
  EXPECT_EQ(r.AutoPlay(), 1);
  // The caption comes from the movie's file name.
  EXPECT_EQ(r.WindowCaption(), "movie");

  // Removes "# " before a commented section header or key line, so every example becomes live
  // text.
  const std::string uncommented = std::regex_replace(text, std::regex("(^|\n)# (\\[|[a-z_A-Z]+ = )"), "$1$2");
  EXPECT_NE(uncommented.find("\n[signing]\n"), std::string::npos) << uncommented;
  Project all;
  ASSERT_NO_THROW(all = LoadProject(uncommented, "all.toml", AnyFiles())) << uncommented;
  // Once uncommented, the examples fill icon, version and signing, one item and a window width of
  // 800.
  EXPECT_TRUE(all.icon && all.version && all.signing);
  EXPECT_EQ(all.items.size(), 1u);
  EXPECT_EQ(all.record.WindowWidth(), 800);

  std::ostringstream again;
  // An existing project is never overwritten, and its text stays the same.
  EXPECT_EQ(RunNew((dir_ / "game").string(), (dir_ / "movie.swf").string(), out, again), 1);
  EXPECT_NE(again.str().find("movie.toml\" already exists"), std::string::npos) << again.str();
  EXPECT_EQ(ReadFile(dir_ / "game" / "movie.toml"), text);
  std::ostringstream refused;
  // A non-Flash movie is refused before any project file is written.
  EXPECT_EQ(RunNew((dir_ / "other").string(), (dir_ / "small.txt").string(), out, refused), 1);
  EXPECT_NE(refused.str().find("small.txt\": it is not a Flash movie"), std::string::npos) << refused.str();
  EXPECT_FALSE(fs::exists(dir_ / "other" / "small.toml"));
}
