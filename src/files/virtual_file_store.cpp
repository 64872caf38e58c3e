/*
 * Keeps the entries in a vector in index order, while the NameIndex maps each upper-cased name to
 * its entry and holds each entry's read position, so both must gain, lose and renumber entries
 * together. Every public method takes the recursive mutex; the private helpers FindByName, IndexOf
 * and Lookup take none and rely on the caller holding it. Changes allocate first and modify after,
 * so a std::bad_alloc leaves entries_, names_ and bytes_held_ agreeing. Handle calls resolve a
 * handle to an index through IndexOf, and the open lookups rewind the position in the same slot
 * they find.
 */
#include "files/virtual_file_store.h"

#include <algorithm>
#include <cstring>

#include "base/ascii_case.h"
#include "base/paths.h"

namespace runvex::files {

namespace {

// 32-bit two's-complement arithmetic, as the engine's positions wrap.
std::int32_t Wrap32(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

}  // namespace

// Both limits are clamped, so a test can lower them but never raise them above the process-wide
// maxima.
VirtualFileStore::VirtualFileStore(std::size_t capacity, std::uint64_t byte_capacity)
    : capacity_(std::min(capacity, kMaxVirtualFiles)), byte_capacity_(std::min(byte_capacity, kMaxVirtualBytes)) {}

VirtualFileStore::~VirtualFileStore() = default;

// The callback is only asked for names longer than the inline key, and compares against the full
// stored name.
std::optional<std::size_t> VirtualFileStore::FindByName(std::string_view name, std::uint32_t hash) const {
  return names_.Find(hash, name,
                     [&](std::uint32_t index) { return base::AsciiEqualNoCase(entries_[index].name, name); });
}

// A handle in the virtual range but at or past the current count, for example one left over after
// a deletion, yields nothing.
std::optional<std::size_t> VirtualFileStore::IndexOf(HandleValue handle) const {
  if (!IsVirtualHandle(handle)) return std::nullopt;
  const std::size_t index = VirtualIndexOf(handle);
  if (index >= entries_.size()) return std::nullopt;
  return index;
}

bool VirtualFileStore::AddOrReplace(std::string_view name, std::vector<std::uint8_t> content) {
  std::lock_guard lock(mutex_);
  const std::uint32_t hash = NameIndex::Hash(name);
  const std::optional<std::size_t> found = FindByName(name, hash);
  // The replaced entry's old bytes are freed. Example: byte capacity 100, 80 held, replacing a
  // 30-byte entry leaves room for up to 100 - 50 = 50 bytes. bytes_held_ never exceeds
  // byte_capacity_, so the subtraction cannot wrap.
  const std::uint64_t freed = found ? entries_[*found].content.size() : 0;
  if (content.size() > byte_capacity_ - (bytes_held_ - freed)) return false;
  if (found) {
    Entry& entry = entries_[*found];
    entry.name.assign(name);  // the same length: no allocation
    entry.content = std::move(content);
    bytes_held_ = bytes_held_ - freed + entry.content.size();
    // A replaced file is rewound, just as a new one starts at position 0.
    names_.Position(static_cast<std::uint32_t>(*found)) = 0;
    return true;
  }
  if (entries_.size() >= capacity_) return false;
  // Everything that can fail to allocate happens before the store changes.
  std::string stored_name(name);
  // Both reserves run before any change, so a throw here leaves the store as it was.
  names_.Reserve(entries_.size() + 1);
  if (entries_.size() == entries_.capacity()) {
    // Growth doubles from 16 but stops at capacity_; since the check above gives capacity_ > size,
    // there is always room for one more.
    entries_.reserve(std::min(capacity_, std::max<std::size_t>(16, entries_.capacity() * 2)));
  }
  // Room reserved: neither can fail.
  bytes_held_ += content.size();
  entries_.push_back(Entry{std::move(stored_name), std::move(content)});
  // Append gives the new slot index slot_of_.size(), which equals the index the entry just took in
  // entries_.
  names_.Append(hash, name);
  return true;
}

bool VirtualFileStore::AddOrReplace(std::string_view name, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // An empty content is built without touching `data`, so a null pointer with size 0 is never
  // used.
  return AddOrReplace(name, size == 0 ? std::vector<std::uint8_t>() : std::vector<std::uint8_t>(bytes, bytes + size));
}

std::optional<std::vector<std::uint8_t>> VirtualFileStore::ReadContent(std::string_view name) const {
  std::lock_guard lock(mutex_);
  std::optional<std::size_t> found = FindByName(name, NameIndex::Hash(name));
  if (!found) return std::nullopt;
  // The caller gets a copy; the stored content may change once the lock is released.
  return entries_[*found].content;
}

std::uint32_t VirtualFileStore::RenameOrDelete(std::string_view existing, std::string_view new_name) {
  std::lock_guard lock(mutex_);
  const std::uint32_t old_hash = NameIndex::Hash(existing);
  std::optional<std::size_t> found = FindByName(existing, old_hash);
  if (!found) return kStoreFileNotFound;
  const auto index = static_cast<std::uint32_t>(*found);
  if (new_name.empty()) {
    bytes_held_ -= entries_[index].content.size();
    // Erasing here and removing from names_ next shifts every later index down by one in both,
    // keeping them aligned.
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    names_.Remove(index);
    return kStoreDone;
  }
  const std::uint32_t new_hash = NameIndex::Hash(new_name);
  std::optional<std::size_t> holder = FindByName(new_name, new_hash);
  // A match on the entry itself (same name in another case) is let through, so the rename only
  // changes the case.
  if (holder && *holder != index) return kStoreAlreadyExists;
  std::string renamed(new_name);  // may fail to allocate; nothing changed yet
  // Rename and swap cannot throw, so the index and the entry change together.
  names_.Rename(index, new_hash, new_name);
  entries_[index].name.swap(renamed);
  return kStoreDone;
}

// Takes no lock; OpenLookup and FindLookup call it with the lock held. Only the final path
// component is hashed and compared.
std::optional<std::size_t> VirtualFileStore::Lookup(std::string_view path) {
  const std::string_view name = base::FileNameOf(path);
  std::optional<std::uint32_t> found = names_.FindAndRewind(
      NameIndex::Hash(name), name,
      [&](std::uint32_t index) { return base::AsciiEqualNoCase(entries_[index].name, name); });
  if (!found) return std::nullopt;
  return *found;
}

std::optional<HandleValue> VirtualFileStore::OpenLookup(std::string_view path) {
  std::lock_guard lock(mutex_);
  std::optional<std::size_t> found = Lookup(path);
  if (!found) return std::nullopt;
  return VirtualHandleOf(*found);
}

std::optional<VirtualFileStore::FoundFile> VirtualFileStore::FindLookup(std::string_view path) {
  std::lock_guard lock(mutex_);
  std::optional<std::size_t> found = Lookup(path);
  if (!found) return std::nullopt;
  return FoundFile{VirtualHandleOf(*found), entries_[*found].content.size()};
}

std::optional<std::uint32_t> VirtualFileStore::Read(HandleValue handle, void* dst, std::uint32_t count) {
  std::lock_guard lock(mutex_);
  const std::optional<std::size_t> index = IndexOf(handle);
  if (!index) return std::nullopt;
  std::int32_t& position = names_.Position(static_cast<std::uint32_t>(*index));
  const std::vector<std::uint8_t>& content = entries_[*index].content;
  // Neither a zero count nor a negative position touches `dst` or the position.
  if (count == 0 || position < 0) return 0u;
  const auto from = static_cast<std::uint64_t>(position);
  if (from >= content.size()) return 0u;
  // Example: 10 bytes of content, position 7, count 5 gives k = min(5, 3) = 3; the position
  // becomes 10 and the next read returns 0.
  const auto k = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, content.size() - from));
  std::memcpy(dst, content.data() + from, k);
  position = Wrap32(static_cast<std::int64_t>(from) + k);
  return k;
}

