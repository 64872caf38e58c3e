// The engine image the builder changes: PE headers, the resource tree read
// and written, icon files, the version resource, and the engine with the
// author's icon and version information in a new resource section.
#include <gtest/gtest.h>

#include <map>

#include "builder/engine_image.h"
#include "builder/icon_file.h"
#include "builder/pe_resources.h"
#include "builder/projector_build.h"
#include "builder/version_info.h"
#include "payload/pe_layout.h"
#include "pe_test_image.h"

using namespace runvex::builder;
using runvex::payload::ParsePeLayout;
using runvex::test::Read32;
using runvex::test::TestIcon;
using runvex::test::TestPe;

namespace {

// Type keys are numeric IDs, and MAINICON is a text name. ResourceKey keeps the two kinds apart,
// so the group named MAINICON is a different key from any numbered group.
const ResourceKey kMainIcon = ResourceKey::Text("MAINICON");
const ResourceKey kGroup = ResourceKey::Id(kResourceGroupIcon);
const ResourceKey kIcon = ResourceKey::Id(kResourceIcon);

// The engine's resources: MAINICON (icons 1, 2), another group sharing
// icon 2, a named RCDATA and a dialog, as the engine's resource script has.
std::vector<Resource> EngineResources() {
  // Two images, 16 and 32 pixels wide, in one color. The list below reuses them so that some icon
  // IDs have the same bytes but different group membership.
  const auto engine_icon = ParseIconFile(TestIcon({16, 32}, 0xFF00FF00));
  // Icon 3 duplicates image 0, but no group lists it. MAINICON's group directory numbers its
  // images from 1, so it names icons 1 and 2.
  std::vector<Resource> r = {
      {kIcon, ResourceKey::Id(1), 1033, 0, engine_icon[0].data},
      {kIcon, ResourceKey::Id(2), 1033, 0, engine_icon[1].data},
      {kIcon, ResourceKey::Id(3), 1033, 0, engine_icon[0].data},
      {kGroup, kMainIcon, 1033, 0, GroupIconResource(engine_icon, 1)},
      {ResourceKey::Id(10), ResourceKey::Text("SUCCESSSWF"), 1033, 0, {'F', 'W', 'S', 6}},
      {ResourceKey::Id(5), ResourceKey::Text("PW_DIALOG"), 1033, 1252, std::vector<uint8_t>(226, 7)},
  };
  // A second group that names only icon 2. Replacing MAINICON must then keep icon 2 and may drop
  // icon 1.
  std::vector<uint8_t> other = GroupIconResource({engine_icon[1]}, 2);
  r.push_back({kGroup, ResourceKey::Text("OTHER"), 1033, 0, other});
  return r;
}

std::vector<uint8_t> Engine() {
  // TestPe hands the resource callback the RVA where the .rsrc data will sit. The section's
  // internal offsets can then be written relative to that address.
  return TestPe({.resources = [](uint32_t rva) { return WriteResourceSection(EngineResources(), rva); }});
}

// Builds a key from type, name and language so resource lists can be compared regardless of order.
// Text names come back quoted from Describe, as the keys in the EngineImage test show.
std::map<std::string, Resource> ByKey(const std::vector<Resource>& list) {
  std::map<std::string, Resource> m;
  // A later entry with the same type, name and language overwrites an earlier one. A duplicate
  // therefore shows up as a size mismatch rather than as two entries.
  for (const Resource& r : list) m[r.type.Describe() + "/" + r.name.Describe() + "/" + std::to_string(r.language)] = r;
  return m;
}

// The strings and fixed versions of a VS_VERSIONINFO block, read back by
// walking its nested blocks.
struct ReadVersion {
  uint32_t file_ms = 0, file_ls = 0, product_ms = 0, product_ls = 0;
  std::map<std::u16string, std::u16string> strings;
  uint32_t translation = 0;
};
// Walks the nested blocks. Each block is a 16-bit length, a 16-bit value length and a 16-bit type,
// then a zero-ended UTF-16 key padded to 4 bytes, then the value, then child blocks.
ReadVersion WalkVersion(const std::vector<uint8_t>& b) {
  ReadVersion v;
  // Reads a little-endian 16-bit word. b.at throws std::out_of_range instead of reading past the
  // block when a length is wrong.
  auto u16 = [&](size_t at) { return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8); };
  auto key_at = [&](size_t at, size_t& end) {
    std::u16string k;
    // The key starts 6 bytes in, after the three header words.
    for (end = at + 6; u16(end) != 0; end += 2) k.push_back(static_cast<char16_t>(u16(end)));
    // The value starts after the key's zero word, rounded up to a multiple of 4. For the root key
    // VS_VERSION_INFO (15 characters), end stops at 6 + 30 = 36, so (36 + 2 + 3) / 4 * 4 = 40.
    end = (end + 2 + 3) / 4 * 4;
    return k;
  };
  std::function<void(size_t, int)> walk = [&](size_t at, int depth) {
    const size_t length = u16(at), value_length = u16(at + 2);
    size_t value = 0;
    const std::u16string key = key_at(at, value);
    size_t children = value;
    // In the root, value_length counts the bytes of the fixed block, so the children start after
    // it, re-aligned to 4.
    if (key == u"VS_VERSION_INFO") {
      // The fixed block opens with its signature and then a structure version. That is why the
      // file version words sit at +8 and +12, and the product words at +16 and +20.
      EXPECT_EQ(Read32(b, value), 0xFEEF04BDu);
      v.file_ms = Read32(b, value + 8), v.file_ls = Read32(b, value + 12);
      v.product_ms = Read32(b, value + 16), v.product_ls = Read32(b, value + 20);
      children = (value + value_length + 3) / 4 * 4;
    } else if (key == u"Translation") {
      v.translation = Read32(b, value);
      return;
    } else if (depth == 3) {
      std::u16string text;
      // The loop stops one unit short to leave out the closing zero. For "Space", value_length is
      // 6 and five characters are read. For an empty string it is 1 and nothing is read.
      for (size_t i = 0; i + 1 < value_length; ++i) text.push_back(static_cast<char16_t>(u16(value + 2 * i)));
      EXPECT_EQ(u16(value + 2 * (value_length - 1)), 0) << "the value ends with a zero";
      v.strings[key] = text;
      return;
    }
    // Each child's next sibling starts at that child's length, rounded up to 4. The loop ends at
    // the parent's own end, at + length, so the walk stays inside the parent.
    for (size_t c = children; c < at + length; c = (c + u16(c) + 3) / 4 * 4) walk(c, depth + 1);
  };
  walk(0, 0);
  // The root's length word must equal the whole buffer, padding included.
  EXPECT_EQ(u16(0), b.size()) << "the outer length covers the block";
  return v;
}

}  // namespace

