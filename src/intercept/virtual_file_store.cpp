/*
 * Keeps named files in memory behind one mutex. A vector owns the entries, and each entry's place
 * in it is its index, which the handles carry. A case-insensitive hash map from views of the
 * entries' names finds them by name. Public operations take the lock; the helpers they call assume
 * it is held. Each entry keeps its own position, shared by every handle to it, and path lookups
 * rewind it.
 */
#include "intercept/virtual_file_store.h"

#include <algorithm>
#include <cstring>

#include "base/ascii_case.h"

namespace runvex::intercept {

namespace {

// 32-bit two's-complement arithmetic, as the engine's positions wrap.
std::int32_t Wrap32(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

// The part of a path after its last "/" or "\".
std::string_view LastComponent(std::string_view path) {
  // For example, "C:\A\B.SWF" gives "B.SWF", and "DIR/" gives an empty name.
  std::size_t cut = path.find_last_of("/\\");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace

std::size_t VirtualFileStore::NameHash::operator()(std::string_view name) const noexcept {
  // FNV-1a over the upper-cased bytes, 64-bit, folded for the bucket index.
  std::uint64_t h = 14695981039346656037ull;
  for (char c : name) {
    // The hash upper-cases bytes to agree with NameEqual's case-insensitive compare: names equal
    // in any case must hash alike.
    h ^= static_cast<unsigned char>(base::AsciiUpper(c));
    h *= 1099511628211ull;
  }
  // Folding puts the high half into the low bits, so a 32-bit size_t still sees all of the hash.
  return static_cast<std::size_t>(h ^ (h >> 32));
}

bool VirtualFileStore::NameEqual::operator()(std::string_view a, std::string_view b) const noexcept {
  return base::AsciiEqualNoCase(a, b);
}

// The capacity asked for is clamped to kMaxVirtualFiles.
VirtualFileStore::VirtualFileStore(std::size_t capacity) : capacity_(std::min(capacity, kMaxVirtualFiles)) {}

VirtualFileStore::~VirtualFileStore() = default;

VirtualFileStore::Entry* VirtualFileStore::FindByName(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

VirtualFileStore::Entry* VirtualFileStore::EntryOf(HandleValue handle) const {
  if (!IsVirtualHandle(handle)) return nullptr;
  // An index at or beyond the vector's size gives null rather than an entry.
  std::size_t index = VirtualIndexOf(handle);
  return index < entries_.size() ? entries_[index].get() : nullptr;
}

bool VirtualFileStore::AddOrReplace(std::string_view name, std::vector<std::uint8_t> content) {
  std::lock_guard lock(mutex_);
  if (Entry* entry = FindByName(name)) {
    // The same name in another case takes the new spelling, and the key is moved to it.
    if (entry->name != name) Rekey(*entry, std::string(name));
    entry->content = std::move(content);
    // Replacing the content rewinds the shared position.
    entry->position = 0;
    return true;
  }
  // Once the store is full, a new name is refused and nothing changes.
  if (entries_.size() >= capacity_) return false;
  // Everything that can fail to allocate happens before the store changes.
  auto entry = std::make_unique<Entry>();
  entry->name.assign(name);
  entry->content = std::move(content);
  entry->index = entries_.size();
  if (entries_.size() == entries_.capacity()) {
    // Room grows by doubling from 16, capped at the capacity: with a capacity of 20 the steps are
    // 16, then 20.
    entries_.reserve(std::min(capacity_, std::max<std::size_t>(16, entries_.capacity() * 2)));
  }
  // The key views the name inside the heap-allocated Entry, so moving the owning pointer into the
  // vector does not move the name.
  by_name_.emplace(entry->name, entry.get());
  entries_.push_back(std::move(entry));  // room reserved: cannot fail
  return true;
}

bool VirtualFileStore::AddOrReplace(std::string_view name, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // An empty file builds an empty vector without forming a range from `data`.
  return AddOrReplace(name, size == 0 ? std::vector<std::uint8_t>() : std::vector<std::uint8_t>(bytes, bytes + size));
}

std::optional<std::vector<std::uint8_t>> VirtualFileStore::ReadContent(std::string_view name) const {
  std::lock_guard lock(mutex_);
  const Entry* entry = FindByName(name);
  if (entry == nullptr) return std::nullopt;
  // The caller gets a copy of the content, taken while the lock is held.
  return entry->content;
}

std::uint32_t VirtualFileStore::RenameOrDelete(std::string_view existing, std::string_view new_name) {
  std::lock_guard lock(mutex_);
  Entry* entry = FindByName(existing);
  if (entry == nullptr) return kStoreFileNotFound;
  if (new_name.empty()) {
    // The key must go before the entry, because the key views the entry's name, which dies with
    // it.
    by_name_.erase(entry->name);
    std::size_t index = entry->index;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    // Later entries are renumbered so that every index again equals the entry's place in the
    // vector.
    for (std::size_t i = index; i < entries_.size(); ++i) entries_[i]->index = i;
    return kStoreDone;
  }
  Entry* holder = FindByName(new_name);
  // A name held by this same entry, such as a change of case only, is allowed and just rekeyed.
  if (holder != nullptr && holder != entry) return kStoreAlreadyExists;
  Rekey(*entry, std::string(new_name));
  return kStoreDone;
}

void VirtualFileStore::Rekey(Entry& entry, std::string new_name) {
  // The key views the name, so the index node is taken out while the name
  // changes and put back with a view of the new name; neither step
  // allocates, so a failure cannot leave the index without the entry.
  auto node = by_name_.extract(entry.name);
  entry.name.swap(new_name);
  node.key() = entry.name;
  by_name_.insert(std::move(node));
}

VirtualFileStore::Entry* VirtualFileStore::Lookup(std::string_view path) {
  // Directories are ignored: "C:\X\DATA.TXT" and "DATA.TXT" find the same entry.
  Entry* entry = FindByName(LastComponent(path));
  if (entry != nullptr) entry->position = 0;
  return entry;
}

std::optional<HandleValue> VirtualFileStore::OpenLookup(std::string_view path) {
  std::lock_guard lock(mutex_);
  const Entry* entry = Lookup(path);
  if (entry == nullptr) return std::nullopt;
  return VirtualHandleOf(entry->index);
}

std::optional<VirtualFileStore::FoundFile> VirtualFileStore::FindLookup(std::string_view path) {
  std::lock_guard lock(mutex_);
  const Entry* entry = Lookup(path);
  if (entry == nullptr) return std::nullopt;
  return FoundFile{VirtualHandleOf(entry->index), entry->content.size()};
}

std::optional<std::uint32_t> VirtualFileStore::Read(HandleValue handle, void* dst, std::uint32_t count) {
  std::lock_guard lock(mutex_);
  Entry* entry = EntryOf(handle);
  if (entry == nullptr) return std::nullopt;
  // A negative position, or a zero count, reads nothing and returns 0 rather than failing.
  if (count == 0 || entry->position < 0) return 0u;
  std::uint64_t position = static_cast<std::uint64_t>(entry->position);
  std::uint64_t length = entry->content.size();
  if (position >= length) return 0u;
  // For example, with length 10, position 8 and count 5, k is 2 and the position becomes 10.
  std::uint32_t k = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, length - position));
  std::memcpy(dst, entry->content.data() + position, k);
  entry->position = Wrap32(static_cast<std::int64_t>(position) + k);
  return k;
}

std::optional<std::int32_t> VirtualFileStore::Seek(HandleValue handle, std::int32_t distance, std::uint32_t method) {
  std::lock_guard lock(mutex_);
  Entry* entry = EntryOf(handle);
  if (entry == nullptr) return std::nullopt;
  switch (method) {
    case kSeekBegin:
      // Positions are not bounded: they may fall before 0 or past the end, and Read then returns
      // 0.
      entry->position = distance;
      break;
    case kSeekCurrent:
      entry->position = Wrap32(static_cast<std::int64_t>(entry->position) + distance);
      break;
    case kSeekEnd:
      // For example, a size of 100 with a distance of -10 gives position 90.
      entry->position = Wrap32(static_cast<std::int64_t>(entry->content.size()) + distance);
      break;
    default:
      // An unknown method leaves the position as it was and still returns it.
      break;
  }
  return entry->position;
}

std::optional<std::uint64_t> VirtualFileStore::Size(HandleValue handle) const {
  std::lock_guard lock(mutex_);
  const Entry* entry = EntryOf(handle);
  if (entry == nullptr) return std::nullopt;
  return entry->content.size();
}

std::optional<std::string> VirtualFileStore::Name(HandleValue handle) const {
  std::lock_guard lock(mutex_);
  const Entry* entry = EntryOf(handle);
  if (entry == nullptr) return std::nullopt;
  return entry->name;
}

std::size_t VirtualFileStore::Count() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

void AddEngineVars(VirtualFileStore& store) {
  // The result is not checked: in a full store the entry is not added.
  store.AddOrReplace(kEngineVarsName, kEngineVarsContent.data(), kEngineVarsContent.size());
}

}  // namespace runvex::intercept
