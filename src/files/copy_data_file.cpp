/*
 * Parses a copied data block laid out as a little-endian 32-bit name length, the name, a 32-bit
 * content length and the content, then stores the file in a VirtualFileStore when dw_data marks
 * the block as an added file.
 */
#include "files/copy_data_file.h"

#include <new>

namespace runvex::files {

namespace {

std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

std::optional<CopyDataFile> ParseCopyDataFile(const void* data, std::size_t size) {
  if (data == nullptr || size < 4) return std::nullopt;
  const auto* block = static_cast<const std::uint8_t*>(data);
  std::size_t left = size - 4;
  const std::uint32_t name_length = ReadU32(block);
  // Lengths are checked against the remaining count by subtraction, so a huge length cannot wrap;
  // e.g. size 10 with name length 2 leaves 4 for the content length and then 0 bytes of content.
  if (name_length > left || left - name_length < 4) return std::nullopt;
  left -= name_length + 4;
  const std::uint8_t* name = block + 4;
  const std::uint32_t content_length = ReadU32(name + name_length);
  if (content_length > left) return std::nullopt;
  // Both views point into the caller's block, so they are valid only while that block is.
  return CopyDataFile{std::string_view(reinterpret_cast<const char*>(name), name_length),
                      std::span<const std::uint8_t>(name + name_length + 4, content_length)};
}

CopyDataResult HandleCopyData(std::uintptr_t dw_data, const void* data, std::size_t size,
                              VirtualFileStore& store) noexcept {
  // Other dw_data values are reported apart from refused files, so the caller can tell the two
  // cases apart.
  if (dw_data != kCopyDataAddFile) return CopyDataResult::kNotAFile;
  std::optional<CopyDataFile> file = ParseCopyDataFile(data, size);
  if (!file) return CopyDataResult::kRefused;
  try {
    if (!store.AddOrReplace(file->name, file->content.data(), file->content.size())) return CopyDataResult::kRefused;
  } catch (const std::bad_alloc&) {
    // A failed allocation becomes kRefused instead of escaping this noexcept function.
    return CopyDataResult::kRefused;  // no room for the copy: nothing stored
  }
  return CopyDataResult::kStored;
}

}  // namespace runvex::files
