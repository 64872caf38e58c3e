// The virtual file store: named in-memory files for the life of the process.
// The Flash control reads them through the engine's file-function
// replacements as if they were ordinary files; start-up, movie commands,
// plug-ins and other processes (WM_COPYDATA) fill it. It never touches disk.
//
// Entries form one ordered sequence, index 0 upward, of at most 2,000,000
// entries. Deleting an entry moves every later one down by one place. Names
// compare equal after upper-casing the ASCII letters a to z; every other byte
// must match exactly. A name keeps the letter case it was last given.
//
// Virtual handles: entry `index` is designated by the handle value
// -(index + 2), so entry 0 has -2 and entry 1 has -3; -1
// (INVALID_HANDLE_VALUE) is never used. A handle carries nothing but the
// index: all handles of one entry share its single read position, and after a
// deletion a handle designates whatever entry now stands at its index.
//
// Every operation runs under one re-entrant lock, so no thread ever sees a
// half-changed entry. Lock() exposes it for callers that group operations.
//
// Costs: a lookup by name is one probe of the name index (about one memory
// access at any size); reads copy straight from the content; a deletion
// moves every later entry (linear in the entry count).
//
// How the file-function replacements use this class (they stay thin):
//  - IsVirtualHandle(h) is the range test of the replacements: -h - 2 lies
//    from 0 to 1,999,999. CloseHandle on such a handle answers TRUE and
//    changes nothing.
//  - Read, Seek and Size answer std::nullopt for a handle in that range whose
//    index is not below the current entry count (a stale handle after a
//    deletion). Such a handle is not a virtual file: the replacement passes
//    the call to the real function, which rejects it (ERROR_INVALID_HANDLE).
//    Nothing outside the store is read or written.
//  - ReadFile: a count of 0 answers TRUE at once and leaves the caller's
//    count variable alone (Read also returns 0 for it, touching nothing).
//  - SetFilePointer / GetFileSize store 0 through the high-part pointer when
//    one is given; Seek and Size give the low part (positions are signed
//    32-bit numbers; content lengths fit 32 bits in the 32-bit engine).
//  - CreateFileA/W (GENERIC_READ): OpenLookup(prepared lookup text).
//    GetFileAttributesA/W: OpenLookup(...) hit -> FILE_ATTRIBUTE_READONLY.
//    FindFirstFileA/W: FindLookup(...) gives the handle and the size for the
//    caller's find-data record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/name_index.h"

namespace runvex::files {

// A file handle as the replacements see it: the HANDLE's bits as a signed
// integer (reinterpret_cast<std::intptr_t>(handle) and back).
using HandleValue = std::intptr_t;

inline constexpr std::size_t kMaxVirtualFiles = 2'000'000;
// The contents of all entries together hold at most this many bytes: other
// processes (WM_COPYDATA) and movies cannot make the 32-bit engine spend its
// address space on the store.
inline constexpr std::uint64_t kMaxVirtualBytes = 512u << 20;

// Results of RenameOrDelete, the Win32 error codes its callers pass on.
inline constexpr std::uint32_t kStoreDone = 0;
inline constexpr std::uint32_t kStoreFileNotFound = 2;     // ERROR_FILE_NOT_FOUND
inline constexpr std::uint32_t kStoreAlreadyExists = 183;  // ERROR_ALREADY_EXISTS

// Seek methods, the values of FILE_BEGIN, FILE_CURRENT and FILE_END.
inline constexpr std::uint32_t kSeekBegin = 0;
inline constexpr std::uint32_t kSeekCurrent = 1;
inline constexpr std::uint32_t kSeekEnd = 2;

// The built-in file that tells a movie it runs inside the engine; added after
// the payload's in-memory items.
inline constexpr std::string_view kEngineVarsName = "EngineVars.txt";
inline constexpr std::string_view kEngineVarsContent = "EnginePresent=1";

constexpr HandleValue VirtualHandleOf(std::size_t index) { return -static_cast<HandleValue>(index) - 2; }

// The range test: -h - 2 lies from 0 to 1,999,999.
constexpr bool IsVirtualHandle(HandleValue h) {
  return h <= -2 && h >= -static_cast<HandleValue>(kMaxVirtualFiles) - 1;
}

// The index a virtual handle designates; only for IsVirtualHandle(h).
constexpr std::size_t VirtualIndexOf(HandleValue h) { return static_cast<std::size_t>(-(h + 2)); }

class VirtualFileStore {
 public:
  // What a find on a stored name reports: its handle and its content length.
  struct FoundFile {
    HandleValue handle = 0;
    std::uint64_t size = 0;
  };

