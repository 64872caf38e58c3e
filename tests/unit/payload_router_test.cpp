/*
 * Drives PayloadRouter through whole extraction runs against in-memory fakes and checks where each
 * tagged item of a session ends up. Fixture builds an image of 512 filler bytes followed by a
 * session that SessionWriter packs from (name, tag) pairs, each item's content being "content of "
 * plus its name. Pass runs a TLoxExeAppender over that image with the router attached in a chosen
 * mode. Folders records folder requests and Files keeps written files in a map. Both persist
 * across passes, so a test can run several modes on one fixture and count what each one added.
 * ButtonSlotOfTag and IsSafeTagFolder are also checked directly.
 */
#include <gtest/gtest.h>

#include <map>

#include "base/engine_ids.h"
#include "payload/payload_router.h"
#include "payload/session_writer.h"

using namespace runvex;
using namespace runvex::payload;

namespace {

// Records requested folders instead of creating them, with whole trees and single folders in
// separate lists so tests can tell the two calls apart.
struct Folders : FolderMaker {
  std::vector<std::string> trees, single;
  void CreateFolderTree(const std::string& p) override { trees.push_back(p); }
  void CreateFolder(const std::string& p) override { single.push_back(p); }
};

// Files live as map entries keyed by full path; a path appearing here means the router created a
// target for that item.
struct Files : FileSystem {
  std::map<std::string, std::string> files;
  std::unique_ptr<TargetFile> CreateTarget(const std::string& path) override {
    // Inserts an empty entry first, so a target that is created but never written still counts as
    // a file.
    files[path];
    // The target keeps a reference into the map; std::map does not move its nodes on insertion, so
    // the reference stays valid while later targets are created.
    return std::make_unique<Target>(files[path]);
  }
  bool RemoveFile(const std::string& p) override { return files.erase(p) > 0; }
  struct Target : TargetFile {
    explicit Target(std::string& s) : s(s) {}
    // Appends, so several writes to one target concatenate in call order.
    void Write(const void* d, size_t n) override { s.append(static_cast<const char*>(d), n); }
    void SetLastWriteTime(uint64_t) override {}
    void Close() override {}
    std::string& s;
  };
};

// Owns the image, the fakes and the router, which is built once and reused by every Pass, so the
// router's lists carry over between passes unless ClearLists is called.
struct Fixture {
  std::vector<uint8_t> file = std::vector<uint8_t>(512, 0x90);
  Folders folders;
  Files fs;
  PayloadRouter router{folders};

  explicit Fixture(const std::vector<std::pair<std::string, std::string>>& items) {  // (name, tag)
    MemoryStream out;
    SessionWriter w(out, file.size());
    for (const auto& [name, tag] : items) {
      const std::string content = "content of " + name;
      // Every item gets the same folder string and zeros for the remaining fields; only name, tag
      // and content vary between items.
      w.Add({name, "C:\\pack\\", tag, 0, 0, 0}, std::span<const uint8_t>(
                                                  reinterpret_cast<const uint8_t*>(content.data()), content.size()));
    }
    w.Finish({ids::kSessionName, OffsetKind::kRelative, "", "", ""});
    // The session is placed after the filler bytes rather than at offset zero.
    file.insert(file.end(), out.Bytes().begin(), out.Bytes().end());
  }
  void Pass(RouterMode mode) {
    // A fresh source and reader are made for each pass; only the router, the fakes and the image
    // outlive the call.
    MemorySource src(file, "demo.exe");
    TLoxExeAppender r;
    r.SetSource(&src);
    r.SetFileSystem(&fs);
    // Every expected path in the tests starts with this run-time folder.
    r.ExtractPath = "T:\\Krx_Rt\\";
    // Only the mode is changed here; a temp folder or hook flag set by a test before Pass stays as
    // it was.
    router.SetMode(mode);
    router.Attach(r);
    r.ExtractSession(ids::kSessionName);
  }
};

// Copies a stream's bytes into a string so contents can be compared with EXPECT_EQ.
std::string Text(const MemoryStream& s) { return std::string(s.Bytes().begin(), s.Bytes().end()); }

}  // namespace

