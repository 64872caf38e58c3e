// runvex-build with the tools an author has on Debian: a projector signed
// through osslsigncode with a certificate made by openssl passes
// osslsigncode's verification and still gives the engine's reader its
// session, with small and large signatures; the author's icon and version
// information read back through icoutils' wrestool; bad certificates and
// icons fail naming their file and leave nothing behind.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "builder/cli_commands.h"
#include "builder/icon_file.h"
#include "builder/payload_extract.h"
#include "builder/pe_resources.h"
#include "builder/projector_build.h"
#include "builder/version_info.h"
#include "payload/payload_router.h"
#include "pe_test_image.h"

using namespace runvex::builder;
namespace fs = std::filesystem;

namespace {

// code stays -1 when the command cannot be started or does not end by exiting.
struct Ran {
  int code = -1;
  std::string output;
};

// Runs the command through the shell with stderr merged into stdout, and collects all output until
// end of file before closing the pipe.
Ran Shell(const std::string& command) {
  Ran r;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  const int status = ::pclose(p);
  // A command ended by a signal counts as -1, not as its status.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Reads the whole file; a file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& p, const std::vector<uint8_t>& bytes) {
  // The temporary stream is flushed and closed at the end of this statement, before any later
  // read.
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// An engine with the resources of the real one: MAINICON and a dialog.
std::vector<uint8_t> Engine() {
  // The resource callback receives the RVA at which the section will lie, because resource data
  // entries are addressed by RVA. The group icon MAINICON refers to icon image 1, and the dialog
  // is 226 bytes of 7.
  return runvex::test::TestPe({.resources = [](uint32_t rva) {
    const auto icon = ParseIconFile(runvex::test::TestIcon({16}, 0xFF00FF00));
    return WriteResourceSection({{ResourceKey::Id(kResourceIcon), ResourceKey::Id(1), 1033, 0, icon[0].data},
                                 {ResourceKey::Id(kResourceGroupIcon), ResourceKey::Text("MAINICON"), 1033, 0,
                                  GroupIconResource(icon, 1)},
                                 {ResourceKey::Id(5), ResourceKey::Text("PW_DIALOG"), 1033, 0, std::vector<uint8_t>(226, 7)}},
                                rva);
  }});
}

// The keys are made once for the whole suite and shared through static members. Each test gets its
// own directory, holding an engine, a movie and a text file.
class AuthorTools : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // If any tool is missing, ready_ stays false and SetUp skips every test instead of failing it.
    if (Shell("command -v osslsigncode && command -v openssl && command -v wrestool").code != 0) return;
    // The process id in the directory name keeps simultaneous runs apart.
    keys_ = fs::temp_directory_path() / ("runvex-authors-keys-" + std::to_string(::getpid()));
    fs::create_directories(keys_);
    // A code-signing certificate, and one more to carry along whose 900
    // alternative names make the signature larger than 16 KiB.
    std::string names = "subjectAltName=DNS:host0.chain.example";
    // Together with host0, this makes 900 DNS names, host0 to host899.
    for (int i = 1; i < 900; ++i) names += ",DNS:host" + std::to_string(i) + ".chain.example";
    // Makes an RSA code-signing certificate exported as author.p12 under the password SetUp places
    // in RUNVEX_SIGN_PASSWORD, plus a separate EC certificate that carries the long name list.
    const std::string make =
        "{ cd '" + keys_.string() + "' && "
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 -subj '/CN=Runvex Test Author' "
        "-addext extendedKeyUsage=codeSigning && "
        "openssl pkcs12 -export -inkey key.pem -in cert.pem -out author.p12 -passout pass:open-sesame && "
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout chain-key.pem -out chain.pem "
        "-days 2 -subj '/CN=Runvex Chain' -addext '" + names + "'; }";
    const Ran r = Shell(make);
    // If the shell fails, the suite setup stops here with ready_ still false, so every test is
    // skipped.
    ASSERT_EQ(r.code, 0) << r.output;
    ready_ = true;
  }
  static void TearDownTestSuite() {
    // keys_ stays empty when the tools were missing, so nothing is removed.
    if (!keys_.empty()) fs::remove_all(keys_);
  }

