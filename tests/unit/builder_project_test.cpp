// The project-file loader and the Windows-1252 conversion behind its texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "builder/project_file.h"
#include "builder/record_coverage.h"
#include "builder/windows1252.h"
#include "payload/payload_router.h"

using namespace runvex::builder;
using runvex::payload::Field;

namespace {

// Answers the loader's file questions without touching the disk: relative paths resolve under
// "/proj/", absolute ones stay as they are, and every path exists except one ending in
// "missing.txt".
class FakeFiles final : public ProjectFiles {
 public:
  // For example, "bin/runvex.exe" becomes "/proj/bin/runvex.exe", while "/abs" comes back
  // unchanged.
  std::string Resolve(const std::string& path) const override { return path.starts_with("/") ? path : "/proj/" + path; }
  // Only a name ending in "missing.txt" is reported absent, so the error cases can provoke the
  // "not found" messages for the movie, the engine and the certificate.
  bool IsFile(const std::string& resolved) const override { return !resolved.ends_with("missing.txt"); }
};

// Every project is loaded under the name "p.toml", so every expected error message below starts
// with that name and the line number.
Project Load(const std::string& text) { return LoadProject(text, "p.toml", FakeFiles()); }

// Returns the ProjectError's message, or "(loaded)" when the text loads. The sentinel contains
// none of the expected fragments, so a project that loads fails the find() check. Exceptions of
// any other type escape and fail the test.
std::string ErrorOf(const std::string& text) {
  try {
    Load(text);
  } catch (const ProjectError& e) {
    return e.what();
  }
  return "(loaded)";
}

}  // namespace

// Checks that decoding to UTF-8 and encoding back returns every byte from 1 to 255 unchanged,
// including the bytes the code page leaves undefined.
TEST(Windows1252, EveryByteRoundTripsAndTheUndefinedOnesAreC1Characters) {
  std::string all;
  // Byte 0 is left out; the loop starts at 1.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = Windows1252ToUtf8(all);
  EXPECT_EQ(Utf8ToWindows1252(utf8), all);
  // 0x80 becomes the euro sign and 0x9F becomes U+0178, while the undefined 0x81 becomes the C1
  // control U+0081 of the same value.
  EXPECT_EQ(Windows1252ToUtf8("\x80\x81\x9F"), "\u20AC\u0081\u0178");
  // The reverse direction: U+00E9 becomes byte 0xE9 and the euro sign becomes 0x80.
  EXPECT_EQ(Utf8ToWindows1252("caf\u00E9 \u20AC"), "caf\xE9 \x80");

  std::string bad;
  // When a character has no byte in the code page, the call returns false and writes a description
  // into bad. The description names the code point as "U+2192".
  EXPECT_FALSE(Utf8ToWindows1252("arrow \u2192", &bad));
  EXPECT_NE(bad.find("U+2192"), std::string::npos) << bad;
  EXPECT_FALSE(Utf8ToWindows1252("\u0080"));  // C1 code the code page gives to the euro sign
  EXPECT_FALSE(Utf8ToWindows1252("\xC3"));    // cut-off sequence
  EXPECT_FALSE(Utf8ToWindows1252("\xC0\xAF"));  // overlong
  // Case mapping follows the code page, not just ASCII: 0xE9 becomes 0xC9, and 0xFF becomes 0x9F.
  EXPECT_EQ(AnsiUpper("kchess.exe \xE9\xFF"), "KCHESS.EXE \xC9\x9F");
  // Lowering maps 0xC9 back to 0xE9, alongside the ASCII letters.
  EXPECT_EQ(AnsiLower("MyPlug:\xC9"), "myplug:\xE9");
}

