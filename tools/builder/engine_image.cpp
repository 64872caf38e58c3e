#include "builder/engine_image.h"

#include <algorithm>
#include <set>

#include "base/little_endian.h"
#include "base/resource_ids.h"
#include "builder/pe_resources.h"
#include "builder/projector_build.h"
#include "payload/pe_layout.h"

namespace runvex::builder {
namespace {

using base::Get32;
using base::Set16;
using base::Set32;

using payload::PeLayout;

constexpr uint32_t kSectionReadData = 0x40000040;  // initialised data, readable
constexpr uint16_t kNeutralLanguage = 0;

uint64_t Align(uint64_t v, uint64_t a) { return (v + a - 1) / a * a; }

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

PeLayout LayoutOf(const std::vector<uint8_t>& image, const std::string& path) {
  auto layout = payload::ParsePeLayout(image);
  if (!layout) throw BuildError("Engine " + Quoted(path) + " has no sound PE header; its resources cannot be changed");
  return *layout;
}

// Takes a signature at the end of the file away and clears its directory entry.
bool RemoveSignature(std::vector<uint8_t>& image) {
  const auto layout = payload::ParsePeLayout(image);
  if (!layout) return false;
  MemorySource source(image);
  const auto table = payload::CertificateTable(source, *layout);
  if (!table || table->End() != image.size()) return false;
  // The zero bytes that aligned the table stay: they cannot be told from
  // the end of what came before it.
  image.resize(static_cast<size_t>(table->offset));
  Set32(image, layout->DirectoryOffset(payload::kDirectoryCertificate), 0);
  Set32(image, layout->DirectoryOffset(payload::kDirectoryCertificate) + 4, 0);
  return true;
}

// The icon group "MAINICON" and its images replaced by the author's icon;
// images another group still names stay.
void ReplaceIcon(std::vector<Resource>& resources, const std::vector<IconImage>& icon, const std::string& path) {
  const ResourceKey main_icon = ResourceKey::Text(RUNVEX_ICON_NAME);
  const ResourceKey group_type = ResourceKey::Id(kResourceGroupIcon), icon_type = ResourceKey::Id(kResourceIcon);
  auto is_main_group = [&](const Resource& r) { return r.type == group_type && r.name == main_icon; };
  uint16_t language = kNeutralLanguage;
  std::set<uint16_t> dropped, kept;
  for (const Resource& r : resources) {
    if (r.type != group_type) continue;
    try {
      for (uint16_t id : GroupIconIds(r.data)) (is_main_group(r) ? dropped : kept).insert(id);
    } catch (const IconError& e) {
      if (is_main_group(r)) throw BuildError("Engine " + Quoted(path) + ": its icon " + main_icon.Describe() + ": " + e.what());
    }
    if (is_main_group(r)) language = r.language;
  }
  std::erase_if(resources, [&](const Resource& r) {
    if (is_main_group(r)) return true;
    return r.type == icon_type && !r.name.IsText() && dropped.count(r.name.id) && !kept.count(r.name.id);
  });
  // Fresh numbers after every image that stays.
  uint32_t first = 1;
  for (const Resource& r : resources)
    if (r.type == icon_type && !r.name.IsText()) first = std::max<uint32_t>(first, uint32_t{r.name.id} + 1);
  if (first + icon.size() > 0xFFFF) throw BuildError("Engine " + Quoted(path) + ": no free icon resource numbers");
  for (size_t i = 0; i < icon.size(); ++i)
    resources.push_back({icon_type, ResourceKey::Id(static_cast<uint16_t>(first + i)), language, 0, icon[i].data});
  resources.push_back({group_type, main_icon, language, 0, GroupIconResource(icon, static_cast<uint16_t>(first))});
}

void ReplaceVersion(std::vector<Resource>& resources, const VersionInfo& version) {
  const ResourceKey type = ResourceKey::Id(kResourceVersion);
  std::erase_if(resources, [&](const Resource& r) { return r.type == type; });
  resources.push_back({type, ResourceKey::Id(1), kVersionLanguage, 0, VersionResource(version)});
}

// Puts `section` into the image as a new last section ".rsrc" and points the
// resource directory at it. Its data goes right after the last section's,
// so that the sections stay one run of bytes (what follows the image, COFF
// symbols in a debug build, moves up behind it).
void AppendResourceSection(std::vector<uint8_t>& image, const PeLayout& l, std::vector<Resource> resources,
                           const std::string& path) {
  const size_t n = l.sections.size();
  const size_t header_at = l.SectionTableOffset() + payload::kSectionHeaderSize * n;
  if (header_at + payload::kSectionHeaderSize > l.size_of_headers ||
      !std::all_of(image.begin() + static_cast<std::ptrdiff_t>(header_at),
                   image.begin() + static_cast<std::ptrdiff_t>(header_at + payload::kSectionHeaderSize),
                   [](uint8_t b) { return b == 0; }))
    throw BuildError("Engine " + Quoted(path) + " has no room for another section header in its headers");
  if (n + 1 > payload::kMaxSections) throw BuildError("Engine " + Quoted(path) + " has the most sections a program may have");

  uint64_t virtual_end = 0;
  for (const payload::PeSection& s : l.sections)
    virtual_end = std::max<uint64_t>(virtual_end, s.virtual_address + Align(std::max(s.virtual_size, s.raw_size), l.section_alignment));
  // After every section and after the headers, which the loader maps at
  // RVA 0: never at 0, where no resource directory can be.
  const uint64_t rva =
      Align(std::max<uint64_t>({virtual_end, l.size_of_image, l.size_of_headers, 1}), l.section_alignment);
  const std::vector<uint8_t> data = WriteResourceSection(std::move(resources), static_cast<uint32_t>(rva));
  const uint64_t raw_size = Align(data.size(), l.file_alignment);
  const uint64_t raw_at = Align(l.ImageEnd(), l.file_alignment);
  const uint64_t new_image_size = rva + Align(data.size(), l.section_alignment);
  if (new_image_size > 0x7FFFFFFF || raw_at + raw_size > 0x7FFFFFFF)
    throw BuildError("Engine " + Quoted(path) + " would grow too large for a 32-bit program");

  // The bytes after the image move up behind the new section.
  const uint64_t tail_from = std::min<uint64_t>(l.ImageEnd(), image.size());
  std::vector<uint8_t> tail(image.begin() + static_cast<std::ptrdiff_t>(tail_from), image.end());
  image.resize(static_cast<size_t>(raw_at), 0);
  image.insert(image.end(), data.begin(), data.end());
  image.resize(static_cast<size_t>(raw_at + raw_size), 0);
  const uint64_t shift = image.size() - tail_from;
  image.insert(image.end(), tail.begin(), tail.end());

  // The section header.
  const char name[8] = {'.', 'r', 's', 'r', 'c', 0, 0, 0};
  std::copy(name, name + 8, image.begin() + static_cast<std::ptrdiff_t>(header_at));
  Set32(image, header_at + 8, static_cast<uint32_t>(data.size()));
  Set32(image, header_at + 12, static_cast<uint32_t>(rva));
  Set32(image, header_at + 16, static_cast<uint32_t>(raw_size));
  Set32(image, header_at + 20, static_cast<uint32_t>(raw_at));
  Set32(image, header_at + 36, kSectionReadData);
  // The file header: one more section; COFF symbols moved with the tail.
  Set16(image, l.coff_offset + 2, static_cast<uint16_t>(n + 1));
  if (l.symbol_table_offset >= tail_from && l.symbol_table_offset != 0)
    Set32(image, l.coff_offset + 8, static_cast<uint32_t>(l.symbol_table_offset + shift));
  // The optional header: initialised data, image size, resource directory.
  Set32(image, l.optional_offset + 8, Get32(image.data() + l.optional_offset + 8) + static_cast<uint32_t>(raw_size));
  Set32(image, l.SizeOfImageOffset(), static_cast<uint32_t>(new_image_size));
  Set32(image, l.DirectoryOffset(payload::kDirectoryResource), static_cast<uint32_t>(rva));
  Set32(image, l.DirectoryOffset(payload::kDirectoryResource) + 4, static_cast<uint32_t>(data.size()));
}

}  // namespace

PreparedEngine PrepareEngine(std::vector<uint8_t> engine, const EngineChanges& changes, const std::string& path) {
  PreparedEngine out;
  out.signature_removed = RemoveSignature(engine);
  if (changes.Any()) {
    const PeLayout layout = LayoutOf(engine, path);
    if (layout.directories.size() <= payload::kDirectoryResource)
      throw BuildError("Engine " + Quoted(path) + " has no resource directory entry");
    std::vector<Resource> resources;
    try {
      resources = ReadResources(engine, layout);
    } catch (const ResourceError& e) {
      throw BuildError("Engine " + Quoted(path) + ": its resources cannot be read: " + e.what());
    }
    if (changes.icon) ReplaceIcon(resources, *changes.icon, path);
    if (changes.version) ReplaceVersion(resources, *changes.version);
    AppendResourceSection(engine, layout, std::move(resources), path);
    out.resources_rewritten = true;
  }
  if (out.signature_removed || out.resources_rewritten) {
    const auto layout = payload::ParsePeLayout(engine);
    if (!layout) throw BuildError("Engine " + Quoted(path) + ": the changed image does not read back as a program");
    Set32(engine, layout->ChecksumOffset(), payload::PeChecksum(engine, layout->ChecksumOffset()));
  }
  out.image = std::move(engine);
  return out;
}

}  // namespace runvex::builder
