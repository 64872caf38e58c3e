// Path macros: a macro word followed by a percent sign, as in
// "%mydoc%/scores.txt", stands for a folder that depends on the machine.
// Everything in the path before the macro word is thrown away. The file
// replacements pass every path the Flash control asks for through Expand; an
// expanded path goes to the real file function, and "inmem" marks a file that
// is served from the virtual file store. A macro whose folder cannot be
// determined makes the call fail rather than name a file in the root of the
// current drive.
//
// Macro words, in the order they are tried:
//   "local"     the folder of the engine's executable
//   "mydoc"     the user's documents folder (CSIDL_PERSONAL)
//   "myappdata" the user's application-data folder (CSIDL_APPDATA)
//   "mysol"     the application-data folder + "\Macromedia\Flash Player\localhost"
//   "ktemp"     the run-time folder, without a trailing separator
//   "cdrom"     the first CD drive from "a:" to "z:", as "d:"; empty when none
//   "inmem"     no folder: the file lives in the virtual file store
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace runvex::commands {

inline constexpr int kCsidlPersonal = 5;
inline constexpr int kCsidlAppData = 26;
inline constexpr unsigned kDriveCdrom = 5;  // DRIVE_CDROM

inline constexpr std::array<std::string_view, 7> kMacroWords = {"local", "mydoc", "myappdata", "mysol",
                                                                 "ktemp", "cdrom", "inmem"};
// Indexes into kMacroWords.
enum MacroIndex : std::size_t {
  kMacroLocal,
  kMacroMyDoc,
  kMacroMyAppData,
  kMacroMySol,
  kMacroKTemp,
  kMacroCdrom,
  kMacroInMem,
};
inline constexpr std::string_view kLocalSharedObjectsSuffix = "\\Macromedia\\Flash Player\\localhost";

// The machine's folders, as the macros need them. Called from whatever thread
// expands a path; implementations must allow that.
class MacroFolders {
 public:
  virtual ~MacroFolders() = default;
  // The full path of the engine's executable.
  virtual std::string ProgramPath() = 0;
  // A special folder by CSIDL number; empty when it cannot be determined.
  virtual std::string SpecialFolder(int csidl) = 0;
  // The run-time folder (with or without a trailing separator); empty while
  // it does not exist.
  virtual std::string RuntimeFolder() = 0;
  // The drive type (GetDriveTypeA) of a root such as "d:\".
  virtual unsigned DriveType(const std::string& root) = 0;
};

class PathMacros {
 public:
  // The "_XX" escape decoding of movie arguments: characters before the
  // 1-based position `start` are copied, escapes from there on are decoded,
  // then the UTF-8 step (commands::EscapeDecode with the system code page).
  // std::nullopt when the decoding fails (the text then stays as it was).
  // Without a decoder "_25" never counts as a percent sign.
  using EscapeDecoder = std::function<std::optional<std::string>(std::string_view text, std::size_t start)>;

  explicit PathMacros(MacroFolders& folders, EscapeDecoder decode = {});

  // Set when the Flash control is of version 6 or later: "_25" after a macro
  // word then counts as its '%'.
  void SetFlashVersion6OrLater(bool on) { version6_.store(on, std::memory_order_relaxed); }

  // What the expansion made of a path.
  enum class Expansion {
    kNone,           // no macro: the path is unchanged apart from the "_25" decoding
    kInMemory,       // "inmem": the path is cut down to what follows the macro
    kRewritten,      // a folder macro: the path is the folder followed by the rest
    kFolderMissing,  // a folder macro whose folder cannot be determined; the
                     // path stays as the decoding left it, and opening it fails
  };

  // Expands the first macro (in table order) found at or after the 1-based
  // position `start`. The rest after the macro has every '/' turned into
  // '\'; a folder goes in front of it with one '\' between them.
  Expansion Expand(std::string& path, std::size_t start = 1);

  // The folder a macro word stands for (a MacroIndex); empty for "inmem" and
  // when the folder cannot be determined.
  std::string MacroFolder(std::size_t macro);

 private:
  // The documents and application-data folders are looked up once; an empty
  // result is looked up again next time. Expansion runs on the control's
  // threads too, so the cache is guarded.
  std::string CachedSpecialFolder(int csidl, std::string& cache);
  std::string CdDrive();

  MacroFolders& folders_;
  EscapeDecoder decode_;
  std::atomic<bool> version6_{false};
  std::mutex cache_mutex_;
  std::string documents_;
  std::string app_data_;
};

}  // namespace runvex::commands