TEST(PeLayout, ReadsTheHeadersAndRefusesWhatIsNotSound) {
  const std::vector<uint8_t> pe = TestPe();
  const auto l = ParsePeLayout(pe);
  ASSERT_TRUE(l);
  ASSERT_EQ(l->sections.size(), 3u);
  EXPECT_EQ(l->sections[1].name, ".rsrc");
  EXPECT_EQ(l->directories.size(), 16u);
  EXPECT_EQ(l->directories[runvex::payload::kDirectoryResource].address, runvex::test::kTestPeResourceRva);
  // The test image keeps its COFF symbol bytes after the last section's data. ImageEnd must stop
  // where they begin.
  EXPECT_EQ(l->ImageEnd(), pe.size() - runvex::test::TestPeSymbols().size());
  // The resource directory's RVA maps to the first raw byte of .rsrc.
  EXPECT_EQ(*l->FileOffsetOf(runvex::test::kTestPeResourceRva, 4), l->sections[1].raw_offset);
  // A range that starts inside a section but runs past its raw data maps to nothing rather than to
  // a partial offset.
  EXPECT_FALSE(l->FileOffsetOf(0x1000, 0x300)) << "past the code section's data";

  struct Damage {
    const char* what;
    size_t at;
    uint32_t value;
  };
  // Each case corrupts one header field in a copy of the image, and ParsePeLayout must reject
  // every copy. The offsets follow the test image, whose PE signature sits at 0x80.
  const Damage damages[] = {
      {"PE header outside the file", 60, 0x7FFFFFF0}, {"no PE signature", 0x80, 0x4551},
      {"no sections", 0x86, 0},                       {"97 sections", 0x86, 97},
      {"optional header too small", 0x94, 0x40},      {"unknown magic", 0x98, 0x10C},
      {"17 directories", 0x98 + 92, 17},              {"file alignment 3", 0x98 + 36, 3},
      {"headers past the file", 0x98 + 60, 0x100000}, {"section data past the file", 0x178 + 40 + 20, 0x100000},
  };
  for (const Damage& d : damages) {
    std::vector<uint8_t> f = pe;
    // The section count, the optional-header size and the magic are 16-bit fields, so only two
    // bytes are written. Every other case writes a full 32-bit little-endian value.
    if (d.at == 0x86 || d.at == 0x94 || d.at == 0x98) {
      f[d.at] = static_cast<uint8_t>(d.value);
      f[d.at + 1] = static_cast<uint8_t>(d.value >> 8);
    } else {
      for (int i = 0; i < 4; ++i) f[d.at + i] = static_cast<uint8_t>(d.value >> (8 * i));
    }
    EXPECT_FALSE(ParsePeLayout(f)) << d.what;
  }
  // A file cut to its first 0x100 bytes must fail rather than read headers past the end.
  EXPECT_FALSE(ParsePeLayout(std::vector<uint8_t>(pe.begin(), pe.begin() + 0x100))) << "cut inside the section table";
}

