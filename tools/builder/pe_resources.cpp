/*
 * Parses the resource tree of a PE file into a flat list of resources, and builds a new resource
 * section from such a list. TreeReader walks the type, name and language directories recursively
 * from the root. Every read is bounded by the part of the section that holds the root, and
 * directories and leaves are counted so that an oversized or self-referencing tree is refused.
 * Leaf data is located through the layout's section map and copied out. WriteResourceSection
 * groups resources in sorted maps, sizes every part first, then fills directories (breadth first),
 * names, data entries and data in one pass. ResourceKey's ordering decides the order of entries in
 * each directory.
 */
#include "builder/pe_resources.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "base/little_endian.h"

namespace runvex::builder {
namespace {

using base::Get16;
using base::Get32;
using base::Set16;
using base::Set32;


// In a directory entry's second word, the high bit marks a subdirectory; its low 31 bits are the
// offset of the subdirectory or data entry.
constexpr uint32_t kSubdirectory = 0x80000000u;
// In a directory entry's first word, the high bit means the low 31 bits are the offset of a
// length-prefixed UTF-16 name; otherwise the low 16 bits are an id.
constexpr uint32_t kNamed = 0x80000000u;
// The header is 16 bytes; the named-entry count sits at +12 and the id-entry count at +14.
constexpr size_t kDirectorySize = 16;
constexpr size_t kEntrySize = 8;
// A data entry holds the RVA, the size, the code page and a reserved word.
constexpr size_t kDataEntrySize = 16;
// More entries than any real program carries; a tree that claims more (or
// reaches one directory from many places) is refused rather than walked.
constexpr size_t kMaxResources = 20000;

// Only ASCII letters are folded; other UTF-16 units compare as they are.
char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// Walks the three levels (type, name, language) of the tree.
class TreeReader {
 public:
  TreeReader(std::span<const uint8_t> file, const payload::PeLayout& layout, uint64_t base, uint64_t limit)
      : file_(file), layout_(layout), base_(base), limit_(limit) {}

  std::vector<Resource> Read() {
    Directory(0, 0, {}, {});
    return std::move(out_);
  }

 private:
  // Checks `offset` and `n` against `limit_` without forming offset + n, so the sum cannot
  // overflow. Example: with limit 0x100, offset 0xF8 and n 16, the test 16 > 8 refuses the read.
  // Offsets are relative to the root at `base_` in the file.
  const uint8_t* At(uint32_t offset, uint64_t n, const char* what) const {
    if (offset > limit_ || n > limit_ - offset)
      throw ResourceError(std::string(what) + " at offset " + std::to_string(offset) + " lies outside the resource data");
    return file_.data() + base_ + offset;
  }

  ResourceKey Key(uint32_t name) const {
    if (!(name & kNamed)) return ResourceKey::Id(static_cast<uint16_t>(name));
    const uint32_t at = name & ~kNamed;
    const uint16_t length = Get16(At(at, 2, "a resource name"));
    if (length == 0) throw ResourceError("a resource name of no characters");
    // The name is `length` UTF-16 units, read little-endian after its 2-byte length.
    const uint8_t* p = At(at + 2, 2ull * length, "a resource name");
    ResourceKey k;
    for (uint16_t i = 0; i < length; ++i) k.text.push_back(static_cast<char16_t>(Get16(p + 2 * i)));
    return k;
  }

  void Directory(uint32_t offset, int level, const ResourceKey& type, const ResourceKey& name) {
    // Every visit counts, not every distinct directory, so a tree that reaches one directory from
    // many entries also hits the cap.
    if (++directories_ > kMaxResources) throw ResourceError("more than " + std::to_string(kMaxResources) + " resource directories");
    const uint8_t* d = At(offset, kDirectorySize, "a resource directory");
    // The named and id entry counts are added, because both kinds of entry follow the header as
    // one run.
    const size_t count = size_t{Get16(d + 12)} + Get16(d + 14);
    const uint8_t* entries = At(offset + kDirectorySize, kEntrySize * count, "a resource directory's entries");
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* e = entries + kEntrySize * i;
      const uint32_t key = Get32(e), target = Get32(e + 4);
      const bool sub = (target & kSubdirectory) != 0;
      // Levels 0 and 1 (type and name) must point to directories; level 2 (language) must point to
      // data entries.
      if (level < 2) {
        if (!sub) throw ResourceError("a resource directory entry on level " + std::to_string(level + 1) + " holds data, not a directory");
        const ResourceKey k = Key(key);
        if (level == 0)
          Directory(target & ~kSubdirectory, 1, k, {});
        else
          Directory(target & ~kSubdirectory, 2, type, k);
      } else {
        if (sub) throw ResourceError("the resource tree is deeper than type, name and language");
        if (key & kNamed) throw ResourceError("a resource language given as a name");
        if (out_.size() >= kMaxResources) throw ResourceError("more than " + std::to_string(kMaxResources) + " resources");
        const uint8_t* data = At(target, kDataEntrySize, "a resource data entry");
        const uint32_t rva = Get32(data), size = Get32(data + 4);
        // The data's RVA is mapped through the whole section table, so the data may lie outside
        // the resource section, but it must lie within some section.
        const auto at = layout_.FileOffsetOf(rva, size);
        if (!at) throw ResourceError("the data of resource " + type.Describe() + "/" + name.Describe() +
                                     " lies outside the file's sections");
        // The language is the low 16 bits of the entry's key; the code page is the data entry's
        // third word.
        Resource r{type, name, static_cast<uint16_t>(key), Get32(data + 8),
                   std::vector<uint8_t>(file_.begin() + static_cast<std::ptrdiff_t>(*at),
                                        file_.begin() + static_cast<std::ptrdiff_t>(*at + size))};
        out_.push_back(std::move(r));
      }
    }
  }