// One project exercises every value form the [config] table takes: text, boolean, negative
// integer, the word "movie", "#RRGGBB", hexadecimal with the top bit set, arrays, and an array of
// font tables. It also has six items, one for each way an item is given.
TEST(ProjectLoader, FieldsOfEveryFormAndItemsInProjectOrder) {
  const Project p = Load(R"(
engine = "bin/runvex.exe"
movie = "movies/intro.swf"
output = "out/intro.exe"
password = " secret "

[config]
WindowCaption = "Caf\u00e9"
CustomWindowSize = true
WindowWidth = -5
TransparentColor = "movie"
CaptionFontColor = "#FF8000"
SetupColor = 0x8000000F
FullScreenDepth = 0x80000005
PasswordPrompt = "?"
DefaultSettings = [1, 0, 1]
ShortcutIds = [20039, 20048]
SetupFonts = [{ Color = "#010203", FaceName = "Tahoma" }, {}, { Style = 1 }]
PlugInTable = "first:\u000Bfirst.dll\n"
OnTopBounce = 9

[[item]]
kind = "plugin"
file = "plug/second.dll"
prefix = "second:"
init = "a b"

[[item]]
kind = "memory"
file = "vars.txt"
name = "Data.TXT"

[[item]]
kind = "button"
slot = 11
file = "img/close.JPG"

[[item]]
kind = "folder"
file = "levels/one.txt"
folder = "levels/easy/"

[[item]]
kind = "companion"
file = "pieces.dat"
satellite_of = "kchess.exe"

[[item]]
file = "any.bin"
tag = ":FrameScheme:"
name = "skin.bsc"
)");
  // Paths are resolved relative to the project through ProjectFiles::Resolve, so they gain the
  // "/proj/" prefix.
  EXPECT_EQ(p.engine, "/proj/bin/runvex.exe");
  EXPECT_EQ(p.movie, "/proj/movies/intro.swf");
  // movie_name keeps only the last path component of the movie key.
  EXPECT_EQ(p.movie_name, "intro.swf");
  EXPECT_EQ(p.output, "/proj/out/intro.exe");

  const auto& r = p.record;
  EXPECT_EQ(r.WindowCaption(), "Caf\xE9");
  // A TOML true is stored as 1.
  EXPECT_EQ(r.CustomWindowSize(), 1);
  EXPECT_EQ(r.WindowWidth(), -5);
  EXPECT_TRUE(r.TransparentColorIsMovieBackground());
  // Worked example: "#FF8000" has red FF, green 80 and blue 00, which gives 0x000080FF.
  EXPECT_EQ(r.CaptionFontColor(), 0x000080FF) << "#RRGGBB is stored as 0x00BBGGRR";
  // 0x8000000F is larger than the signed 32-bit maximum but is kept as that bit pattern, so the
  // comparison is made after a cast to unsigned.
  EXPECT_EQ(static_cast<uint32_t>(r.SetupColor()), 0x8000000Fu);
  EXPECT_EQ(static_cast<uint32_t>(r.FullScreenDepth()), 0x80000005u);
  EXPECT_EQ(r.DefaultSettings()[2], 1);
  EXPECT_EQ(r.ShortcutIdCount(), 2) << "a count left out follows its list";
  EXPECT_EQ(r.ShortcutIds()[1], 20048);
  // Neither a count nor a list is given for removed menu ids, so the count stays 0.
  EXPECT_EQ(r.RemovedMenuIdCount(), 0);
  // A font colour uses the same colour rule: "#010203" becomes 0x00030201.
  EXPECT_EQ(r.SetupFonts()[0].color, 0x00030201);
  EXPECT_EQ(r.SetupFonts()[0].face_name, "Tahoma");
  EXPECT_EQ(r.SetupFonts()[2].style, 1);
  EXPECT_EQ(r.FollowSpeed(), 5) << "packaged default";
  // BounceSpeed is not set, so it keeps the default 5, while OnTopBounce takes the 9 the project
  // gives.
  EXPECT_EQ(r.BounceSpeed(), 5);
  EXPECT_EQ(r.OnTopBounce(), 9);
  // The top-level password key alone turns the password on and fills in a hash. The test checks
  // only that the hash is not zero.
  EXPECT_EQ(r.PasswordEnabled(), 1);
  EXPECT_NE(r.PasswordHash(), 0u);
  // The configured table comes first, and each plug-in item appends a line of prefix, 0x0B, file
  // name, a blank, the init text and a line feed. The literals are split because a \x escape would
  // otherwise swallow the hexadecimal letters "f" and "s" that follow it.
  EXPECT_EQ(r.PlugInTable(), "first:\x0B" "first.dll\n" "second:\x0B" "second.dll a b\n");

  // Items keep the order of their [[item]] tables in the text.
  ASSERT_EQ(p.items.size(), 6u);
  // A plug-in item has an empty tag and takes its name from the file's last path component.
  EXPECT_EQ(p.items[0].tag, "");
  EXPECT_EQ(p.items[0].name, "second.dll");
  EXPECT_EQ(p.items[0].source, "/proj/plug/second.dll");
  // The memory kind gets the ":InMemoryFile:" tag, and the given name keeps its capital letters.
  EXPECT_EQ(p.items[1].tag, ":InMemoryFile:");
  EXPECT_EQ(p.items[1].name, "Data.TXT");
  // Slot 11 is written as three zero-padded digits after ":ButtonStream:". The ".JPG" extension
  // selects TJPEGImage even though it is in capitals.
  EXPECT_EQ(p.items[2].tag, ":ButtonStream:011");
  EXPECT_EQ(p.items[2].data, ItemData::kButtonImage);
  EXPECT_EQ(p.items[2].image_class, "TJPEGImage");
  // The folder "levels/easy/" becomes a tag with backslashes and no trailing separator.
  EXPECT_EQ(p.items[3].tag, "levels\\easy");
  // The satellite_of name is upper-cased inside the tag.
  EXPECT_EQ(p.items[4].tag, "KESTRIX.SATELLITE:KCHESS.EXE");
  // An item without a kind keeps the tag it gives verbatim.
  EXPECT_EQ(p.items[5].tag, ":FrameScheme:");
  EXPECT_EQ(p.items[5].line, 48);
  EXPECT_EQ(p.warnings.size(), 2u) << "button and frame scheme without UseFrameScheme";
}

