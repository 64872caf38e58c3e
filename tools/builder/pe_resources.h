// The resource tree of a Windows executable (the .rsrc data the resource
// directory entry points at): read into a flat list of resources, each
// with its type, name and language, and written back as a new resource
// section. The reader checks every offset and count against the section.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "payload/pe_layout.h"

namespace runvex::builder {

// A malformed resource tree; the caller names the file.
class ResourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr uint16_t kResourceIcon = 3;
inline constexpr uint16_t kResourceGroupIcon = 14;
inline constexpr uint16_t kResourceVersion = 16;

// A type or name: a number, or a text (UTF-16) when `text` is not empty.
struct ResourceKey {
  uint16_t id = 0;
  std::u16string text;

  static ResourceKey Id(uint16_t v) { return {v, {}}; }
  static ResourceKey Text(std::string_view ascii);
  bool IsText() const { return !text.empty(); }
  bool operator==(const ResourceKey&) const = default;
  // Texts before numbers; texts by their upper-case form, numbers ascending:
  // the order the loader's search of a directory expects.
  bool operator<(const ResourceKey& other) const;
  std::string Describe() const;  // "14" or "\"MAINICON\""
};

struct Resource {
  ResourceKey type;
  ResourceKey name;
  uint16_t language = 0;
  uint32_t code_page = 0;
  std::vector<uint8_t> data;
};

// The resources of a PE file; empty when it has no resource directory.
// Throws ResourceError when the tree is malformed.
std::vector<Resource> ReadResources(std::span<const uint8_t> file, const payload::PeLayout& layout);

// A resource section holding `resources` (in any order) for a section that
// will start at `section_rva`: directories, names, data entries and data.
std::vector<uint8_t> WriteResourceSection(std::vector<Resource> resources, uint32_t section_rva);

}  // namespace runvex::builder