  std::span<const uint8_t> file_;
  const payload::PeLayout& layout_;
  uint64_t base_;
  uint64_t limit_;
  size_t directories_ = 0;
  std::vector<Resource> out_;
};

// Rounds up to a multiple of `a`: Align(13, 8) is 16 and Align(16, 8) is 16.
size_t Align(size_t v, size_t a) { return (v + a - 1) / a * a; }

}  // namespace

ResourceKey ResourceKey::Text(std::string_view ascii) {
  ResourceKey k;
  for (char c : ascii) k.text.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return k;
}

bool ResourceKey::operator<(const ResourceKey& o) const {
  // Text keys come before numeric keys.
  if (IsText() != o.IsText()) return IsText();
  if (!IsText()) return id < o.id;
  std::u16string a = text, b = o.text;
  std::transform(a.begin(), a.end(), a.begin(), Upper);
  std::transform(b.begin(), b.end(), b.begin(), Upper);
  // Texts are compared by their upper-case form first, then as given. So "abc" and "ABC" stay
  // distinct keys, with "ABC" first.
  return std::tie(a, text) < std::tie(b, o.text);
}

std::string ResourceKey::Describe() const {
  if (!IsText()) return std::to_string(id);
  std::string s = "\"";
  // Non-ASCII units are shown as '?'.
  for (char16_t c : text) s += c < 0x80 ? static_cast<char>(c) : '?';
  return s + "\"";
}

std::vector<Resource> ReadResources(std::span<const uint8_t> file, const payload::PeLayout& layout) {
  // A layout with no resource directory slot, or an empty slot, yields no resources rather than an
  // error.
  if (layout.directories.size() <= payload::kDirectoryResource) return {};
  const payload::DataDirectory dir = layout.directories[payload::kDirectoryResource];
  if (dir.address == 0 || dir.size == 0) return {};
  // The tree may reach anywhere in the section that holds its root.
  for (const payload::PeSection& s : layout.sections) {
    // When a virtual size is given, only the smaller of the virtual and raw sizes is read from the
    // file.
    const uint32_t mapped = s.virtual_size != 0 ? std::min(s.virtual_size, s.raw_size) : s.raw_size;
    if (dir.address >= s.virtual_address && dir.address - s.virtual_address < mapped) {
      const uint64_t base = uint64_t{s.raw_offset} + (dir.address - s.virtual_address);
      // The part of the section from the root to its mapped end must lie inside the file.
      if (base + (mapped - (dir.address - s.virtual_address)) > file.size())
        throw ResourceError("the resource section runs past the end of the file");
      // The reader's limit is the number of bytes from the root to the end of the mapped part; the
      // tree may use any of them.
      return TreeReader(file, layout, base, mapped - (dir.address - s.virtual_address)).Read();
    }
  }
  throw ResourceError("the resource directory lies outside the file's sections");
}