// A control item takes the ":FlashControl:" tag and the file's last component as its name. With
// use = "always", "Always" is appended to the tag.
TEST(ProjectLoader, ACarriedControlIsUsedWhenMissingUnlessTheProjectSaysAlways) {
  const Project when_missing = Load("movie = \"m.swf\"\n[[item]]\nkind = \"control\"\nfile = \"bin/Flash.ocx\"\n");
  ASSERT_EQ(when_missing.items.size(), 1u);
  EXPECT_EQ(when_missing.items[0].tag, ":FlashControl:");
  EXPECT_EQ(when_missing.items[0].name, "Flash.ocx");
  const Project always =
      Load("movie = \"m.swf\"\n[[item]]\nkind = \"control\"\nfile = \"f.ocx\"\nuse = \"always\"\n");
  EXPECT_EQ(always.items.at(0).tag, ":FlashControl:Always");
}

// [raw] maps a record offset to a run of hexadecimal bytes. The loader accepts a run only over
// bytes that no given field value occupies, and it writes the run byte by byte.
TEST(ProjectLoader, RawBytesGoOnlyWhereNoFieldValueIs) {
  const Project p = Load(R"(movie = "m.swf"
[config]
SetupCaption = "ab"
[raw]
4506 = "01 02 0a"
1047 = "FF"
)");
  // "01 02 0a" at 4506 fills offsets 4506, 4507 and 4508 with 1, 2 and 10.
  EXPECT_EQ(p.record.Bytes()[4506], 1);
  EXPECT_EQ(p.record.Bytes()[4508], 10);
  EXPECT_EQ(p.record.Bytes()[1047], 0xFF) << "after the NUL that ends SetupCaption";
  // The caption still reads "ab", so the raw byte placed after it did not disturb the field.
  EXPECT_EQ(p.record.SetupCaption(), "ab");
}