// One payload goes through three modes. The first pass keeps the config and movie in memory and
// writes nothing, the scan pass only sets flags, and the installer pass writes only the installer
// into the temp folder.
TEST(PayloadRouter, FirstScanAndInstallerPasses) {
  Fixture f({{"a.txt", ""}, {"cfg", "Ini information"}, {"demo.swf", "Main Flash Movie"},
             {"setup.exe", "Flash ActiveX Installer"}});
  f.Pass(RouterMode::kFirstPass);
  EXPECT_EQ(Text(f.router.config_stream), "content of cfg");
  // The movie stream holds eight zero bytes ahead of the item's content.
  EXPECT_EQ(Text(f.router.movie_stream), std::string(8, '\0') + "content of demo.swf");
  EXPECT_EQ(f.router.movie_name, "demo.swf");
  EXPECT_TRUE(f.fs.files.empty());

  f.Pass(RouterMode::kScanPass);
  EXPECT_TRUE(f.router.needs_disk_folder);  // the installer's tag counts as a disk item
  EXPECT_TRUE(f.fs.files.empty());

  f.router.SetTempFolder("C:\\Temp");
  f.Pass(RouterMode::kInstallerPass);
  EXPECT_EQ(f.router.installer_path, "C:\\Temp\\setup.exe");
  // Only the installer was written; the plain a.txt item is not written in this mode.
  EXPECT_EQ(f.fs.files.size(), 1u);
}

TEST(PayloadRouter, TheCarriedControlIsWrittenOnlyByItsOwnPass) {
  Fixture f({{"a.txt", ""}, {"..\\up.ocx", ":FlashControl:"}, {"Flash.ocx", ":FlashControl:Always"},
             {"second.ocx", ":FlashControl:"}});
  f.Pass(RouterMode::kFirstPass);
  EXPECT_TRUE(f.router.carries_control);
  EXPECT_TRUE(f.router.control_always) << "one control item saying always is enough";
  f.Pass(RouterMode::kScanPass);
  // The scan pass sees control items but writes none of them.
  EXPECT_TRUE(f.fs.files.empty());
  // The name that climbs out is not written; the first sound one is, and no other.
  f.Pass(RouterMode::kControlPass);
  EXPECT_EQ(f.router.control_path, "T:\\Krx_Rt\\Flash.ocx");
  // second.ocx is skipped although its name is sound, because a control has already been chosen.
  EXPECT_EQ(f.fs.files.size(), 1u);
  EXPECT_EQ(f.fs.files["T:\\Krx_Rt\\Flash.ocx"], "content of Flash.ocx");
  // The second pass writes everything else, and keeps the control's path.
  f.router.ClearLists();
  f.Pass(RouterMode::kSecondPass);
  EXPECT_EQ(f.router.plain_files, std::vector<std::string>{"T:\\Krx_Rt\\a.txt"});
  // Control items are not written again here, so the map grows only by a.txt, from 1 entry to 2.
  EXPECT_TRUE(f.router.extracted_files.empty());
  EXPECT_EQ(f.router.control_path, "T:\\Krx_Rt\\Flash.ocx");
  EXPECT_EQ(f.fs.files.size(), 2u);

  // A control without Always leaves control_always false.
  Fixture only({{"Flash.ocx", ":FlashControl:"}, {"m", ":InMemoryFile:"}});
  only.Pass(RouterMode::kFirstPass);
  EXPECT_FALSE(only.router.control_always);
  only.Pass(RouterMode::kScanPass);
  EXPECT_FALSE(only.router.needs_disk_folder) << "the control does not move the movie's current folder";
}