TEST(PeLayout, AControlModuleIsA32BitDllWithAClassFactory) {
  using runvex::payload::ControlModuleProblem;
  const std::vector<std::string> com = {"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer"};
  EXPECT_EQ(ControlModuleProblem(TestPe({.dll = true, .exports = com})), std::nullopt);
  // The last argument caps how many names are returned. With a cap of 2, only the first two of the
  // three exports come back.
  EXPECT_EQ(runvex::payload::ExportedNames(TestPe({.dll = true, .exports = com}),
                                           *ParsePeLayout(TestPe({.dll = true, .exports = com})), 2),
            (std::vector<std::string>{"DllCanUnloadNow", "DllGetClassObject"}))
      << "the name budget holds";

  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    const char* problem;
  };
  std::vector<uint8_t> amd64 = TestPe({.dll = true, .exports = com});
  // The machine field becomes 0x8664, written little-endian.
  amd64[0x84] = 0x64, amd64[0x85] = 0x86;
  std::vector<uint8_t> name_runs_out = TestPe({.dll = true, .exports = {"DllGetClassObject"}});
  // The name's zero byte and the section's padding after it become letters:
  // the name runs to the end of the section's data.
  const auto text = *ParsePeLayout(name_runs_out);
  // 17 is the length of "DllGetClassObject", so overwriting starts at the byte after the name as
  // the test image lays it out. It continues to 0x200 past the section's raw start.
  for (size_t i = text.sections[0].raw_offset + 0x10 + 44 + 17; i < text.sections[0].raw_offset + 0x200; ++i)
    name_runs_out[i] = 'x';
  const Case cases[] = {
      {"a text file", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}, "no Windows module"},
      {"a program", TestPe({.exports = com}), "a program, not a DLL"},
      {"a 64-bit machine", amd64, "not a 32-bit x86 module"},
      {"no exports", TestPe({.dll = true}), "no DllGetClassObject"},
      {"other exports", TestPe({.dll = true, .exports = {"DllMain", "DllGetClassObjectEx"}}), "no DllGetClassObject"},
      {"a name without its end", name_runs_out, "no DllGetClassObject"},
  };
  // Every case must give a problem whose text contains the expected phrase. An std::nullopt fails
  // through the ASSERT before find is called.
  for (const Case& c : cases) {
    const auto problem = ControlModuleProblem(c.file);
    ASSERT_TRUE(problem) << c.what;
    EXPECT_NE(problem->find(c.problem), std::string::npos) << c.what << ": " << *problem;
  }
}

