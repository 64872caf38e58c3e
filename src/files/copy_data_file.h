// WM_COPYDATA with dwData 111: another process adds a file to the virtual
// file store. The block at lpData is little-endian:
//   offset 0      4 bytes  name length N (unsigned)
//   offset 4      N bytes  name (no terminator)
//   offset 4 + N  4 bytes  content length M (unsigned)
//   offset 8 + N  M bytes  content
// Both lengths are checked against cbData before anything is read: a sender
// that claims more bytes than it sent gets nothing stored. Bytes after the
// content are ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "files/virtual_file_store.h"

namespace runvex::files {

inline constexpr std::uintptr_t kCopyDataAddFile = 111;

// Views into the message block.
struct CopyDataFile {
  std::string_view name;
  std::span<const std::uint8_t> content;
};

std::optional<CopyDataFile> ParseCopyDataFile(const void* data, std::size_t size);

enum class CopyDataResult {
  kNotAFile,  // another dwData: the window's default handling
  kStored,    // the window answers 1
  kRefused,   // a malformed block, a full store (entries or bytes) or no memory: nothing stored, the window answers 0
};

// The main window's WM_COPYDATA handling: dwData, lpData and cbData of the
// message's COPYDATASTRUCT. Throws nothing.
CopyDataResult HandleCopyData(std::uintptr_t dw_data, const void* data, std::size_t size,
                              VirtualFileStore& store) noexcept;

}  // namespace runvex::files