// Each tag in the loop calls for a folder on disk: a plain folder tag, the tool tag, the audio tag
// and a button stream whose slot is not a number.
TEST(PayloadRouter, ScanPassNoticesFolderItems) {
  for (const std::string tag : {"sub", "KESTRIX.tool", "The Audio File", ":ButtonStream:x"}) {
    Fixture f({{"x", tag}, {"m", ":InMemoryFile:"}});
    f.Pass(RouterMode::kScanPass);
    EXPECT_TRUE(f.router.needs_disk_folder) << tag;
  }
  // None of these needs a disk folder; slot 011 is in range, unlike the x above.
  Fixture f({{"a", ":FrameScheme:"}, {"b", ":InMemoryFile:"}, {"c", ":ButtonStream:011"}, {"d", "Main Flash Movie"}});
  f.Pass(RouterMode::kScanPass);
  EXPECT_FALSE(f.router.needs_disk_folder);
}

// One item per tag kind, plus duplicates, an out-of-range slot and a climbing folder, all routed
// in a single second pass.
TEST(PayloadRouter, SecondPassRoutesEveryTag) {
  Fixture f({{"cfg", "Ini information"},
             {"demo.swf", "Main Flash Movie"},
             {"Vars.TXT", ":InMemoryFile:"},
             {"more.txt", ":InMemoryFile:"},
             {"Skin.BSK", ":FrameScheme:"},
             {"btn.bmp", ":ButtonStream:003"},
             {"bad.bmp", ":ButtonStream:012"},
             {"one.png", "pics\\big"},
             {"two.png", "pics\\big"},
             {"up.dll", "..\\evil"},
             {"hook.dll", "ActiveX DLL"},
             {"song.mp3", "The Audio File"},
             {"hand.ani", "The Cursor File"},
             {"tool.kestrix.ini", ""},
             {"tool.exe", "KESTRIX.tool"},
             {"plain.dat", ""}});
  f.Pass(RouterMode::kSecondPass);
  PayloadRouter& r = f.router;
  ASSERT_EQ(r.in_memory_files.size(), 2u);
  EXPECT_EQ(r.in_memory_files[0].first, "vars.txt");  // payload order, lower-cased
  EXPECT_EQ(Text(*r.in_memory_files[0].second), "content of Vars.TXT");
  EXPECT_EQ(r.in_memory_files[1].first, "more.txt");
  EXPECT_EQ(r.frame_scheme_extension, ".bsk");
  // Slot 3 comes from the digits 003; bad.bmp's 012 is out of range and fills no slot, which the
  // loop below confirms for every other slot.
  EXPECT_EQ(r.button_slots[3].name, "UserBMP");
  EXPECT_EQ(Text(*r.button_slots[3].stream), "content of btn.bmp");
  for (size_t i = 0; i < r.button_slots.size(); ++i)
    if (i != 3) EXPECT_EQ(r.button_slots[i].name, "") << i;
  // One folder for two files of the same tag; the climbing tag is not written.
  EXPECT_EQ(f.folders.trees, std::vector<std::string>{"T:\\Krx_Rt\\pics\\big\\"});
  // Listed in payload order; up.dll, plain.dat and the companion items are not in this list.
  EXPECT_EQ(r.extracted_files,
            (std::vector<std::string>{"T:\\Krx_Rt\\pics\\big\\one.png", "T:\\Krx_Rt\\pics\\big\\two.png",
                                      "T:\\Krx_Rt\\song.mp3", "T:\\Krx_Rt\\hand.ani"}));
  EXPECT_EQ(r.hook_library_path, "T:\\Krx_Rt\\hook.dll");  // remembered, but not extracted
  EXPECT_FALSE(f.fs.files.count("T:\\Krx_Rt\\hook.dll"));
  EXPECT_EQ(r.audio_path, "T:\\Krx_Rt\\song.mp3");
  EXPECT_EQ(r.cursor_path, "T:\\Krx_Rt\\hand.ani");
  // The name tool.kestrix.ini is split at its tag, so tool becomes a single folder and kestrix.ini
  // the file inside it.
  EXPECT_EQ(f.folders.single, std::vector<std::string>{"T:\\Krx_Rt\\tool"});
  EXPECT_EQ(f.fs.files.at("T:\\Krx_Rt\\tool\\kestrix.ini"), "content of tool.kestrix.ini");
  EXPECT_EQ(r.companion_folders, (std::vector<std::string>{"T:\\Krx_Rt\\tool\\", "T:\\Krx_Rt\\tool\\kestrix.ini"}));
  ASSERT_EQ(r.companion_files.size(), 1u);
  // tool.exe, tagged as the tool, is written straight into the run-time folder and recorded as a
  // companion.
  EXPECT_EQ(r.companion_files[0].first, "T:\\Krx_Rt\\tool.exe");
  EXPECT_TRUE(f.fs.files.count("T:\\Krx_Rt\\plain.dat"));
  // No written path may contain up.dll's ..\evil folder.
  for (const auto& [path, content] : f.fs.files) EXPECT_EQ(path.find("evil"), std::string::npos) << path;
  // The config item stays off disk in this pass as well.
  EXPECT_FALSE(f.fs.files.count("T:\\Krx_Rt\\cfg"));

  // With the hook library wanted it lands in the run-time folder too.
  Fixture g(std::vector<std::pair<std::string, std::string>>{{"hook.dll", "ActiveX DLL"}});
  g.router.SetHookLibraryWanted(true);
  g.Pass(RouterMode::kSecondPass);
  EXPECT_EQ(g.router.extracted_files, std::vector<std::string>{"T:\\Krx_Rt\\hook.dll"});
}