std::vector<uint8_t> WriteResourceSection(std::vector<Resource> resources, uint32_t section_rva) {
  // type -> name -> language -> resource
  std::map<ResourceKey, std::map<ResourceKey, std::map<uint16_t, const Resource*>>> tree;
  // Resources with the same type, name and language collapse to the later one. The pointers refer
  // to the by-value `resources` vector, which lives until the section is returned.
  for (const Resource& r : resources) tree[r.type][r.name][r.language] = &r;

  // Sizes of each part: the directories (root, then every type, then every
  // name), the names, the data entries, the data.
  size_t directories = kDirectorySize + kEntrySize * tree.size();
  size_t names_size = 0, leaves = 0;
  auto name_bytes = [](const ResourceKey& k) { return k.IsText() ? 2 + 2 * k.text.size() : 0; };
  for (const auto& [type, by_name] : tree) {
    directories += kDirectorySize + kEntrySize * by_name.size();
    names_size += name_bytes(type);
    for (const auto& [name, by_language] : by_name) {
      directories += kDirectorySize + kEntrySize * by_language.size();
      names_size += name_bytes(name);
      leaves += by_language.size();
    }
  }
  const size_t names_at = directories;
  // Names follow the directories directly, data entries start on a 4-byte boundary and data on an
  // 8-byte boundary.
  const size_t entries_at = Align(names_at + names_size, 4);
  size_t data_at = Align(entries_at + kDataEntrySize * leaves, 8);
  size_t total = data_at;
  for (const auto& [type, by_name] : tree)
    for (const auto& [name, by_language] : by_name)
      for (const auto& [language, r] : by_language) total = Align(total + r->data.size(), 8);
  // The section is zero-filled, so padding, reserved fields and the first 12 bytes of each
  // directory header stay zero.
  std::vector<uint8_t> out(total, 0);

  size_t next_directory = 0, next_name = names_at, next_entry = entries_at, next_data = data_at;
  // Reserves the next directory header with room for named + ids entries, writes the two counts
  // and returns the directory's offset.
  auto directory = [&](size_t named, size_t ids) {
    const size_t at = next_directory;
    Set16(out, at + 12, static_cast<uint16_t>(named));
    Set16(out, at + 14, static_cast<uint16_t>(ids));
    next_directory += kDirectorySize + kEntrySize * (named + ids);
    return at;
  };
  auto key_field = [&](const ResourceKey& k) -> uint32_t {
    if (!k.IsText()) return k.id;
    const size_t at = next_name;
    Set16(out, at, static_cast<uint16_t>(k.text.size()));
    for (size_t i = 0; i < k.text.size(); ++i) Set16(out, at + 2 + 2 * i, static_cast<uint16_t>(k.text[i]));
    next_name += 2 + 2 * k.text.size();
    // Name offsets are relative to the section start, with the high bit set to mark a name.
    return kNamed | static_cast<uint32_t>(at);
  };
  auto counts = [](const auto& m) {
    size_t named = 0;
    // Counts text keys; the rest are ids. Because texts sort first, named entries precede id
    // entries in each directory, as the header counts require.
    for (const auto& kv : m) named += kv.first.IsText();
    return std::pair<size_t, size_t>{named, m.size() - named};
  };

  // Breadth first: the root, then the type directories, then the name directories.
  const auto [root_named, root_ids] = counts(tree);
  // The root is the first directory, at offset 0, and all type directories follow it before any
  // name directory.
  const size_t root = directory(root_named, root_ids);
  std::vector<std::pair<size_t, const std::map<ResourceKey, std::map<uint16_t, const Resource*>>*>> type_dirs;
  size_t slot = 0;
  for (const auto& [type, by_name] : tree) {
    const auto [named, ids] = counts(by_name);
    const size_t at = directory(named, ids);
    Set32(out, root + kDirectorySize + kEntrySize * slot, key_field(type));
    Set32(out, root + kDirectorySize + kEntrySize * slot + 4, kSubdirectory | static_cast<uint32_t>(at));
    type_dirs.emplace_back(at, &by_name);
    ++slot;
  }
  for (const auto& [type_at, by_name] : type_dirs) {
    size_t name_slot = 0;
    for (const auto& [name, by_language] : *by_name) {
      // Languages are always numbers, so a name directory has no named entries.
      const size_t at = directory(0, by_language.size());
      Set32(out, type_at + kDirectorySize + kEntrySize * name_slot, key_field(name));
      Set32(out, type_at + kDirectorySize + kEntrySize * name_slot + 4, kSubdirectory | static_cast<uint32_t>(at));
      size_t language_slot = 0;
      for (const auto& [language, r] : by_language) {
        Set32(out, at + kDirectorySize + kEntrySize * language_slot, language);
        // The language entry points to its data entry without the subdirectory bit.
        Set32(out, at + kDirectorySize + kEntrySize * language_slot + 4, static_cast<uint32_t>(next_entry));
        // The data entry holds an RVA, not a section offset: with section_rva 0x5000 and data at
        // offset 0x120, it stores 0x5120.
        Set32(out, next_entry, section_rva + static_cast<uint32_t>(next_data));
        Set32(out, next_entry + 4, static_cast<uint32_t>(r->data.size()));
        Set32(out, next_entry + 8, r->code_page);
        std::copy(r->data.begin(), r->data.end(), out.begin() + static_cast<std::ptrdiff_t>(next_data));
        next_entry += kDataEntrySize;
        next_data = Align(next_data + r->data.size(), 8);
        ++language_slot;
      }
      ++name_slot;
    }
  }
  return out;
}

}  // namespace runvex::builder
