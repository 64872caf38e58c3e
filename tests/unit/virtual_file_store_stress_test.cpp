// Readers on several threads open, read, seek and size files while another
// thread adds, replaces, renames and deletes them. Every content is one byte
// value repeated 16 times that value, so a read that mixed two contents, or
// read past one, shows.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "files/virtual_file_store.h"

using namespace runvex::files;

namespace {

const char* const kNames[] = {"f0", "F1", "f2", "f3", "f4", "f5"};

std::vector<uint8_t> ContentWithTag(uint8_t tag) { return std::vector<uint8_t>(16u * tag, tag); }

// All bytes one tag, and no more of them than a content of that tag holds.
bool OneContent(const uint8_t* bytes, uint32_t count) {
  if (count == 0) return true;
  const uint8_t tag = bytes[0];
  if (tag == 0 || count > 16u * tag) return false;
  for (uint32_t i = 1; i < count; ++i)
    if (bytes[i] != tag) return false;
  return true;
}

}  // namespace

TEST(VirtualFileStoreStress, ReadersSeeWholeContentsWhileAWriterChangesTheStore) {
  VirtualFileStore store;
  std::atomic<bool> done{false};
  std::atomic<int> failures{0};
  std::atomic<long> reads{0};

  auto reader = [&](unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> buffer(4096);
    while (!done.load()) {
      std::string path = std::string(rng() % 2 ? "C:\\dir\\" : "") + kNames[rng() % std::size(kNames)];
      std::optional<HandleValue> opened = store.OpenLookup(path);
      // Handles designate indexes, so a handle may be stale or name another
      // entry by the time it is used; each call must still be whole.
      HandleValue h = opened ? *opened : -2 - static_cast<HandleValue>(rng() % 10);
      switch (rng() % 4) {
        case 0:
        case 1: {
          std::optional<uint32_t> got = store.Read(h, buffer.data(), 1 + rng() % 300);
          if (got && !OneContent(buffer.data(), *got)) ++failures;
          ++reads;
          break;
        }
        case 2:
          store.Seek(h, static_cast<int32_t>(rng() % 600) - 100, rng() % 3);
          break;
        default: {
          // Grouped under the store's lock, the operations see one state.
          std::lock_guard lock(store.Lock());
          std::optional<VirtualFileStore::FoundFile> found = store.FindLookup(path);
          if (!found) break;
          std::optional<uint32_t> got = store.Read(found->handle, buffer.data(), static_cast<uint32_t>(buffer.size()));
          if (!got || *got != found->size || !OneContent(buffer.data(), *got)) ++failures;
          if (store.Size(found->handle) != found->size) ++failures;
        }
      }
    }
  };

  std::vector<std::thread> readers;
  for (unsigned i = 0; i < 3; ++i) readers.emplace_back(reader, 100 + i);

  std::mt19937 rng(7);
  // The writer goes on until the readers have read for real alongside it, so
  // that a loaded machine, where they may start late, still tests the overlap.
  for (int step = 0; step < 30000 || (reads.load() < 100 && step < 30000000); ++step) {
    const char* name = kNames[rng() % std::size(kNames)];
    switch (rng() % 4) {
      case 0:
      case 1:
        store.AddOrReplace(name, ContentWithTag(static_cast<uint8_t>(1 + rng() % 255)));
        break;
      case 2:
        store.RenameOrDelete(name, kNames[rng() % std::size(kNames)]);
        break;
      default:
        store.RenameOrDelete(name, "");
    }
  }
  done = true;
  for (std::thread& t : readers) t.join();

  EXPECT_EQ(failures.load(), 0);
  EXPECT_GT(reads.load(), 0);
  // Names stay unique and every entry still holds one whole content.
  std::set<std::string> upper;
  for (size_t i = 0; i < store.Count(); ++i) {
    std::string name = *store.Name(VirtualHandleOf(i));
    for (char& c : name) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(upper.insert(name).second) << name;
    std::vector<uint8_t> content = *store.ReadContent(name);
    EXPECT_TRUE(OneContent(content.data(), static_cast<uint32_t>(content.size())));
    EXPECT_EQ(content.size(), 16u * content[0]);
  }
}
