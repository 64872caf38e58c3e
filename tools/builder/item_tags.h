// The roles payload item tags give their files, as the engine's item router
// reads them, and the checks a tag folder must pass to stay inside the
// run-time folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace runvex::builder {

enum class TagRole {
  kIni,          // "Ini information": the configuration record
  kMovie,        // "Main Flash Movie"
  kInstaller,    // "Flash ActiveX Installer"
  kHookLibrary,  // "ActiveX DLL"
  kAudio,        // "The Audio File"
  kCursor,       // "The Cursor File"
  kFrameScheme,  // ":FrameScheme:" prefix
  kInMemory,     // ":InMemoryFile:" prefix
  kButton,       // ":ButtonStream:" prefix and a slot number
  kCompanion,    // "KESTRIX." prefix
  kControl,      // ":FlashControl:" or ":FlashControl:Always": a carried Flash control
  kPlain,        // empty tag: the run-time folder
  kFolder,       // any other tag: a folder below the run-time folder
};

TagRole RoleOfTag(std::string_view tag);

// The ":ButtonStream:" tag of a slot (000 to 011).
std::string ButtonTag(int slot);

// Why a tag cannot name a folder below the run-time folder (absolute, with a
// drive, climbing out with "..", empty parts, characters Windows refuses in
// names); nullopt when it can.
std::optional<std::string> FolderTagProblem(std::string_view tag);

// Why a stored file name cannot be written into a folder; nullopt when it can.
std::optional<std::string> DiskNameProblem(std::string_view name);

// The suffix that makes a file the "kestrix.ini" of a companion tool's folder.
inline constexpr std::string_view kKestrixIniSuffix = ".kestrix.ini";
// Whether a file with an empty or "KESTRIX." tag is a companion tool's kestrix.ini.
bool IsKestrixIniName(std::string_view lower_name);

}  // namespace runvex::builder
