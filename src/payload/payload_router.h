// Where each payload item goes, decided by its tag: the configuration record
// and movie into memory on the first pass, memory items (frame scheme,
// in-memory files, caption-button images) into streams, everything else into
// the run-time folder or a tag folder below it. The main window reads the
// same session several times with the router in different modes.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/byte_stream.h"
#include "payload/exe_appender.h"

namespace runvex::payload {

inline constexpr const char* kTagIni = "Ini information";
inline constexpr const char* kTagMovie = "Main Flash Movie";
inline constexpr const char* kTagInstaller = "Flash ActiveX Installer";
inline constexpr const char* kTagHookLibrary = "ActiveX DLL";
inline constexpr const char* kTagAudio = "The Audio File";
inline constexpr const char* kTagCursor = "The Cursor File";
inline constexpr const char* kPrefixFrameScheme = ":FrameScheme:";
inline constexpr const char* kPrefixInMemoryFile = ":InMemoryFile:";
inline constexpr const char* kPrefixButtonStream = ":ButtonStream:";
inline constexpr const char* kPrefixCompanion = "KESTRIX.";
// A Flash control carried in the payload: used when no registered control
// of the movie's version is present ("when missing"), or before any
// registered one ("always"). Engines that do not know the tag write nothing
// for it: the colon makes it no folder name.
inline constexpr const char* kTagFlashControl = ":FlashControl:";
inline constexpr const char* kTagFlashControlAlways = ":FlashControl:Always";
inline constexpr size_t kButtonSlotCount = 12;
// A second pass creates at most this many distinct tag folders; an item of a
// further tag folder is not written.
inline constexpr size_t kMaxTagFolders = 4096;

enum class RouterMode { kFirstPass, kScanPass, kInstallerPass, kControlPass, kSecondPass };

// Folder creation for tag folders and companion-tool folders.
class FolderMaker {
 public:
  virtual ~FolderMaker() = default;
  virtual void CreateFolderTree(const std::string& path) = 0;  // with missing parents
  virtual void CreateFolder(const std::string& path) = 0;      // one level
};

// A caption-button image slot: a name ("UserBMP" once filled) and its stream.
struct ButtonSlot {
  std::string name;
  std::unique_ptr<MemoryStream> stream;
};

class PayloadRouter {
 public:
  explicit PayloadRouter(FolderMaker& folders) : folders_(folders) {}

  void SetMode(RouterMode mode) { mode_ = mode; }
  // Whether the hook library is used (BlockSystemKeys or BlockScreenSaver).
  void SetHookLibraryWanted(bool wanted) { hook_library_wanted_ = wanted; }
  // The system temporary folder, for the installer pass.
  void SetTempFolder(std::string folder) { temp_folder_ = std::move(folder); }
  // Clears the lists before the second pass.
  void ClearLists();

  // The reader's OnExtractFile handler.
  void OnExtractFile(TLoxExeAppender& reader, std::string& file_name, std::string& directory, bool& ignore);
  void Attach(TLoxExeAppender& reader);

  // First pass.
  MemoryStream config_stream;
  MemoryStream movie_stream;  // starts with 8 reserved bytes
  std::string movie_name;
  // Scan pass: a disk folder is needed.
  bool needs_disk_folder = false;
  // First pass: the carried Flash control, when there is one.
  bool carries_control = false;
  bool control_always = false;
  // Installer pass.
  std::string installer_path;
  // Control pass: where the carried control was written (the run-time
  // folder); kept across passes, the run's to remove.
  std::string control_path;
  // Second pass.
  std::vector<std::string> extracted_files;
  std::vector<std::string> plain_files;  // items with an empty tag, in the run-time folder
  std::vector<std::string> created_tag_folders;  // in creation order
  std::vector<std::string> companion_folders;
  std::vector<std::pair<std::string, std::string>> companion_files;  // (path, tag)
  std::vector<std::pair<std::string, std::unique_ptr<MemoryStream>>> in_memory_files;
  std::array<ButtonSlot, kButtonSlotCount> button_slots;
  std::unique_ptr<MemoryStream> frame_scheme;
  std::string frame_scheme_extension;
  std::string hook_library_path;
  std::string audio_path;
  std::string cursor_path;

 private:
  void SecondPass(TLoxExeAppender& reader, std::string& file_name, std::string& directory, bool& ignore);

  FolderMaker& folders_;
  RouterMode mode_ = RouterMode::kFirstPass;
  bool hook_library_wanted_ = false;
  std::string temp_folder_;
  bool movie_started_ = false;
  std::unordered_set<std::string> created_tags_;  // the tags of created_tag_folders, for lookup
};

// The slot number of a ":ButtonStream:" tag; -1 when it names no slot 0..11.
int ButtonSlotOfTag(const std::string& tag);

// Whether a tag marks the carried Flash control.
bool IsFlashControlTag(const std::string& tag);

// Whether a tag names a folder that stays inside the run-time folder.
bool IsSafeTagFolder(const std::string& tag);

}  // namespace runvex::payload
