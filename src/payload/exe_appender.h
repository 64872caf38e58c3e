// TLoxExeAppender: finds a named session in a payload container appended to an
// executable and extracts its entries, one by one, to files or to streams that
// an event handler supplies. Also appends sessions (the packaging side).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/byte_stream.h"
#include "base/local_files.h"
#include "payload/container_format.h"

namespace runvex::payload {

// Errors of the container, carrying the message texts start-up tests for.
class PayloadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kSessionNameTooLong = "Session name too long";
inline constexpr const char* kSessionNotFound = "Session not found on extract from ";
inline constexpr const char* kFilePrefixFormatError = "File prefix format error on extract from ";
inline constexpr const char* kExtractError = "Extract error on ";
inline constexpr const char* kCreatorTooLong = "Creator name too long";
inline constexpr const char* kKeyTooLong = "Key too long";
inline constexpr const char* kUserTooLong = "User name too long";

// Budgets of one extraction, so that a hostile container cannot make the
// reader fill a disk or memory. zlib inflates up to 1032 bytes per stored
// byte; an extraction writes at most this multiple of the source file's size
// (and never more than the trailer's declared total).
inline constexpr uint64_t kMaxExtractExpansion = 64;
// A session may hold at most this many entries.
inline constexpr uint32_t kMaxSessionEntries = 1u << 18;

// What one extraction of a session from `source_size` bytes may write: the
// trailer's total, capped at kMaxExtractExpansion times the source's size.
uint64_t ExtractBudget(uint64_t declared_total, uint64_t source_size);

class TLoxExeAppender;

using TOnExtractFile =
    std::function<void(TLoxExeAppender& sender, std::string& file_name, std::string& directory, bool& ignore)>;
using TOnProgress =
    std::function<void(TLoxExeAppender& sender, const std::string& file_name, int percentage, bool& abort)>;
using TOnScanFile = std::function<void(TLoxExeAppender& sender, const std::string& file_name, bool& ignore,
                                       uint32_t& file_size)>;
using TOnAppendFile = std::function<void(TLoxExeAppender& sender, const std::string& file_name, bool& ignore)>;

// 100 * done / total, rounded to the nearest integer (halves away from zero).
int ProgressPercent(uint64_t done, uint64_t total);

class TLoxExeAppender {
 public:
  // Reader-side properties.
  bool UseCurrentExeOnExtract = true;
  std::string ExeFile;
  std::string ExtractPath;
  bool AdvancedSessionSearch = true;
  int32_t MaxSearchBytes = 16384;

  TOnExtractFile OnExtractFile;
  TOnProgress OnProgress;
  TOnProgress OnProgressFile;

  // Writer-side properties: files to append (paths), their tags, the file they
  // are appended to, and the packaging information kept in the trailer.
  std::vector<std::string> Files;
  std::vector<std::string> Tags;
  std::string OutFile;
  TOnScanFile OnScanFile;
  TOnAppendFile OnAppendFile;
  const std::string& Creator() const { return creator_; }
  const std::string& Key() const { return key_; }
  const std::string& User() const { return user_; }
  void SetCreator(const std::string& value);  // at most 63 characters
  void SetKey(const std::string& value);      // at most 23 characters
  void SetUser(const std::string& value);     // at most 35 characters

  // Where the reader reads from and creates files; the running executable and
  // the machine's own files unless a caller plugs in others.
  void SetSource(ByteSource* source) { source_override_ = source; }
  void SetFileSystem(FileSystem* fs) { fs_ = fs; }

  // Finds the session named exactly `session_name` and extracts its entries.
  // Throws PayloadError (or FileError from the file system); returns normally
  // when a progress handler aborts. A session of more than kMaxSessionEntries
  // entries is a format error; an entry that would take the bytes written
  // (to files and streams) beyond ExtractBudget is an extract error raised
  // before its file is created, and nothing more is written.
  void ExtractSession(const std::string& session_name);

  // Appends one session made of `Files`/`Tags` to `OutFile`.
  void AppendSession(const std::string& session_name, OffsetKind kind = OffsetKind::kRelative);

  // State of the entry being extracted, for event handlers.
  const std::string& CurrentFileName() const { return current_.name; }
  const std::string& CurrentFolder() const { return current_.folder; }
  const std::string& CurrentTag() const { return current_.tag; }
  uint32_t CurrentFileSize() const { return current_.uncompressed_size; }
  uint64_t TotalBytes() const { return total_; }
  uint64_t BytesDone() const { return done_; }
  uint64_t FileBytesDone() const { return file_done_; }
  // A handler of OnExtractFile may set this to receive the entry in memory.
  // Cleared before each entry; never freed by the component.
  ByteSink* TargetStream = nullptr;

 private:
  uint64_t FindSession(ByteSource& src, const std::string& session_name, SessionTrailer& trailer);
  // The session's first entry when the chain of trailers ending at
  // `container_end` holds it; nullopt when it does not.
  std::optional<uint64_t> FindSessionBefore(ByteSource& src, uint64_t container_end, const std::string& session_name,
                                            SessionTrailer& trailer);
  // Returns false when a handler aborted.
  bool ExtractEntry(ByteSource& src, uint64_t& pos, uint32_t index);
  static uint64_t ResyncFirstHeader(ByteSource& src, uint64_t pos, EntryHeader& header);
  void CopyData(ByteSource& src, uint64_t data_start, ByteSink& out, const std::string& target_name, bool& aborted);

  ByteSource* source_override_ = nullptr;
  FileSystem* fs_ = nullptr;
  std::string creator_, key_, user_;
  EntryHeader current_;
  uint64_t total_ = 0, done_ = 0, file_done_ = 0;
  uint64_t budget_ = 0, written_ = 0;
};

}  // namespace runvex::payload