// Each case pairs a project with a fragment that must appear in its error. A match is by
// substring, so a short fragment checks only part of the message.
TEST(ProjectLoader, BadInputsAreRefusedWithTheirLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Bounds worked into the cases: 2147483648 is one past the signed 32-bit maximum, and 4294967296
  // is one past the unsigned maximum. DefaultSettings holds 9 entries, and the removed-menu count
  // stops at 50. 50280 is refused as an offset while a two-byte run at 50279 runs past the end, so
  // 50279 is the last byte of the record.
  const Case cases[] = {
      {"movie = \"m.swf\"\nwindow = 1\n", "p.toml:2: unknown key \"window\""},
      {"movie = \"m.swf\"\n[config]\nWindowCaptio = \"x\"\n", "p.toml:3: unknown configuration field \"WindowCaptio\""},
      {"movie = \"m.swf\"\n[config\n", "p.toml:2: bad TOML"},
      {"[config]\nAutoPlay = 1\n", "p.toml: the project names no movie"},
      {"movie = \"missing.txt\"\n", "p.toml:1: movie file \"missing.txt\" not found"},
      {"movie = \"m.swf\"\nengine = \"missing.txt\"\n", "p.toml:2: engine file \"missing.txt\" not found"},
      {"movie = \"m.swf\"\n[config]\nAutoPlay = 256\n", "p.toml:3: AutoPlay: 256 is out of range for a byte"},
      {"movie = \"m.swf\"\n[config]\nWindowWidth = 2147483648\n", "p.toml:3: WindowWidth: 2147483648 is out of range for a 32-bit signed"},
      {"movie = \"m.swf\"\n[config]\nPasswordHash = -1\n", "PasswordHash: -1 is out of range for a 32-bit unsigned"},
      {"movie = \"m.swf\"\n[config]\nSetupColor = 4294967296\n", "SetupColor: 4294967296 is out of range"},
      {"movie = \"m.swf\"\n[config]\nWindowWidth = 1.5\n", "p.toml:3: WindowWidth expects an integer, not a floating-point"},
      {"movie = \"m.swf\"\n[config]\nWindowCaption = 3\n", "WindowCaption expects a text, not an integer"},
      {"movie = \"m.swf\"\n[config]\nSetupColor = \"#12345\"\n", "p.toml:3: SetupColor: colour \"#12345\" is not \"#RRGGBB\""},
      {"movie = \"m.swf\"\n[config]\nSetupColor = \"movie\"\n", "SetupColor: colour \"movie\" is not"},
      {"movie = \"m.swf\"\n[config]\nMenuSoundCaption = \"\u2192\"\n", "p.toml:3: MenuSoundCaption: the character"},
      {"movie = \"m.swf\"\n[config]\n\nSetupLabelMute = \"", "p.toml:4: SetupLabelMute: text of 129 bytes is too long for its area of 128"},
      {"movie = \"m.swf\"\n[config]\nDialogTitle = \"a\\u0000b\"\n", "p.toml:3: DialogTitle: a text cannot hold a NUL"},
      {"movie = \"m.swf\"\n[config]\nDefaultSettings = [1,1,1,1,1,1,1,1,1,1]\n", "p.toml:3: DefaultSettings holds 9 entries, not 10"},
      {"movie = \"m.swf\"\n[config]\nJoy1AxisKeys = [1, 300]\n", "Joy1AxisKeys[1]: 300 is out of range for a byte"},
      {"movie = \"m.swf\"\n[config]\nRemovedMenuIdCount = 51\n", "p.toml:3: RemovedMenuIdCount: 51 is outside 0 to 50"},
      {"movie = \"m.swf\"\n[config]\nSetupFonts = [{ Colour = 1 }]\n", "SetupFonts[0]: unknown font member \"Colour\""},
      {"movie = \"m.swf\"\npassword = \"x\"\n[config]\nPasswordEnabled = 0\n", "p.toml:4: PasswordEnabled cannot be given together with password"},
      {"movie = \"m.swf\"\n[raw]\n4500 = \"01\"\n", "byte 4500 belongs to TransparentColor"},
      {"movie = \"m.swf\"\n[raw]\n50280 = \"01\"\n", "raw: \"50280\" is not a record offset"},
      {"movie = \"m.swf\"\n[raw]\n50279 = \"01 02\"\n", "run past the end of the record"},
      {"movie = \"m.swf\"\n[raw]\n4506 = \"0g\"\n", "is not hexadecimal bytes"},
      {"movie = \"m.swf\"\n[[item]]\nkind = \"audio\"\n", "p.toml:2: item names no file"},
      {"movie = \"m.swf\"\n[[item]]\nkind = \"sound\"\nfile = \"a.wav\"\n", "p.toml:3: unknown item kind \"sound\""},
      {"movie = \"m.swf\"\n[[item]]\nkind = \"audio\"\nfile = \"a.wav\"\nslot = 1\n", "p.toml:5: item \"a.wav\": unknown key \"slot\""},
      {"movie = \"m.swf\"\n[[item]]\nkind = \"button\"\nslot = 12\nfile = \"b.bmp\"\n", "p.toml:4: bad slot number 12"},
      {"movie = \"m.swf\"\n[[item]]\nkind = \"button\"\nslot = 1\nfile = \"b.gif\"\n", "a button image is a .bmp, .ico or .jpg file"},
      {"movie = \"m.swf\"\n[[item]]\nfile = \"b.bmp\"\ntag = \":ButtonStream:12\"\n", "bad slot number in tag"},
      {"movie = \"m.swf\"\n[[item]]\nkind = \"folder\"\nfile = \"a.txt\"\nfolder = \"../up\"\n", "p.toml:5: folder \"../up\" refused"},
      {"movie = \"m.swf\"\n[[item]]\nkind = \"folder\"\nfile = \"a.txt\"\nfolder = \"/abs\"\n", "refused: it is an absolute path"},
      {"movie = \"m.swf\"\n[[item]]\nfile = \"a.txt\"\ntag = \"C:\\\\x\"\n", "refused as a folder: it holds a drive"},
      {"movie = \"m.swf\"\n[[item]]\nfile = \"a.txt\"\ntag = \"a\\\\..\\\\..\\\\b\"\n", "refused as a folder"},
      {"movie = \"m.swf\"\n[[item]]\nfile = \"a.txt\"\ntag = \"Ini information\"\n", "the builder writes the \"Ini information\" item itself"},
      {"movie = \"m.swf\"\n[[item]]\nkind = \"plain\"\nfile = \"a.txt\"\nname = \"..\\\\a.txt\"\n", "the name cannot be written to disk"},
      {"movie = \"m.swf\"\n[[item]]\nkind = \"audio\"\nfile = \"a.wav\"\n[[item]]\nkind = \"audio\"\nfile = \"b.wav\"\n",
       "p.toml:5: item \"b.wav\" (a second \"The Audio File\" item) would take the place of the item on line 2"},
      {"movie = \"m.swf\"\n[[item]]\nkind = \"plain\"\nfile = \"a.txt\"\n[[item]]\nkind = \"plain\"\nfile = \"x/A.TXT\"\n",
       "would take the place of the item on line 2"},
      {"movie = \"m.swf\"\n[[item]]\nkind = \"frame-scheme\"\nfile = \"s.png\"\n", "a frame scheme is a .bsc or .bsk file"},
      {"movie = \"m.swf\"\n[[item]]\nkind = \"plugin\"\nfile = \"p.dll\"\nprefix = \"MyPlug:\"\n", "p.toml:5: plug-in prefix \"MyPlug:\" has capital letters"},
      {"movie = \"m.swf\"\n[[item]]\nkind = \"plugin\"\nfile = \"my plug.dll\"\n", "the file name holds a blank"},
      {"movie = \"m.swf\"\n[config]\nPlugInTable = \"x\"\n[[item]]\nkind = \"plugin\"\nfile = \"p.dll\"\n", "does not end with a line feed"},
      {"movie = \"m.swf\"\n[[item]]\nkind = \"companion\"\nfile = \"t.kestrix.ini\"\nsatellite_of = \"KT.exe\"\n", "is no satellite file"},
      {"movie = \"m.swf\"\nitem = 3\n", "p.toml:2: item must be an array of tables"},
      {"movie = \"m.swf\"\n[[item]]\nkind = \"control\"\nfile = \"f.ocx\"\nuse = \"sometimes\"\n",
       "p.toml:5: item \"f.ocx\": use is \"when-missing\" or \"always\", not \"sometimes\""},
      {"movie = \"m.swf\"\n[[item]]\nkind = \"control\"\nfile = \"f.ocx\"\n[[item]]\nkind = \"control\"\nfile = \"g.ocx\"\n",
       "a second Flash control"},
      {"movie = \"m.swf\"\nicon = \"i.png\"\n", "p.toml:2: icon names a .ico file, not \"i.png\""},
      {"movie = \"m.swf\"\n[version]\nfile_version = \"1.2.x\"\n", "p.toml:3: version.file_version: \"1.2.x\" is not a version"},
      {"movie = \"m.swf\"\n[version]\nvendor = \"x\"\n", "p.toml:3: unknown key \"vendor\" in [version]"},
      {"movie = \"m.swf\"\n[version]\ncompany = 1\n", "p.toml:3: version.company expects a text"},
      {"movie = \"m.swf\"\n[signing]\npassword_env = \"X\"\n", "p.toml:2: [signing] names no certificate"},
      {"movie = \"m.swf\"\n[signing]\ncertificate = \"missing.txt\"\n", "p.toml:3: signing.certificate file \"missing.txt\" not found"},
      {"movie = \"m.swf\"\n[signing]\ncertificate = \"a.p12\"\ntimestamp_url = \"ftp://t\"\n", "p.toml:4: signing.timestamp_url: \"ftp://t\" is not an http"},
      {"movie = \"m.swf\"\n[signing]\ncertificate = \"a.p12\"\npassword_env = \"A=B\"\n", "p.toml:4: signing.password_env: \"A=B\" is not"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    if (text.ends_with("SetupLabelMute = \"")) text += std::string(129, 'x') + "\"\n";
    const std::string error = ErrorOf(text);
    // On failure the message shows the project text and the error actually produced.
    EXPECT_NE(error.find(c.message), std::string::npos) << "project:\n" << c.text << "\nerror: " << error;
  }
}

// Non-ASCII characters reach the parser only inside texts and comments.
TEST(ProjectLoader, NonAsciiOutsideTextsIsRefusedInsideTextsKept) {
  // Non-ASCII text is accepted in comments, basic and literal strings, both multi-line forms,
  // inline tables and arrays spread over several lines with comments.
  const Project p = Load(
      "# Caf\u00e9 \u0416\n"
      "movie=\"m.swf\"\n"
      "[config]\n"
      "WindowCaption=\"Caf\u00e9\"\n"
      "SetupCaption = '\u00c0 \"x\"'\n"
      "SetupMainText = \"\"\"\nligne \\\n   l'\u00e9t\u00e9\"\"\"  # \u00e9\n"
      "MenuItemsText = '''\u00c9\n\u00c8'''\n"
      "SetupFonts = [{ FaceName = \"\u00c9\" }, { FaceName='\u00e8', Size=1 }]\n"
      "DefaultSettings = [1,\n  0, # \u00e9\n  1]\n");
  EXPECT_EQ(p.record.WindowCaption(), "Caf\xE9");
  EXPECT_EQ(p.record.SetupCaption(), "\xC0 \"x\"");
  // The first line break after """ is dropped. The backslash at the end of "ligne " removes the
  // line break and the blanks that follow it, which leaves "ligne l'été" in Windows-1252.
  EXPECT_EQ(p.record.SetupMainText(), "ligne l'\xE9t\xE9");
  // A ''' literal keeps its inner line break as it stands.
  EXPECT_EQ(p.record.MenuItemsText(), "\xC9\n\xC8");
  EXPECT_EQ(p.record.SetupFonts()[1].face_name, "\xE8");
  EXPECT_EQ(p.record.DefaultSettings()[2], 1);

  const std::pair<const char*, const char*> refused[] = {
      {"movie = \"m.swf\"\n[config]\nWindowWidth = \u00e9\n", "p.toml:3:"},
      {"movie = \"m.swf\"\n[config]\nWindowWidth = 4\"\u0416\"\n", "p.toml:3:"},
      {"movie = \"m.swf\"\n[config]\nWindowWidth = 1~[\"\u0416\"\n", "p.toml:3:"},
      {"movie = \"m.swf\"\n[config]\nWindow\u00e9 = 1\n", "p.toml:3:"},
      {"movie = \"m.swf\"\n[config]\nSetupCaption = \"\"\"a\\\n\n  \u00e9\"\"\"\n", "p.toml:5:"},
  };
  // Every case must produce the full "bad TOML" sentence, prefixed with "p.toml:" and its line.
  for (const auto& [text, line] : refused)
    EXPECT_NE(ErrorOf(text).find(std::string(line) + " bad TOML: a character outside ASCII stands outside a quoted text"),
              std::string::npos) << text << "\n" << ErrorOf(text);
  EXPECT_NE(ErrorOf("movie = \"m.swf\"\n\x01").find("p.toml:2: bad TOML: control character 0x01"), std::string::npos);
  // A backslash followed (after blanks) by a character outside ASCII, in either kind of text.
  for (const char* text : {"movie = \"m.swf\"\n[config]\nSetupMainText = \"\"\"\nl\u00e0 \\\u00e0 \\\n'\"\"\"\n",
                           "movie = \"m.swf\"\n[config]\nSetupCaption = \"a\\ \u00e9\"\n"})
    EXPECT_NE(ErrorOf(text).find("bad TOML: a backslash in a text is followed by a character outside ASCII"),
              std::string::npos) << text << "\n" << ErrorOf(text);
}

// The plug-in table takes at most 100 entries.
TEST(ProjectLoader, PlugInTableRefusesTheHundredAndFirstEntry) {
  std::string text = "movie = \"m.swf\"\n";
  // i runs from 0 to 100 inclusive, which makes 101 plug-in items, one past the limit.
  for (int i = 0; i <= 100; ++i) text += "[[item]]\nkind = \"plugin\"\nfile = \"p" + std::to_string(i) + ".dll\"\n";
  EXPECT_NE(ErrorOf(text).find("more than 100 plug-ins"), std::string::npos);
}

// A project that names only its movie plays it: looping, in a framed window
// captioned after the movie, centred on the primary screen, sound and input
// on. A default steps back when the project sets what it would override.
TEST(ProjectLoader, FieldsLeftOutTakeTheDefaultsThatPlay) {
  // From "movies/Space Game.swf" the caption drops the folder and the extension, leaving "Space
  // Game".
  const auto& r = Load("movie = \"movies/Space Game.swf\"\n").record;
  EXPECT_EQ(r.AutoPlay(), 1);
  EXPECT_EQ(r.LoopMovie(), 1);
  EXPECT_EQ(r.OpaqueWindow(), 1);
  EXPECT_EQ(r.WindowCaption(), "Space Game");
  EXPECT_EQ(r.NoSystemFrame(), 0);
  EXPECT_EQ(r.NoCaptionBar(), 0);
  EXPECT_EQ(r.HorizontalPosition(), 2);
  EXPECT_EQ(r.VerticalPosition(), 2);
  EXPECT_EQ(r.UsePrimaryMonitor(), 1);
  const auto settings = r.DefaultSettings();
  // Of the nine default settings, only the first three are on.
  EXPECT_EQ(std::vector<uint8_t>(settings.begin(), settings.end()), (std::vector<uint8_t>{1, 1, 1, 0, 0, 0, 0, 0, 0}));
  for (int32_t force : {r.ForceSound(), r.ForceMidiSound(), r.ForceMouseInteraction(), r.ForceKeyboardInteraction(),
                        r.ForceDisplayRight(), r.ForceDesktopIcon(), r.ForceSystemTrayIcon(), r.ForceAlwaysOnTop()})
    EXPECT_EQ(force, 2) << "left to the user; 0 would force the setting off (sound: mute on)";
  EXPECT_EQ(r.FollowSpeed(), 5);

  // Each case sets one configuration line and reads another field straight from the record bytes,
  // showing which default gives way.
  struct Case {
    const char* config;
    Field field;
    int64_t expected;
  };
  // For example, WindowLeft = 10 sets HorizontalPosition to 0 but leaves VerticalPosition at 2.
  // TransparentColor = "movie" turns OpaqueWindow to 0 unless OpaqueWindow is also given.
  const Case cases[] = {
      {"AutoPlay = 0", Field::AutoPlay, 0},
      {"LayeredTransparency = 1", Field::OpaqueWindow, 0},
      {"TransparentColor = \"movie\"", Field::OpaqueWindow, 0},
      {"TransparentColor = \"movie\"\nOpaqueWindow = 1", Field::OpaqueWindow, 1},
      {"WindowLeft = 10", Field::HorizontalPosition, 0},
      {"WindowLeft = 10", Field::VerticalPosition, 2},
      {"WindowTop = 10", Field::VerticalPosition, 0},
      {"MonitorIndex = 2", Field::UsePrimaryMonitor, 0},
      {"MonitorMode = 1", Field::UsePrimaryMonitor, 0},
      {"ForceSound = 0", Field::ForceSound, 0},
  };
  for (const Case& c : cases) {
    const auto rec = Load(std::string("movie = \"m.swf\"\n[config]\n") + c.config + "\n").record;
    const auto& info = runvex::payload::InfoOf(c.field);
    // InfoOf gives the field's offset and type: a byte field is read as one byte, and any other
    // field as a 32-bit integer through LoadInt32.
    const int64_t got = info.type == runvex::payload::FieldType::kByte ? rec.Bytes()[info.offset]
                                                                      : runvex::payload::LoadInt32(rec.Bytes().data() + info.offset);
    EXPECT_EQ(got, c.expected) << c.config << " -> " << info.name;
  }
  // An explicitly empty caption stays empty instead of falling back to the movie name.
  EXPECT_EQ(Load("movie = \"m.swf\"\n[config]\nWindowCaption = \"\"\n").record.WindowCaption(), "");
  // When the file name is only ".swf", the whole name becomes the caption.
  EXPECT_EQ(Load("movie = \".swf\"\n").record.WindowCaption(), ".swf");

  // The all-zero start, from the command line or the project.
  EXPECT_TRUE(LoadProject("movie = \"m.swf\"\n", "p.toml", FakeFiles(), {.zero_record = true}).record ==
              PackagedDefaults());
  EXPECT_TRUE(Load("movie = \"m.swf\"\nzero_record = true\n").record == PackagedDefaults());
  // zero_record must be a TOML boolean; the integer 1 is refused on its line.
  EXPECT_NE(ErrorOf("movie = \"m.swf\"\nzero_record = 1\n").find("p.toml:2: zero_record expects true or false"),
            std::string::npos);
}

// Covers the icon, version and signing tables. Version texts are stored as UTF-16, and signing
// paths are resolved like every other file path.
TEST(ProjectLoader, IconVersionAndSigning) {
  const Project p = Load(R"(movie = "m.swf"
icon = "art/Game.ICO"
[version]
product_name = "Space Game"
company = "Caf\u00e9 \U0001F600"
file_version = "2.1"
[signing]
certificate = "keys/author.p12"
chain = "keys/chain.pem"
timestamp_url = "http://timestamp.example"
)");
  // The icon path is resolved like the others, and its capital extension is accepted.
  EXPECT_EQ(p.icon, "/proj/art/Game.ICO");
  ASSERT_TRUE(p.version);
  // "2.1" is padded with zeros to four parts.
  EXPECT_EQ(p.version->file_version, (VersionNumber{2, 1, 0, 0}));
  EXPECT_EQ(p.version->product_version, (VersionNumber{2, 1, 0, 0})) << "follows the file version";
  // Copied into a map so each string can be looked up by key. The two texts given plus the two
  // version texts make four entries.
  std::map<std::string, std::u16string> strings(p.version->strings.begin(), p.version->strings.end());
  EXPECT_EQ(strings["ProductName"], u"Space Game");
  // The character beyond U+FFFF is carried through as a UTF-16 surrogate pair.
  EXPECT_EQ(strings["CompanyName"], u"Caf\u00e9 \U0001F600");
  EXPECT_EQ(strings["FileVersion"], u"2.1");
  EXPECT_EQ(strings["ProductVersion"], u"2.1");
  EXPECT_EQ(strings.size(), 4u);
  ASSERT_TRUE(p.signing);
  EXPECT_EQ(p.signing->certificate, "/proj/keys/author.p12");
  EXPECT_EQ(p.signing->chain, "/proj/keys/chain.pem");
  // Without a password_env key, the password is read from RUNVEX_SIGN_PASSWORD.
  EXPECT_EQ(p.signing->password_env, "RUNVEX_SIGN_PASSWORD");
  EXPECT_EQ(p.signing->timestamp_url, "http://timestamp.example");
  // A project without a [version] table has no version information at all.
  EXPECT_FALSE(Load("movie = \"m.swf\"\n").version);

  // A version text counts UTF-16 units: 255 fit, one more does not.
  const std::string fits = "movie = \"m.swf\"\n[version]\ncopyright = \"" + std::string(254, 'x') + "\u00e9\"\n";
  const auto fitting = Load(fits).version->strings;
  const auto copyright = std::find_if(fitting.begin(), fitting.end(), [](const auto& s) { return s.first == "LegalCopyright"; });
  ASSERT_NE(copyright, fitting.end());
  EXPECT_EQ(copyright->second.size(), 255u);
  const std::string error = ErrorOf("movie = \"m.swf\"\n[version]\n\ncopyright = \"" + std::string(256, 'x') + "\"\n");
  EXPECT_NE(error.find("p.toml:4: version.copyright: text of 256 characters is too long (at most 255)"), std::string::npos)
      << error;
}
