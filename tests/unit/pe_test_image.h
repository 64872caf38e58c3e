// A small but complete 32-bit Windows executable for tests: headers, a
// code section, a resource section filled by the caller, a relocation
// section and COFF symbols after the sections, as a debug build of the
// engine has them; and the certificate table a signing tool appends.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace runvex::test {

inline constexpr uint32_t kTestPeResourceRva = 0x2000;

struct TestPeOptions {
  // The resource section's bytes for a section at the given RVA; none: an empty section.
  std::function<std::vector<uint8_t>(uint32_t rva)> resources;
  bool symbols = true;            // COFF symbols and their string table after the sections
  uint32_t size_of_headers = 0x400;
  bool dll = false;                  // marked as a DLL in the file header
  std::vector<std::string> exports;  // an export table naming these, in the code section
};

std::vector<uint8_t> TestPe(const TestPeOptions& options = {});

// What a signing tool does: zero bytes up to an eight-byte boundary, then a
// certificate table of `blob_size` bytes of signature (a WIN_CERTIFICATE),
// named by the certificate directory entry.
void AppendTestSignature(std::vector<uint8_t>& file, size_t blob_size);

// The COFF symbol bytes TestPe writes, to find them after a change.
std::vector<uint8_t> TestPeSymbols();

uint32_t Read32(const std::vector<uint8_t>& b, size_t at);

// An icon file with one 32-bit picture (colour bits and AND mask) of each
// side given, every pixel `argb`; a side given as negative is stored as a
// PNG header of that size instead (enough for the icon reader).
std::vector<uint8_t> TestIcon(const std::vector<int>& sides, uint32_t argb = 0xFF3060C0);

}  // namespace runvex::test
