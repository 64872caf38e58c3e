/*
 * Builds test images byte by byte: a PE32 executable with code, resource and relocation sections
 * plus optional exports and COFF symbols, an icon file, and a certificate table appended to an
 * image. TestPe first lays out the section contents, then works out each section's RVA and file
 * offset, then sizes the file once and fills headers and bodies in place. Put16 and Put32 write
 * little-endian values into bytes that must already exist. Symbols and signatures grow the vector
 * afterwards, so they lie past every section's raw data.
 */
#include "pe_test_image.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace runvex::test {
namespace {

// Little-endian, low byte first; writes in place only, so the caller must have sized the buffer.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  Put16(b, at, static_cast<uint16_t>(v));
  Put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}
// Rounds up to a multiple of a, which must be nonzero: Align(0x10, 0x200) is 0x200 and Align(0,
// 0x200) stays 0.
uint32_t Align(uint32_t v, uint32_t a) { return (v + a - 1) / a * a; }

// The optional header follows the 4-byte signature and the 20-byte file header, and the section
// table follows the 0xE0-byte optional header.
constexpr uint32_t kPe = 0x80;
constexpr uint32_t kOptional = kPe + 24;
constexpr uint32_t kSectionTable = kOptional + 0xE0;

}  // namespace

// Little-endian read, the inverse of Put32.
uint32_t Read32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(b[at + 3]) << 24;
}

std::vector<uint8_t> TestPeSymbols() {
  // One 18-byte symbol record and a string table (its length, then "/4"'s name).
  std::vector<uint8_t> s(18, 0x5A);
  // sizeof counts every byte of the literal, embedded NULs and its own terminator included, where
  // strlen would stop at the first NUL.
  const char strings[] = "\x0E\0\0\0.debug_test";
  s.insert(s.end(), strings, strings + sizeof strings);  // ends in the name's NUL
  return s;
}