TEST(PeResources, TheTreeWrittenReadsBackAndMalformedTreesAreRefused) {
  const std::vector<uint8_t> pe = Engine();
  const auto read = ByKey(ReadResources(pe, *ParsePeLayout(pe)));
  const auto written = ByKey(EngineResources());
  // Equal sizes plus every written key found means the read-back holds exactly the written set,
  // with no extras.
  ASSERT_EQ(read.size(), written.size());
  for (const auto& [key, r] : written) {
    ASSERT_TRUE(read.count(key)) << key;
    EXPECT_EQ(read.at(key).data, r.data) << key;
    EXPECT_EQ(read.at(key).code_page, r.code_page) << key;
  }

  // Damage inside the section: the root's entry count, an entry's target
  // pointing outside, a type entry that points at the root (a loop), a
  // language level holding a directory.
  const auto l = *ParsePeLayout(pe);
  // The root directory is the first structure in the .rsrc raw data. Its two 16-bit entry counts
  // sit at +12, and the first 8-byte entry at +16.
  const size_t root = l.sections[1].raw_offset;
  auto damaged = [&](size_t at, uint32_t v) {
    std::vector<uint8_t> f = pe;
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
    return f;
  };
  // 0xFFFF0000 leaves no named entries but 65535 ID entries. A set top bit in an entry's second
  // word marks a subdirectory, and offset 0 points it back at the root. A set top bit in the first
  // word makes the name a string at offset 0xFFF0.
  const std::pair<std::vector<uint8_t>, const char*> cases[] = {
      {damaged(root + 12, 0xFFFF0000), "entries"},
      {damaged(root + 16 + 4, 0x80000000 | 0x7FFFFF00), "outside the resource data"},
      {damaged(root + 16 + 4, 0x80000000), "deeper than"},
      {damaged(root + 16, 0x80000000 | 0xFFF0), "a resource name"},
  };
  // Reading must throw ResourceError with the phrase. Returning normally is a failure, and any
  // other exception type escapes and fails the test.
  for (const auto& [file, message] : cases) {
    try {
      ReadResources(file, *ParsePeLayout(file));
      ADD_FAILURE() << "read: " << message;
    } catch (const ResourceError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

TEST(IconFile, ReadsPicturesAndNamesWhatIsWrong) {
  const auto images = ParseIconFile(TestIcon({16, 48, -256}));
  ASSERT_EQ(images.size(), 3u);
  EXPECT_EQ(images[1].width, 48);
  // The directory keeps width in one byte, where 0 stands for 256.
  EXPECT_EQ(images[2].width, 0) << "256 is stored as 0";
  // A 40-byte bitmap header, 16×16 pixels at 4 bytes each, and a one-bit mask padded to 4 bytes
  // per row over 16 rows: 40 + 1024 + 64 = 1128.
  EXPECT_EQ(images[0].data.size(), 40u + 16 * 16 * 4 + 4 * 16);
  const std::vector<uint8_t> group = GroupIconResource(images, 7);
  // The group numbers its images consecutively from the given first ID: 7, 8, 9.
  EXPECT_EQ(GroupIconIds(group), (std::vector<uint16_t>{7, 8, 9}));

  const std::vector<uint8_t> good = TestIcon({16});
  // Overwrites bytes at an offset in a copy of the valid one-image file. That file is a 6-byte
  // header, one 16-byte directory entry, and the image at 22.
  auto with = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> f = good;
    std::copy(bytes.begin(), bytes.end(), f.begin() + static_cast<std::ptrdiff_t>(at));
    return f;
  };
  // The 1150-byte total is 22 + 1128. Widening the bitmap to 32 while its height field stays 32,
  // that is 16 rows, needs 40 + 32·16·4 + 4·16 = 2152 bytes.
  const std::pair<std::vector<uint8_t>, const char*> cases[] = {
      {{0, 0, 1}, "too short"},
      {with(2, {2, 0}), "a cursor file"},
      {with(0, {'B', 'M'}), "not an icon file"},
      {with(4, {0, 0}), "holds no image"},
      {with(4, {0xFF, 0}), "claims 255 images"},
      {with(4, {2, 0}), "image 1 starts inside the icon directory"},
      {with(6 + 8, {0xFF, 0xFF, 0, 0}), "image 1 (65535 bytes at offset 22) lies outside"},
      {with(6 + 12, {0xF0, 0xFF, 0, 0}), "(1128 bytes at offset 65520) lies outside the file's 1150 bytes"},
      {std::vector<uint8_t>(good.begin(), good.end() - 1), "lies outside"},
      {with(22 + 4, {32, 0}), "the bitmap needs 2152 bytes, the file gives 1128"},
      {with(22 + 14, {3, 0}), "3 bits per pixel"},
      {with(22 + 8, {17, 0}), "is not an icon's"},
      {with(22 + 16, {1, 0}), "a compressed bitmap"},
      {with(22, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'D', 'A', 'T'}), "without its IHDR"},
      {with(22, {0, 0, 0, 0}), "neither a PNG picture nor a bitmap"},
  };
  for (const auto& [file, message] : cases) {
    try {
      ParseIconFile(file);
      ADD_FAILURE() << "read: " << message;
    } catch (const IconError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

TEST(VersionInfo, NumbersAndStringsLandInTheirBlocks) {
  // At most four dot-separated parts, each 0 to 65535, with missing trailing parts set to 0. Empty
  // parts, signs, letters and a fifth part are refused.
  const std::pair<const char*, std::optional<VersionNumber>> numbers[] = {
      {"1", VersionNumber{1, 0, 0, 0}},  {"1.2.3.4", VersionNumber{1, 2, 3, 4}}, {"0.65535", VersionNumber{0, 65535, 0, 0}},
      {"1.2.3.4.5", std::nullopt},       {"1..2", std::nullopt},                  {"65536", std::nullopt},
      {"", std::nullopt},                {"1.2a", std::nullopt},                  {"-1", std::nullopt},
  };
  for (const auto& [text, expected] : numbers) EXPECT_EQ(ParseVersionNumber(text), expected) << text;

  VersionInfo info;
  info.file_version = {1, 2, 3, 4};
  info.product_version = {5, 6, 0, 0};
  // Utf16Of converts from UTF-8, so the emoji becomes a surrogate pair and must survive the round
  // trip. An empty string checks the one-unit value.
  info.strings = {{"CompanyName", Utf16Of("Caf\u00e9 \U0001F600")}, {"ProductName", u"Space"}, {"Comments", u""}};
  const ReadVersion v = WalkVersion(VersionResource(info));
  EXPECT_EQ(v.file_ms, 0x00010002u);
  EXPECT_EQ(v.file_ls, 0x00030004u);
  EXPECT_EQ(v.product_ms, 0x00050006u);
  EXPECT_EQ(v.strings.at(u"CompanyName"), u"Caf\u00e9 \U0001F600");
  EXPECT_EQ(v.strings.at(u"ProductName"), u"Space");
  EXPECT_EQ(v.strings.at(u"Comments"), u"");
  EXPECT_EQ(v.translation, 0x04B00409u) << "US English, Unicode";
}

// The author's icon replaces MAINICON and the images only it named; the
// other resources stay; the new section follows the last one and the COFF
// symbols move behind it; the checksum is the image's.
TEST(EngineImage, TheAuthorsIconAndVersionGoIntoANewResourceSection) {
  const std::vector<uint8_t> engine = Engine();
  const auto before = *ParsePeLayout(engine);
  EngineChanges changes;
  changes.icon = ParseIconFile(TestIcon({32, 16, 24}));
  changes.version = VersionInfo{};
  changes.version->strings = {{"ProductName", u"Space Game"}};
  // The file name is used only in error messages, as the refusals in the next test show.
  const PreparedEngine p = PrepareEngine(engine, changes, "engine.exe");
  EXPECT_TRUE(p.resources_rewritten);
  EXPECT_FALSE(p.signature_removed);

  const auto l = ParsePeLayout(p.image);
  ASSERT_TRUE(l);
  ASSERT_EQ(l->sections.size(), 4u);
  const auto& added = l->sections[3];
  EXPECT_EQ(added.name, ".rsrc");
  // The new section's raw data starts where the old sections' data ended. That is where the
  // symbols were before they moved.
  EXPECT_EQ(added.raw_offset, before.ImageEnd()) << "the sections stay one run of bytes";
  // The new section's virtual address is the old SizeOfImage, so it follows the last section in
  // memory too.
  EXPECT_EQ(added.virtual_address, before.size_of_image);
  EXPECT_EQ(l->directories[runvex::payload::kDirectoryResource].address, added.virtual_address);
  // SizeOfImage grows by the new section's virtual size rounded up to 0x1000.
  EXPECT_EQ(l->size_of_image, added.virtual_address + (added.virtual_size + 0xFFF) / 0x1000 * 0x1000);
  ASSERT_EQ(l->symbol_table_offset, l->ImageEnd());
  const auto symbols = runvex::test::TestPeSymbols();
  EXPECT_TRUE(std::equal(symbols.begin(), symbols.end(), p.image.begin() + l->symbol_table_offset));
  EXPECT_EQ(p.image.size(), l->ImageEnd() + symbols.size());
  // The checksum field must equal the checksum computed over the new image with that field
  // skipped.
  EXPECT_EQ(Read32(p.image, l->ChecksumOffset()), runvex::payload::PeChecksum(p.image, l->ChecksumOffset()));

  auto r = ByKey(ReadResources(p.image, *l));
  EXPECT_TRUE(r.count("10/\"SUCCESSSWF\"/1033"));
  EXPECT_TRUE(r.count("5/\"PW_DIALOG\"/1033"));
  EXPECT_EQ(r.at("5/\"PW_DIALOG\"/1033").code_page, 1252u);
  EXPECT_FALSE(r.count("3/1/1033")) << "only MAINICON named it";
  EXPECT_TRUE(r.count("3/2/1033")) << "OTHER still names it";
  EXPECT_TRUE(r.count("3/3/1033")) << "no group names it; it is not ours to drop";
  const std::vector<uint16_t> ids = GroupIconIds(r.at("14/\"MAINICON\"/1033").data);
  // The engine already uses icons 1–3, so the three new images get IDs 4, 5 and 6.
  ASSERT_EQ(ids, (std::vector<uint16_t>{4, 5, 6}));
  for (size_t i = 0; i < ids.size(); ++i)
    EXPECT_EQ(r.at("3/" + std::to_string(ids[i]) + "/1033").data, changes.icon->at(i).data);
  EXPECT_EQ(WalkVersion(r.at("16/1/1033").data).strings.at(u"ProductName"), u"Space Game");

  // Built again from the changed engine, the version is replaced, not doubled.
  const PreparedEngine twice = PrepareEngine(p.image, changes, "engine.exe");
  const auto again = ReadResources(twice.image, *ParsePeLayout(twice.image));
  EXPECT_EQ(std::count_if(again.begin(), again.end(), [](const Resource& x) { return x.type.id == kResourceVersion; }), 1);

  // Without changes the engine passes unchanged.
  EXPECT_EQ(PrepareEngine(engine, {}, "engine.exe").image, engine);
}

TEST(EngineImage, ASignatureGoesAndAnEngineWithoutRoomIsRefused) {
  std::vector<uint8_t> signed_engine = Engine();
  const size_t bare = signed_engine.size();
  // Adds a 3000-byte certificate to the engine.
  runvex::test::AppendTestSignature(signed_engine, 3000);
  const PreparedEngine p = PrepareEngine(signed_engine, {}, "engine.exe");
  EXPECT_TRUE(p.signature_removed);
  // The prepared image is less than 8 bytes longer than the unsigned engine, so the appended
  // certificate is gone. An empty change set still removes the signature.
  EXPECT_LT(p.image.size(), bare + 8);
  runvex::MemorySource source(p.image);
  // The certificate directory of the result no longer points at a table.
  EXPECT_FALSE(runvex::payload::CertificateTable(source, *ParsePeLayout(p.image)));

  EngineChanges changes;
  changes.icon = ParseIconFile(TestIcon({16}));
  // Headers that end right after the section table leave no room for a fourth header.
  const std::vector<uint8_t> tight = TestPe({.size_of_headers = 0x200});
  try {
    PrepareEngine(tight, changes, "tight.exe");
    ADD_FAILURE() << "changed";
  } catch (const BuildError& e) {
    EXPECT_NE(std::string(e.what()).find("\"tight.exe\" has no room for another section header"), std::string::npos) << e.what();
  }
  try {
    // A file of just 'M', 'Z' and two zero bytes has no PE header at all. It is refused with a
    // BuildError naming the file.
    PrepareEngine(std::vector<uint8_t>{'M', 'Z', 0, 0}, changes, "stub.exe");
    ADD_FAILURE() << "changed";
  } catch (const BuildError& e) {
    EXPECT_NE(std::string(e.what()).find("\"stub.exe\" has no sound PE header"), std::string::npos) << e.what();
  }
}