std::optional<std::int32_t> VirtualFileStore::Seek(HandleValue handle, std::int32_t distance, std::uint32_t method) {
  std::lock_guard lock(mutex_);
  const std::optional<std::size_t> index = IndexOf(handle);
  if (!index) return std::nullopt;
  std::int32_t& position = names_.Position(static_cast<std::uint32_t>(*index));
  switch (method) {
    case kSeekBegin:
      // Any value is kept, negatives included; Read then returns 0 until the position is moved
      // back.
      position = distance;
      break;
    case kSeekCurrent:
      // Example: position 2147483647 plus 1 wraps to -2147483648.
      position = Wrap32(static_cast<std::int64_t>(position) + distance);
      break;
    case kSeekEnd:
      // Example: 100 bytes of content and distance -10 give position 90.
      position = Wrap32(static_cast<std::int64_t>(entries_[*index].content.size()) + distance);
      break;
    default:
      break;
  }
  return position;
}

std::optional<std::uint64_t> VirtualFileStore::Size(HandleValue handle) const {
  std::lock_guard lock(mutex_);
  const std::optional<std::size_t> index = IndexOf(handle);
  if (!index) return std::nullopt;
  return entries_[*index].content.size();
}

std::optional<std::string> VirtualFileStore::Name(HandleValue handle) const {
  std::lock_guard lock(mutex_);
  const std::optional<std::size_t> index = IndexOf(handle);
  if (!index) return std::nullopt;
  return entries_[*index].name;
}

std::size_t VirtualFileStore::Count() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

std::uint64_t VirtualFileStore::BytesHeld() const {
  std::lock_guard lock(mutex_);
  return bytes_held_;
}

// Goes through AddOrReplace, so an existing entry with this name in any letter case is replaced
// and rewound; the stored/full result is not looked at.
void AddEngineVars(VirtualFileStore& store) {
  store.AddOrReplace(kEngineVarsName, kEngineVarsContent.data(), kEngineVarsContent.size());
}

}  // namespace runvex::files