std::vector<uint8_t> TestPe(const TestPeOptions& o) {
  const uint32_t file_align = 0x200, section_align = 0x1000;
  std::vector<uint8_t> text(0x10, 0xCC);
  text[0] = 0xC3;
  // The export table follows the code: its directory, the name pointers, the names.
  const uint32_t exports_rva = 0x1000 + static_cast<uint32_t>(text.size());
  if (!o.exports.empty()) {
    // With exports {"a", "bc"} the directory is at 0x1010, the name pointers at 0x1038 and 0x103C,
    // and the names at 0x1040 and 0x1042.
    const uint32_t names_table = exports_rva + 40;
    uint32_t name_at = names_table + 4 * static_cast<uint32_t>(o.exports.size());
    // Grows text by the 40-byte directory and one zeroed pointer per name; the names themselves
    // are appended after.
    text.resize(text.size() + 40 + 4 * o.exports.size(), 0);
    // Only the number of names and the RVA of the name-pointer table are set in the directory.
    Put32(text, exports_rva - 0x1000 + 24, static_cast<uint32_t>(o.exports.size()));
    Put32(text, exports_rva - 0x1000 + 32, names_table);
    for (size_t i = 0; i < o.exports.size(); ++i) {
      Put32(text, names_table - 0x1000 + 4 * i, name_at);
      text.insert(text.end(), o.exports[i].begin(), o.exports[i].end());
      text.push_back(0);
      name_at += static_cast<uint32_t>(o.exports[i].size()) + 1;
    }
  }
  // The callback gets the section's RVA so RVAs inside its bytes can be made absolute; without a
  // callback the section holds 16 zero bytes.
  const std::vector<uint8_t> rsrc = o.resources ? o.resources(kTestPeResourceRva) : std::vector<uint8_t>(16, 0);
  // One relocation block for page 0x1000 whose size, 8, covers only its header, so it has no
  // entries.
  const std::vector<uint8_t> reloc = {0x00, 0x10, 0, 0, 8, 0, 0, 0};

  struct Section {
    const char* name;
    const std::vector<uint8_t>* data;
    uint32_t rva, raw;
    uint32_t characteristics;
  };
  std::vector<Section> sections = {{".text", &text, 0x1000, 0, 0x60000020},
                                   {".rsrc", &rsrc, kTestPeResourceRva, 0, 0x40000040},
                                   {".reloc", &reloc, 0, 0, 0x42000040}};
  // Placed on the next page after the resources: with 16 resource bytes, Align(0x2010, 0x1000)
  // gives 0x3000.
  sections[2].rva = Align(kTestPeResourceRva + static_cast<uint32_t>(rsrc.size()), section_align);
  uint32_t raw = o.size_of_headers;
  // File offsets follow the headers in section order; with defaults .text is at 0x400, .rsrc at
  // 0x600, .reloc at 0x800 and the file is 0xA00 bytes.
  for (Section& s : sections) {
    s.raw = raw;
    raw += Align(static_cast<uint32_t>(s.data->size()), file_align);
  }
  std::vector<uint8_t> f(raw, 0);
  f[0] = 'M';
  f[1] = 'Z';
  // Offset 60 of the DOS header points to the PE signature.
  Put32(f, 60, kPe);
  Put32(f, kPe, 0x00004550);
  Put16(f, kPe + 4, 0x14C);
  Put16(f, kPe + 6, static_cast<uint16_t>(sections.size()));
  Put16(f, kPe + 20, 0xE0);
  // Adding 0x2000 to the characteristics marks a DLL.
  Put16(f, kPe + 22, o.dll ? 0x2102 : 0x0102);
  Put16(f, kOptional, 0x10B);
  Put32(f, kOptional + 16, 0x1000);      // entry point
  Put32(f, kOptional + 28, 0x400000);    // image base
  Put32(f, kOptional + 32, section_align);
  Put32(f, kOptional + 36, file_align);
  Put16(f, kOptional + 40, 4);           // OS version
  Put16(f, kOptional + 48, 4);           // subsystem version
  // Size of image ends one page past the start of .reloc, whose 8 bytes fit within that page.
  Put32(f, kOptional + 56, sections[2].rva + section_align);
  Put32(f, kOptional + 60, o.size_of_headers);
  Put16(f, kOptional + 68, 2);           // GUI
  Put32(f, kOptional + 72, 0x100000);
  Put32(f, kOptional + 76, 0x1000);
  Put32(f, kOptional + 80, 0x100000);
  Put32(f, kOptional + 84, 0x1000);
  // Sixteen 8-byte data directories start at kOptional + 96: export is entry 0, resource 2,
  // certificate 4 and base relocation 5.
  Put32(f, kOptional + 92, 16);
  if (!o.exports.empty()) {
    Put32(f, kOptional + 96, exports_rva);
    // The export size runs from the directory to the end of text, covering the pointers and the
    // names.
    Put32(f, kOptional + 96 + 4, static_cast<uint32_t>(text.size()) - (exports_rva - 0x1000));
  }
  Put32(f, kOptional + 96 + 8 * 2, kTestPeResourceRva);
  Put32(f, kOptional + 96 + 8 * 2 + 4, static_cast<uint32_t>(rsrc.size()));
  Put32(f, kOptional + 96 + 8 * 5, sections[2].rva);
  Put32(f, kOptional + 96 + 8 * 5 + 4, static_cast<uint32_t>(reloc.size()));
  for (size_t i = 0; i < sections.size(); ++i) {
    const Section& s = sections[i];
    const size_t h = kSectionTable + 40 * i;
    // The name is copied without a terminator; the 8-byte field is already zero from the file's
    // initialisation.
    std::copy(s.name, s.name + std::char_traits<char>::length(s.name), f.begin() + static_cast<std::ptrdiff_t>(h));
    Put32(f, h + 8, static_cast<uint32_t>(s.data->size()));
    Put32(f, h + 12, s.rva);
    // The raw size is the exact length rounded up to the file alignment, while the virtual size
    // above is the exact length.
    Put32(f, h + 16, Align(static_cast<uint32_t>(s.data->size()), file_align));
    Put32(f, h + 20, s.raw);
    Put32(f, h + 36, s.characteristics);
    std::copy(s.data->begin(), s.data->end(), f.begin() + s.raw);
  }
  if (o.symbols) {
    // The symbol table's offset is the file end taken before the bytes are appended; the table
    // holds one symbol record.
    Put32(f, kPe + 12, static_cast<uint32_t>(f.size()));
    Put32(f, kPe + 16, 1);
    const std::vector<uint8_t> symbols = TestPeSymbols();
    f.insert(f.end(), symbols.begin(), symbols.end());
  }
  return f;
}