// A slot is the number after the prefix, from 0 to 11; an empty or non-numeric remainder gives -1.
TEST(PayloadRouter, SlotAndTagFolderRules) {
  EXPECT_EQ(ButtonSlotOfTag(":ButtonStream:000"), 0);
  EXPECT_EQ(ButtonSlotOfTag(":ButtonStream:011"), 11);
  EXPECT_EQ(ButtonSlotOfTag(":ButtonStream:012"), -1);
  EXPECT_EQ(ButtonSlotOfTag(":ButtonStream:1a"), -1);
  EXPECT_EQ(ButtonSlotOfTag(":ButtonStream:"), -1);
  // a.b\..c passes because none of its components is exactly ".."; parent steps, drive and root
  // paths, forward-slash climbs and the empty string are refused.
  for (const char* ok : {"sub", "a\\b", "a.b\\..c"}) EXPECT_TRUE(IsSafeTagFolder(ok)) << ok;
  for (const char* bad : {"..", "a\\..\\..\\b", "C:\\Windows", "\\x", "a/../../b", ""}) EXPECT_FALSE(IsSafeTagFolder(bad)) << bad;
}

// Each hostile item is skipped on its own while later items are still handled, so last.dat, the
// final item, is written.
TEST(PayloadRouter, HostileNamesAndTagsAreSkippedAndTheRunGoesOn) {
  Fixture f({{"..\\..\\X.kestrix.ini", ""},
             {"sub\\Y.kestrix.ini", ""},
             {"NUL.kestrix.ini", ""},
             {"CON", ""},
             {"a.dll.", ""},
             {"run.exe", "KESTRIX.tool"},
             {"..\\tool.exe", "KESTRIX.tool"},
             {"x.png", "data\\nul"},
             {"y.png", "data\\img."},
             {"z.png", "C:\\Windows"},
             {"song?.mp3", "The Audio File"},
             {"COM1.dll", "ActiveX DLL"},
             {"hand.ani", "The Cursor File"},
             {"ok.png", "data\\img"},
             {"last.dat", ""}});
  f.router.SetHookLibraryWanted(true);
  f.Pass(RouterMode::kSecondPass);
  PayloadRouter& r = f.router;
  std::vector<std::string> written;
  // std::map iterates in key order, so the expected list is sorted by path, not by payload order.
  for (const auto& [path, content] : f.fs.files) written.push_back(path);
  // Refused here are parent steps and subfolders in companion names, device names such as NUL, CON
  // and COM1 in names or tag folders, a trailing dot, a wildcard character and an absolute tag
  // folder.
  EXPECT_EQ(written, (std::vector<std::string>{"T:\\Krx_Rt\\data\\img\\ok.png", "T:\\Krx_Rt\\hand.ani",
                                               "T:\\Krx_Rt\\last.dat", "T:\\Krx_Rt\\run.exe"}));
  EXPECT_EQ(f.folders.trees, std::vector<std::string>{"T:\\Krx_Rt\\data\\img\\"});
  EXPECT_TRUE(f.folders.single.empty());
  // All three companion ini names were refused, so no companion folder is recorded.
  EXPECT_TRUE(r.companion_folders.empty());
  ASSERT_EQ(r.companion_files.size(), 1u);
  EXPECT_EQ(r.companion_files[0].first, "T:\\Krx_Rt\\run.exe");
  // This list is in payload order, so hand.ani comes before ok.png.
  EXPECT_EQ(r.extracted_files,
            (std::vector<std::string>{"T:\\Krx_Rt\\hand.ani", "T:\\Krx_Rt\\data\\img\\ok.png"}));
  EXPECT_EQ(r.audio_path, "");
  // COM1.dll is refused even with the hook library wanted, so no path is kept.
  EXPECT_EQ(r.hook_library_path, "");
  EXPECT_EQ(r.plain_files, std::vector<std::string>{"T:\\Krx_Rt\\last.dat"});

  // The installer goes to the temporary folder only under a plain name.
  Fixture g({{"..\\setup.exe", "Flash ActiveX Installer"}});
  g.router.SetTempFolder("C:\\Temp");
  g.Pass(RouterMode::kInstallerPass);
  // An installer name that climbs out leaves installer_path empty and writes nothing.
  EXPECT_EQ(g.router.installer_path, "");
  EXPECT_TRUE(g.fs.files.empty());
}

