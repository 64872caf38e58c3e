#include <gtest/gtest.h>

#include <map>
#include <string>

#include "commands/path_macros.h"
#include "intercept/path_preparation.h"
#include "files/virtual_file_store.h"

using namespace runvex;
using commands::PathMacros;
using Expansion = PathMacros::Expansion;
constexpr Expansion kNone = Expansion::kNone, kInMemory = Expansion::kInMemory, kRewritten = Expansion::kRewritten;

namespace {

class FakeFolders final : public commands::MacroFolders {
 public:
  std::string ProgramPath() override { return program; }
  std::string SpecialFolder(int csidl) override {
    ++lookups[csidl];
    return csidl == commands::kCsidlPersonal ? documents : csidl == commands::kCsidlAppData ? app_data : "";
  }
  std::string RuntimeFolder() override { return runtime; }
  unsigned DriveType(const std::string& root) override {
    auto it = drives.find(root);
    return it == drives.end() ? 1u : it->second;  // DRIVE_NO_ROOT_DIR
  }

  std::string program = "C:\\Program Files\\Game\\game.exe";
  std::string documents = "C:\\Users\\u\\Documents";
  std::string app_data = "C:\\Users\\u\\AppData\\Roaming";
  std::string runtime = "C:\\Temp\\Krx_Rt\\";
  std::map<std::string, unsigned> drives = {{"c:\\", 3}, {"e:\\", 5}, {"f:\\", 5}};
  std::map<int, int> lookups;
};

// The "_XX" escapes of movie arguments without the UTF-8 step (the cases here
// are ASCII): every underscore with two characters after it must be followed
// by two hexadecimal digits, or the decoding fails.
std::optional<std::string> HexEscapes(std::string_view text, size_t position) {
  const size_t start = position - 1;  // 1-based
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out(text.substr(0, start));
  for (size_t i = start; i < text.size(); ++i) {
    if (text[i] == '_' && i + 2 < text.size()) {
      int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

const std::string kDocs = "C:\\Users\\u\\Documents";
const std::string kAppData = "C:\\Users\\u\\AppData\\Roaming";
const std::string kEngine = "C:\\Program Files\\Game";

}  // namespace

TEST(PathMacros, Expansion) {
  struct Case {
    bool version6;
    const char* path;
    std::string expanded;
    Expansion result;
    size_t start = 1;
  };
  const Case cases[] = {
      {false, "C:\\Games\\Movie\\%local%/save/a.txt", kEngine + "\\save\\a.txt", kRewritten},
      {false, "%MyDoc%\\notes.txt", kDocs + "\\notes.txt", kRewritten},
      {false, "%MYDOC%/Sub/File.TXT", kDocs + "\\Sub\\File.TXT", kRewritten},
      {false, "x%mysol%/game.sol", kAppData + "\\Macromedia\\Flash Player\\localhost\\game.sol", kRewritten},
      {false, "%myappdata%x.txt", kAppData + "\\x.txt", kRewritten},
      {false, "%ktemp%/log.txt", "C:\\Temp\\Krx_Rt\\log.txt", kRewritten},
      {false, "%ktemp%", "C:\\Temp\\Krx_Rt\\", kRewritten},
      {false, "%cdrom%/setup.exe", "e:\\setup.exe", kRewritten},
      {false, "%inmem%/data.txt", "\\data.txt", kInMemory},
      {false, "C:\\dir\\%INMEM%sub/data.txt", "sub\\data.txt", kInMemory},
      // "local" comes first in the table, wherever it stands.
      {false, "%mydoc%/a/%local%/b.txt", kEngine + "\\b.txt", kRewritten},
      {false, "%local%/a/%mydoc%/b.txt", kEngine + "\\a\\%mydoc%\\b.txt", kRewritten},
      {false, "C:\\plain\\file.txt", "C:\\plain\\file.txt", kNone},
      {false, "%mydoc/x.txt", "%mydoc/x.txt", kNone},
      {false, "%mydoc %/x.txt", "%mydoc %/x.txt", kNone},
      // Macros count only from the start position on.
      {false, "%mydoc%/x", kDocs + "\\x", kRewritten, 2},
      {false, "%mydoc%/x", "%mydoc%/x", kNone, 3},
      {false, "%local%/a%local%/b", kEngine + "\\b", kRewritten, 3},
      {false, "%mydoc%/x", "%mydoc%/x", kNone, 100},
      // "_25" counts as '%' only with a version 6 control.
      {true, "C:\\movie\\_25ktemp_25_2Flog.txt", "C:\\Temp\\Krx_Rt\\log.txt", kRewritten},
      {false, "C:\\movie\\_25ktemp_25_2Flog.txt", "C:\\movie\\_25ktemp_25_2Flog.txt", kNone},
      {true, "C:\\m\\_25mydoc_25_2Fmy_file.txt", "C:\\m\\_25mydoc_25_2Fmy_file.txt", kNone},
      {true, "C:\\X\\_25INMEM_25DATA_2ETXT", "DATA.TXT", kInMemory},
      // Decoded from the first word (in table order) that has "_25" after it.
      {true, "_25mydoc_25a_2Fb_25local_25c", kEngine + "\\c", kRewritten},
      {true, "C:\\_zz\\_25ktemp_25a.txt", "C:\\Temp\\Krx_Rt\\a.txt", kRewritten},  // text before the word stays undecoded
      {true, "C:\\x_ktemp_25a.txt", "C:\\Temp\\Krx_Rt\\a.txt", kRewritten},        // decoding starts at the word itself
  };
  for (const Case& c : cases) {
    FakeFolders folders;
    PathMacros macros(folders, HexEscapes);
    macros.SetFlashVersion6OrLater(c.version6);
    std::string path = c.path;
    EXPECT_EQ(macros.Expand(path, c.start), c.result) << c.path;
    EXPECT_EQ(path, c.expanded) << c.path;
  }
}

// A macro whose folder cannot be determined does not turn into a path in
// the root of the current drive: the expansion says so and the path stays.
TEST(PathMacros, MissingFoldersFailTheExpansion) {
  for (const char* path_text : {"%mydoc%/x.txt", "%myappdata%\\a", "x%mysol%/game.sol", "%cdrom%/setup.exe",
                                "%ktemp%/log.txt", "%local%/a.txt"}) {
    FakeFolders folders;
    folders.documents.clear();
    folders.app_data.clear();
    folders.runtime.clear();
    folders.drives.clear();
    folders.program = "game.exe";  // no folder part
    PathMacros macros(folders);
    std::string path = path_text;
    EXPECT_EQ(macros.Expand(path), Expansion::kFolderMissing) << path_text;
    EXPECT_EQ(path, path_text);
  }
}

TEST(PathMacros, SpecialFoldersAreCachedUnlessEmpty) {
  FakeFolders folders;
  folders.documents.clear();
  PathMacros macros(folders);
  std::string path = "%mydoc%/a";
  macros.Expand(path);
  path = "%mydoc%/a";
  macros.Expand(path);
  EXPECT_EQ(folders.lookups[commands::kCsidlPersonal], 2);  // empty: looked up again
  folders.documents = "D:\\Docs";
  path = "%mydoc%/a";
  macros.Expand(path);
  EXPECT_EQ(path, "D:\\Docs\\a");
  folders.documents = "E:\\Elsewhere";
  path = "%mydoc%/a";
  macros.Expand(path);
  EXPECT_EQ(path, "D:\\Docs\\a");  // kept from the first answer
  EXPECT_EQ(folders.lookups[commands::kCsidlPersonal], 3);
  for (const char* p : {"%myappdata%/a", "%mysol%/a", "%myappdata%/a"}) {
    path = p;
    macros.Expand(path);
  }
  EXPECT_EQ(folders.lookups[commands::kCsidlAppData], 1);
}

TEST(PathPreparation, RewrittenPathOrLookupText) {
  struct Case {
    bool version6;
    const char* path;
    bool rewritten;
    std::string real_path;
    std::string lookup_text;
  };
  const Case cases[] = {
      {false, "C:\\dir\\Movie.swf", false, "C:\\dir\\Movie.swf", "C:\\DIR\\MOVIE.SWF"},
      {false, "%mydoc%/Sub/x.txt", true, kDocs + "\\SUB\\X.TXT", ""},
      {false, "%inmem%/data.txt", false, "%inmem%/data.txt", "\\DATA.TXT"},
      {true, "C:\\x\\_25inmem_25data.txt", false, "C:\\x\\_25inmem_25data.txt", "DATA.TXT"},
      {true, "C:\\movie\\_25ktemp_25_2Flog.txt", true, "C:\\Temp\\Krx_Rt\\LOG.TXT", ""},
  };
  for (const Case& c : cases) {
    FakeFolders folders;
    PathMacros macros(folders, HexEscapes);
    macros.SetFlashVersion6OrLater(c.version6);
    intercept::PreparedPath prepared = intercept::PreparePath(c.path, macros);
    EXPECT_EQ(prepared.rewritten, c.rewritten) << c.path;
    EXPECT_EQ(prepared.real_path, c.real_path) << c.path;
    EXPECT_EQ(prepared.lookup_text, c.lookup_text) << c.path;
  }
  // The lookup text finds a stored file whatever the folder and case.
  FakeFolders folders;
  PathMacros macros(folders);
  files::VirtualFileStore store;
  store.AddOrReplace("data.txt", {'1'});
  EXPECT_EQ(store.OpenLookup(intercept::PreparePath("%inmem%/Data.txt", macros).lookup_text), -2);
  EXPECT_EQ(store.OpenLookup(intercept::PreparePath("C:\\any\\DATA.TXT", macros).lookup_text), -2);
  // No CD drive: the call fails rather than open a file on the current drive.
  folders.drives.clear();
  const intercept::PreparedPath missing = intercept::PreparePath("%cdrom%/setup.exe", macros);
  EXPECT_TRUE(missing.missing_folder);
  EXPECT_FALSE(missing.rewritten);
  EXPECT_TRUE(missing.lookup_text.empty());
}

// Macros in URLs: only local files get them; every other URL passes byte for
// byte, percent-encodings included.
TEST(UrlPreparation, MacrosOnlyForLocalFiles) {
  using Action = intercept::PreparedUrl::Action;
  struct Case {
    const char* url;
    Action action;
    std::string prepared;  // for kRewritten
  };
  const Case cases[] = {
      {"%mydoc%/scores.txt", Action::kRewritten, kDocs + "\\scores.txt"},
      {"C:\\movie\\%local%/a.swf", Action::kRewritten, kEngine + "\\a.swf"},  // a drive letter is no scheme
      {"c:%ktemp%/x", Action::kRewritten, "C:\\Temp\\Krx_Rt\\x"},
      {"file:///C:/m/%mydoc%/s.txt", Action::kRewritten, kDocs + "\\s.txt"},
      {"FILE://%mydoc%/s.txt", Action::kRewritten, kDocs + "\\s.txt"},
      {" \tfile:%mydoc%/s.txt", Action::kRewritten, kDocs + "\\s.txt"},
      {"\\\\server\\share\\%mydoc%/a", Action::kRewritten, kDocs + "\\a"},
      {"http://host/mydoc%/x", Action::kUnchanged, ""},
      {"https://example.com/search?q=local%2Ffiles", Action::kUnchanged, ""},
      {"HTTP://host/%ktemp%/x", Action::kUnchanged, ""},
      {"res://engine.exe/%mydoc%/x", Action::kUnchanged, ""},
      {"mk:@MSITStore:%local%/x.chm", Action::kUnchanged, ""},
      {"x-y.z+1:%local%/a", Action::kUnchanged, ""},
      {"1http:%local%/a", Action::kRewritten, kEngine + "\\a"},  // a scheme starts with a letter
      {"%inmem%/data.txt", Action::kUnchanged, ""},                  // the store answers the file calls
      {"file:///C:/plain.swf", Action::kUnchanged, ""},
      {"%cdrom%/intro.swf", Action::kMissingFolder, ""},
      {"file:///%cdrom%/intro.swf", Action::kMissingFolder, ""},
      {"http://host/cdrom%/intro.swf", Action::kUnchanged, ""},
  };
  for (const Case& c : cases) {
    FakeFolders folders;
    folders.drives.clear();
    PathMacros macros(folders);
    const intercept::PreparedUrl prepared = intercept::PrepareUrl(c.url, macros);
    EXPECT_EQ(prepared.action, c.action) << c.url;
    if (c.action == Action::kRewritten) EXPECT_EQ(prepared.url, c.prepared) << c.url;
  }
  EXPECT_EQ(intercept::UrlScheme("  HTTPS://x"), "https");
  EXPECT_EQ(intercept::UrlScheme("d:\\x"), "");
  EXPECT_EQ(intercept::UrlScheme("about"), "");
}