  void SetUp() override {
    if (!ready_) GTEST_SKIP() << "osslsigncode, openssl or wrestool (icoutils) is not installed";
    // The directory is named after the current test, so each test starts from its own folder.
    dir_ = fs::temp_directory_path() / ("runvex-authors-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears whatever an earlier run left in the same folder.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Write(dir_ / "engine.exe", Engine());
    Write(dir_ / "game.swf", {'F', 'W', 'S', 8, 40, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8});
    std::ofstream(dir_ / "vars.txt") << "level=7";
    ::setenv("RUNVEX_SIGN_PASSWORD", "open-sesame", 1);
  }
  void TearDown() override {
    ::unsetenv("RUNVEX_SIGN_PASSWORD");
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // Writes the project to game.toml and runs the build on it with the fixture's engine, sending
  // normal and error output to one stream. A non-empty sign path is passed as the certificate
  // named on the command line.
  int Build(const std::string& project, std::string* messages = nullptr, const std::string& sign = "") {
    std::ofstream(dir_ / "game.toml") << project;
    BuildOptions o;
    if (!sign.empty()) o.sign_certificate = sign;
    o.project = (dir_ / "game.toml").string();
    o.engine = (dir_ / "engine.exe").string();
    std::ostringstream out;
    const int code = RunBuild(o, out, out);
    if (messages) *messages = out.str();
    return code;
  }

  // Names are sorted so the comparisons do not depend on the order of directory entries.
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Declared inline static so the suite setup and every test share one key folder and one flag.
  static inline fs::path keys_;
  static inline bool ready_ = false;
  fs::path dir_;
};

// Adds one memory item holding vars.txt, so the session has an entry whose contents can be
// checked.
const char* kItems = "\n[[item]]\nkind = \"memory\"\nfile = \"vars.txt\"\n";

}  // namespace

TEST_F(AuthorTools, ASignedProjectorVerifiesAndKeepsItsSessionWhateverTheSignaturesSize) {
  // Run once with a single certificate and once with the chain, to cover both a small and a large
  // signature.
  for (const bool chain : {false, true}) {
    SCOPED_TRACE(chain ? "with a chain" : "one certificate");
    std::string project = "movie = \"game.swf\"\n[signing]\ncertificate = \"" + (keys_ / "author.p12").string() + "\"\n";
    if (chain) project += "chain = \"" + (keys_ / "chain.pem").string() + "\"\n";
    std::string messages;
    ASSERT_EQ(Build(project + kItems, &messages), 0) << messages;
    // The build reports the signature's byte count and the certificate's file name.
    EXPECT_NE(messages.find(" bytes of signature, author.p12\n"), std::string::npos) << messages;
    const fs::path exe = dir_ / "game.exe";

    // The self-signed cert.pem serves as the trusted root for osslsigncode's check.
    const Ran verify = Shell("osslsigncode verify -CAfile '" + (keys_ / "cert.pem").string() + "' -in '" + exe.string() + "'");
    EXPECT_EQ(verify.code, 0) << verify.output;
    EXPECT_NE(verify.output.find("Signature verification: ok"), std::string::npos) << verify.output;

    std::ostringstream list, err;
    ASSERT_EQ(RunList(exe.string(), list, err), 0) << list.str() << err.str();
    const size_t at = list.str().find("signature: certificate table at ");
    ASSERT_NE(at, std::string::npos) << list.str();
    // The table size is the number after the ", " that follows the phrase found.
    const size_t table_size = std::stoul(list.str().substr(list.str().find(", ", at) + 2));
    // The signature exceeds 16384 bytes exactly when the chain certificate is included.
    EXPECT_EQ(table_size > 16384, chain) << table_size;
    EXPECT_EQ(list.str().find("foreign data"), std::string::npos) << list.str();
    std::ostringstream verified;
    EXPECT_EQ(RunVerify(exe.string(), verified, err), 0) << verified.str() << err.str();

    // The session still reads after signing: three entries, the third being the memory item with
    // the text of vars.txt.
    const auto entries = ReadSession(exe.string(), kSessionName);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].tag, runvex::payload::kPrefixInMemoryFile);
    EXPECT_EQ(std::string(entries[2].data.begin(), entries[2].data.end()), "level=7");
    // game.exe is the only file the build adds; no temporary file remains.
    EXPECT_EQ(Files(), (std::vector<std::string>{"engine.exe", "game.exe", "game.swf", "game.toml", "vars.txt"}));
    // Removed so the second pass starts from the same directory.
    fs::remove(exe);
  }
}

TEST_F(AuthorTools, ACertificateThatDoesNotOpenFailsNamingItAndWritesNothing) {
  const std::string cert = (keys_ / "author.p12").string();
  const std::string project = "movie = \"game.swf\"\n[signing]\ncertificate = \"" + cert + "\"\n";
  struct Case {
    const char* password;
    const char* tool;
    std::string message;
  };
  const Case cases[] = {
      {"wrong", nullptr, "Certificate \"" + cert + "\": the password in RUNVEX_SIGN_PASSWORD does not open it"},
      {nullptr, nullptr, "Certificate \"" + cert + "\": the environment variable RUNVEX_SIGN_PASSWORD, which holds its password, is not set"},
      {"open-sesame", "/nonexistent/osslsigncode", "needs osslsigncode"},
  };
  const std::vector<std::string> before = Files();
  for (const Case& c : cases) {
    // A null password means the variable is unset rather than set to a wrong value.
    if (c.password) ::setenv("RUNVEX_SIGN_PASSWORD", c.password, 1);
    else ::unsetenv("RUNVEX_SIGN_PASSWORD");
    // RUNVEX_OSSLSIGNCODE points the build at a tool path that does not exist; it is unset again
    // at the end of each pass.
    if (c.tool) ::setenv("RUNVEX_OSSLSIGNCODE", c.tool, 1);
    std::string messages;
    EXPECT_EQ(Build(project, &messages), 1);
    EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
    std::vector<std::string> after = Files();
    // Build itself writes game.toml, so that file is dropped before comparing.
    std::erase(after, "game.toml");
    EXPECT_EQ(after, (std::vector<std::string>{"engine.exe", "game.swf", "vars.txt"})) << "no output, no temporary file";
    ::unsetenv("RUNVEX_OSSLSIGNCODE");
  }
  // A certificate named on the command line that is not there.
  ::setenv("RUNVEX_SIGN_PASSWORD", "open-sesame", 1);
  std::string messages;
  // The third argument names the certificate as on the command line, overriding the project, which
  // has no [signing] table.
  EXPECT_EQ(Build("movie = \"game.swf\"\n", &messages, (dir_ / "missing.p12").string()), 1);
  EXPECT_NE(messages.find("Certificate \"" + (dir_ / "missing.p12").string() + "\" not found"), std::string::npos) << messages;
  EXPECT_FALSE(fs::exists(dir_ / "game.exe"));
}

