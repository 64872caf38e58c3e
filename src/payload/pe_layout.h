// The headers of a Windows executable (PE) as far as the payload and the
// builder need them: the section table, the data directories and where the
// certificate table (an Authenticode signature) lies. Every offset, size and
// count is checked against the file before it is used; a file that is not a
// sound PE gives no layout.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/byte_stream.h"

namespace runvex::payload {

inline constexpr size_t kDirectoryExport = 0;
inline constexpr size_t kDirectoryResource = 2;
inline constexpr size_t kDirectoryCertificate = 4;
inline constexpr size_t kDirectoryBaseRelocation = 5;
inline constexpr size_t kSectionHeaderSize = 40;
inline constexpr uint32_t kMaxSections = 96;  // the most the Windows loader accepts

struct PeSection {
  std::string name;  // up to 8 bytes as stored ("/4" for a name in the string table)
  uint32_t virtual_size = 0;
  uint32_t virtual_address = 0;
  uint32_t raw_size = 0;
  uint32_t raw_offset = 0;
  uint32_t characteristics = 0;
};

struct DataDirectory {
  uint32_t address = 0;  // an RVA; for the certificate table a file offset
  uint32_t size = 0;
};

struct PeLayout {
  uint64_t file_size = 0;
  uint32_t coff_offset = 0;      // the file header, just after "PE\0\0"
  uint32_t optional_offset = 0;  // the optional header
  uint16_t optional_size = 0;
  bool pe32_plus = false;
  uint32_t section_alignment = 0;
  uint32_t file_alignment = 0;
  uint32_t size_of_image = 0;
  uint32_t size_of_headers = 0;
  uint16_t machine = 0;          // 0x14C for 32-bit x86
  uint16_t characteristics = 0;  // of the file header; 0x2000 marks a DLL
  uint32_t symbol_table_offset = 0;  // COFF symbols (debug builds); 0 when there are none
  uint32_t symbol_count = 0;
  std::vector<PeSection> sections;
  std::vector<DataDirectory> directories;

  uint32_t SectionTableOffset() const { return optional_offset + optional_size; }
  uint32_t ChecksumOffset() const { return optional_offset + 64; }
  uint32_t SizeOfImageOffset() const { return optional_offset + 56; }
  // File offset of data directory entry `index` (which must exist).
  uint32_t DirectoryOffset(size_t index) const {
    return optional_offset + (pe32_plus ? 112u : 96u) + 8u * static_cast<uint32_t>(index);
  }
  // The end of the section data in the file: what follows is not part of the image.
  uint64_t ImageEnd() const;
  // The file offset of an RVA range inside one section's file data; nullopt
  // when the range is not wholly inside one.
  std::optional<uint64_t> FileOffsetOf(uint32_t rva, uint32_t size) const;
};

// Reads and checks the headers; nullopt when the file is not a sound PE.
std::optional<PeLayout> ReadPeLayout(ByteSource& source);
std::optional<PeLayout> ParsePeLayout(std::span<const uint8_t> file);

struct FileRange {
  uint64_t offset = 0;
  uint64_t size = 0;
  uint64_t End() const { return offset + size; }
};

// The certificate table, when the directory entry names one that lies after
// the headers and inside the file and whose first certificate's length fits it.
std::optional<FileRange> CertificateTable(ByteSource& source, const PeLayout& layout);

// Where an appended payload container ends, most likely first: a signed
// projector carries its certificate table after the payload (the container
// ends where the table begins, less the zero bytes that align the table to
// eight bytes); any file may end with the container. One position when the
// file has no certificate table.
std::vector<uint64_t> ContainerEnds(ByteSource& source);

// The names a module exports, in the order of its name table; at most
// `max_names` of them, none longer than 4,096 bytes. Empty when the file has
// no export table or its table does not lie inside the file.
std::vector<std::string> ExportedNames(std::span<const uint8_t> file, const PeLayout& layout, size_t max_names);

inline constexpr uint16_t kMachineI386 = 0x14C;
inline constexpr uint16_t kFileIsDll = 0x2000;

// Why `file` cannot be the Flash control the 32-bit engine loads and asks
// for its class factory (no PE, not a DLL, not 32-bit x86, no
// DllGetClassObject export); nullopt when it can.
std::optional<std::string> ControlModuleProblem(std::span<const uint8_t> file);

// The standard PE checksum of a whole file (the checksum field counts as 0).
uint32_t PeChecksum(std::span<const uint8_t> file, uint32_t checksum_offset);

}  // namespace runvex::payload