// Each tag folder is created once however many items it holds, and no more
// than kMaxTagFolders distinct ones are made: the items of further folders
// are not written, while items of folders already made still are.
TEST(PayloadRouter, TagFoldersAreCreatedOnceAndCapped) {
  // kMaxTagFolders + 1 items, each in its own folder d0, d1 and so on, then one more item in d0.
  std::vector<std::pair<std::string, std::string>> items;
  for (size_t i = 0; i <= kMaxTagFolders; ++i) items.emplace_back("f" + std::to_string(i), "d" + std::to_string(i));
  items.emplace_back("again", "d0");
  Fixture f(items);
  f.Pass(RouterMode::kSecondPass);
  // The last folder, d followed by kMaxTagFolders, is past the cap and is never created.
  EXPECT_EQ(f.folders.trees.size(), kMaxTagFolders);
  EXPECT_EQ(f.router.created_tag_folders.size(), kMaxTagFolders);
  EXPECT_EQ(f.router.created_tag_folders.back(), "d" + std::to_string(kMaxTagFolders - 1));
  EXPECT_EQ(f.fs.files.count("T:\\Krx_Rt\\d" + std::to_string(kMaxTagFolders) + "\\f" + std::to_string(kMaxTagFolders)), 0u);
  EXPECT_EQ(f.fs.files.at("T:\\Krx_Rt\\d0\\again"), "content of again");
  // All items of the created folders are extracted, again included; only the item of the capped
  // folder is missing.
  EXPECT_EQ(f.router.extracted_files.size(), kMaxTagFolders + 1);

  // The lists start afresh: a second pass creates its folders again.
  f.router.ClearLists();
  // The fake's list is cleared by hand so that the count below covers this pass only.
  f.folders.trees.clear();
  f.Pass(RouterMode::kSecondPass);
  // The count reaches the cap again, so ClearLists also forgot which folders were already created.
  EXPECT_EQ(f.folders.trees.size(), kMaxTagFolders);
}