TEST_F(AuthorTools, TheIconAndVersionReadBackThroughWrestool) {
  // The icon holds three images, 32, 16 and 48, in one colour.
  const std::vector<uint8_t> ico = runvex::test::TestIcon({32, 16, 48}, 0xFFC03060);
  Write(dir_ / "game.ico", ico);
  std::string messages;
  ASSERT_EQ(Build("movie = \"game.swf\"\nicon = \"game.ico\"\n[version]\nproduct_name = \"Space Game\"\n"
                  "file_description = \"Space Game – play\"\ncompany = \"Example Games\"\ncopyright = \"© 2025\"\n"
                  "file_version = \"1.2.3.4\"\nproduct_version = \"1.2\"\n",
                  &messages),
            0)
      << messages;
  const std::string exe = (dir_ / "game.exe").string();
  const Ran listed = Shell("wrestool -l '" + exe + "'");
  ASSERT_EQ(listed.code, 0) << listed.output;
  // The listing must show type 14 (group icon), type 5 (the dialog) and type 16 (the version).
  EXPECT_NE(listed.output.find("--type=14 --name='MAINICON' --language=1033"), std::string::npos) << listed.output;
  EXPECT_NE(listed.output.find("--type=5 --name='PW_DIALOG'"), std::string::npos) << listed.output;
  EXPECT_NE(listed.output.find("--type=16 --name=1 --language=1033"), std::string::npos) << listed.output;

  // The icon wrestool puts together from the group and its images holds the author's pictures.
  ASSERT_EQ(Shell("wrestool -x -t14 -n MAINICON -o '" + (dir_ / "out.ico").string() + "' '" + exe + "'").code, 0);
  const auto got = ParseIconFile(ReadBytes(dir_ / "out.ico"));
  const auto want = ParseIconFile(ico);
  // Each image must come back with the same bytes and width, in the same order.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].data, want[i].data) << i;
    EXPECT_EQ(got[i].width, want[i].width) << i;
  }

  // The raw version resource must equal, byte for byte, what VersionResource builds from the
  // expected values.
  ASSERT_EQ(Shell("wrestool -x --raw -t16 -o '" + (dir_ / "version.bin").string() + "' '" + exe + "'").code, 0);
  VersionInfo expected;
  expected.file_version = {1, 2, 3, 4};
  expected.product_version = {1, 2, 0, 0};
  // OriginalFilename comes from the output name game.exe, and the version texts keep the form
  // written, while the numbers are padded to four parts.
  expected.strings = {{"CompanyName", u"Example Games"},       {"FileDescription", u"Space Game \u2013 play"},
                      {"FileVersion", u"1.2.3.4"},             {"LegalCopyright", u"\u00a9 2025"},
                      {"ProductName", u"Space Game"},          {"ProductVersion", u"1.2"},
                      {"OriginalFilename", u"game.exe"}};
  EXPECT_EQ(ReadBytes(dir_ / "version.bin"), VersionResource(expected));
}

TEST_F(AuthorTools, ABrokenIconFailsNamingItAndWritesNothing) {
  std::vector<uint8_t> ico = runvex::test::TestIcon({32});
  // Cutting 100 bytes off the end leaves the image's directory entry pointing past the end of the
  // file.
  ico.resize(ico.size() - 100);
  Write(dir_ / "broken.ico", ico);
  std::string messages;
  EXPECT_EQ(Build("movie = \"game.swf\"\nicon = \"broken.ico\"\n", &messages), 1);
  EXPECT_NE(messages.find("Icon \"" + (dir_ / "broken.ico").string() + "\": image 1 (4264 bytes at offset 22) lies outside"),
            std::string::npos)
      << messages;
  // Only the inputs remain; no game.exe and no temporary file were written.
  EXPECT_EQ(Files(), (std::vector<std::string>{"broken.ico", "engine.exe", "game.swf", "game.toml", "vars.txt"}));
}