  // `capacity` is the entry limit and `byte_capacity` the limit on the bytes
  // of all contents together; they exist for tests and are never above
  // kMaxVirtualFiles and kMaxVirtualBytes.
  explicit VirtualFileStore(std::size_t capacity = kMaxVirtualFiles, std::uint64_t byte_capacity = kMaxVirtualBytes);
  VirtualFileStore(const VirtualFileStore&) = delete;
  VirtualFileStore& operator=(const VirtualFileStore&) = delete;
  ~VirtualFileStore();

  // The entry with an equal name takes the given name (its letter case), the
  // content and position 0; without one a new entry is appended, unless the
  // store is full, in which case nothing happens (no message). The store is
  // also full for a content that would take the bytes held beyond the byte
  // capacity (a replaced entry's old content no longer counts). Returns
  // whether the file was stored (false only when the store is full). Running
  // out of memory throws std::bad_alloc and leaves the store unchanged;
  // callers inside Win32 callbacks catch it.
  bool AddOrReplace(std::string_view name, std::vector<std::uint8_t> content);
  // `data` may be null only when `size` is 0.
  bool AddOrReplace(std::string_view name, const void* data, std::size_t size);

  // A copy of the content of the entry with an equal name.
  std::optional<std::vector<std::uint8_t>> ReadContent(std::string_view name) const;

  // With a non-empty `new_name` the entry named `existing` takes the new name
  // (content and position stay); with an empty one it is removed and every
  // later entry moves down one index. Answers kStoreDone, kStoreFileNotFound
  // when no entry has the existing name, or kStoreAlreadyExists when another
  // entry has the new name (nothing changes). Renaming an entry to its own
  // name in another letter case succeeds and changes the case.
  std::uint32_t RenameOrDelete(std::string_view existing, std::string_view new_name);

  // The open lookup of the file replacements: the part of `path` after its
  // last "/" or "\" names the entry, whatever the folder. A hit rewinds the
  // entry to position 0 and yields its virtual handle.
  std::optional<HandleValue> OpenLookup(std::string_view path);
  // The same lookup (rewinding too), also giving the content length.
  std::optional<FoundFile> FindLookup(std::string_view path);

  // Copies up to `count` bytes from the entry's position into `dst` and
  // advances the position; returns the number copied: 0 at or past the end
  // and at a negative position (which never reads before the content).
  // std::nullopt for a handle that designates no current entry.
  std::optional<std::uint32_t> Read(HandleValue handle, void* dst, std::uint32_t count);

  // Sets the position to `distance` (kSeekBegin), position + distance
  // (kSeekCurrent) or content length + distance (kSeekEnd), in 32-bit
  // arithmetic that wraps like the engine's; any other method keeps the
  // position. No bound is applied. Returns the new position.
  std::optional<std::int32_t> Seek(HandleValue handle, std::int32_t distance, std::uint32_t method);

  // The content length.
  std::optional<std::uint64_t> Size(HandleValue handle) const;

  // The entry's name as last given.
  std::optional<std::string> Name(HandleValue handle) const;

  std::size_t Count() const;
  std::size_t Capacity() const { return capacity_; }
  // The bytes of all contents together.
  std::uint64_t BytesHeld() const;
  std::uint64_t ByteCapacity() const { return byte_capacity_; }

  // The store's re-entrant lock; every operation above takes it itself.
  std::recursive_mutex& Lock() const { return mutex_; }

 private:
  struct Entry {
    std::string name;
    std::vector<std::uint8_t> content;
  };

  std::optional<std::size_t> FindByName(std::string_view name, std::uint32_t hash) const;
  std::optional<std::size_t> IndexOf(HandleValue handle) const;
  std::optional<std::size_t> Lookup(std::string_view path);

  const std::size_t capacity_;
  const std::uint64_t byte_capacity_;
  mutable std::recursive_mutex mutex_;
  std::uint64_t bytes_held_ = 0;
  std::vector<Entry> entries_;  // in index order
  // Names are unique (adding replaces, renaming onto a taken name is
  // refused), so the index maps each name to its one entry. It also holds
  // the read positions, next to the names an open looks up.
  NameIndex names_;
};

// Adds "EngineVars.txt" with the content "EnginePresent=1".
void AddEngineVars(VirtualFileStore& store);

}  // namespace runvex::files