std::vector<uint8_t> TestIcon(const std::vector<int>& sides, uint32_t argb) {
  std::vector<std::vector<uint8_t>> images;
  for (int side : sides) {
    std::vector<uint8_t> img;
    if (side < 0) {
      const uint32_t n = static_cast<uint32_t>(-side);
      img = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
      // Width, then height in the next loop, each written big-endian as PNG requires.
      for (int shift = 24; shift >= 0; shift -= 8) img.push_back(static_cast<uint8_t>(n >> shift));
      for (int shift = 24; shift >= 0; shift -= 8) img.push_back(static_cast<uint8_t>(n >> shift));
      // Bit depth 8 and colour type 6, the remaining three IHDR bytes zero, then four zero bytes
      // where the chunk CRC goes.
      img.insert(img.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    } else {
      const uint32_t n = static_cast<uint32_t>(side);
      // Each AND-mask row has one bit per pixel padded to 4 bytes: n = 16 gives 4 bytes a row and
      // a whole image of 40 + 1024 + 64 = 1128 bytes.
      const uint32_t mask_row = (n + 31) / 32 * 4;
      img.assign(40 + n * n * 4 + mask_row * n, 0);
      Put32(img, 0, 40);
      Put32(img, 4, n);
      // The height is twice the side because the colour bits and the mask are stacked.
      Put32(img, 8, 2 * n);
      Put16(img, 12, 1);
      Put16(img, 14, 32);
      Put32(img, 20, n * n * 4 + mask_row * n);
      for (uint32_t p = 0; p < n * n; ++p) Put32(img, 40 + 4 * p, argb);
    }
    images.push_back(std::move(img));
  }
  // The 6-byte header and all 16-byte entries are allocated first, so each image's offset is the
  // file size at the moment it is appended.
  std::vector<uint8_t> f(6 + 16 * images.size(), 0);
  Put16(f, 2, 1);
  Put16(f, 4, static_cast<uint16_t>(images.size()));
  for (size_t i = 0; i < images.size(); ++i) {
    const int side = std::abs(sides[i]);
    const size_t e = 6 + 16 * i;
    // A width of 256 or more is stored as 0, since one byte cannot hold 256.
    f[e] = static_cast<uint8_t>(side >= 256 ? 0 : side);
    f[e + 1] = f[e];
    Put16(f, e + 4, 1);
    Put16(f, e + 6, 32);
    Put32(f, e + 8, static_cast<uint32_t>(images[i].size()));
    Put32(f, e + 12, static_cast<uint32_t>(f.size()));
    f.insert(f.end(), images[i].begin(), images[i].end());
  }
  return f;
}

void AppendTestSignature(std::vector<uint8_t>& file, size_t blob_size) {
  // Zero padding so that the table starts on an eight-byte boundary.
  file.resize(Align(static_cast<uint32_t>(file.size()), 8), 0);
  const size_t at = file.size();
  // The length counts the 8-byte header plus the blob, and the table is padded to 8: blob_size 5
  // gives length 13 and 16 bytes written.
  const uint32_t length = static_cast<uint32_t>(8 + blob_size);
  file.resize(at + Align(length, 8), 0);
  Put32(file, at, length);
  Put16(file, at + 4, 0x0200);
  Put16(file, at + 6, 2);
  // A pattern stepping by 7 and wrapping modulo 256, so the blob is not all one value.
  for (size_t i = 0; i < blob_size; ++i) file[at + 8 + i] = static_cast<uint8_t>(0x30 + i * 7);
  // Expects the header layout TestPe writes; the certificate entry holds a file offset rather than
  // an RVA, and the padded size.
  Put32(file, kOptional + 96 + 8 * 4, static_cast<uint32_t>(at));
  Put32(file, kOptional + 96 + 8 * 4 + 4, static_cast<uint32_t>(file.size() - at));
}

}  // namespace runvex::test
