/*
 * Tests VirtualFileStore, an in-memory set of named contents addressed by negative handles, and
 * the NameIndex behind its lookups. A handle is -2 minus an entry's index, so deleting an entry
 * shifts later handles down and leaves the last one stale. Each entry has one read position,
 * shared by every use of its handle and rewound by lookups. Names match when equal apart from
 * ASCII letter case, and path lookups use only the part after the last separator. FlatListModel
 * restates the store's rules as a linear list, so that random operation sequences can be compared
 * step by step.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "files/name_index.h"
#include "files/virtual_file_store.h"

using namespace runvex::files;

namespace {

// Copies the text's bytes without a terminator, so contents compare as byte vectors.
std::vector<uint8_t> Bytes(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Reads up to count bytes from the handle's current position, advancing it, and trims to what came
// back. The marker separates a handle that designates no entry (nullopt) from a read of 0 bytes.
std::string ReadAll(VirtualFileStore& store, HandleValue h, uint32_t count) {
  std::string out(count, '\0');
  std::optional<uint32_t> got = store.Read(h, out.data(), count);
  if (!got) return "<not virtual>";
  out.resize(*got);
  return out;
}

}  // namespace

TEST(VirtualFileStore, HandleRange) {
  struct Case {
    HandleValue h;
    bool is_virtual;
  };
  // -2 is index 0 and -2000001 is the last of 2,000,000 virtual handles; -1, 0, positive values
  // and values below the range are not virtual.
  const Case cases[] = {{-1, false}, {0, false}, {1, false}, {-2, true}, {-3, true}, {-2000001, true}, {-2000002, false}};
  for (const Case& c : cases) EXPECT_EQ(IsVirtualHandle(c.h), c.is_virtual) << c.h;
  EXPECT_EQ(VirtualHandleOf(0), -2);
  EXPECT_EQ(VirtualHandleOf(1999999), -2000001);
  // The index is -2 - h, so -3 gives 1.
  EXPECT_EQ(VirtualIndexOf(-3), 1u);
}

TEST(VirtualFileStore, OpenLookupIgnoresFolderAndAsciiCase) {
  VirtualFileStore store;
  EXPECT_FALSE(store.OpenLookup("movie.swf"));  // empty store
  store.AddOrReplace("movie.swf", Bytes("FWS"));
  store.AddOrReplace("b.txt", Bytes("b"));
  store.AddOrReplace("dir/c.txt", Bytes("c"));
  struct Case {
    const char* path;
    std::optional<HandleValue> handle;
  };
  // -2 and -3 are the indexes of movie.swf and b.txt. A path ending in a separator leaves an empty
  // last part, and near misses such as movie.sw or movie.swf.txt match nothing.
  const Case cases[] = {
      {"C:\\ANY\\DIR\\Movie.SWF", -2},
      {"movie.swf", -2},
      {"C:/x/y\\MOVIE.swf", -2},
      {"\\\\server\\share\\B.TXT", -3},
      {"movie.sw", std::nullopt},
      {"C:\\movie.swf\\", std::nullopt},
      {"C:\\dir\\movie.swf.txt", std::nullopt},
      // A stored name with a separator is never opened by path.
      {"dir/c.txt", std::nullopt},
      {"c.txt", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(store.OpenLookup(c.path), c.handle) << c.path;
  EXPECT_EQ(store.ReadContent("DIR/C.TXT"), Bytes("c"));  // still readable by name
}

TEST(VirtualFileStore, NamesEqualOnlyOnAsciiCase) {
  VirtualFileStore store;
  store.AddOrReplace("a.txt", Bytes("old"));
  HandleValue h = *store.OpenLookup("a.txt");
  // Reading 2 of 3 bytes leaves the position at 2.
  EXPECT_EQ(ReadAll(store, h, 2), "ol");
  // The same name in other letters' case replaces content, name case and position.
  EXPECT_TRUE(store.AddOrReplace("A.TXT", Bytes("new content")));
  EXPECT_EQ(store.Count(), 1u);
  // The handle taken before the replacement still designates the entry, now under the new
  // spelling.
  EXPECT_EQ(store.Name(h), "A.TXT");
  // The read starts from 0, so the replacement also reset the position that was 2.
  EXPECT_EQ(ReadAll(store, h, 3), "new");
  // Code-page letters with accents in different case are different names.
  store.AddOrReplace("\xE9t\xE9.txt", Bytes("lower"));
  store.AddOrReplace("\xC9T\xC9.TXT", Bytes("upper"));
  EXPECT_EQ(store.Count(), 3u);
  // Only the ASCII T and X are folded, so this name matches the lowercase-accent entry.
  EXPECT_EQ(store.ReadContent("\xE9T\xE9.TXT"), Bytes("lower"));
  // This spelling matches the uppercase-accent entry, whose content is "upper".
  EXPECT_FALSE(store.ReadContent("\xC9t\xC9.txt") == Bytes("lower"));
}

TEST(VirtualFileStore, ContentKeepsEveryByteAndIsCopiedOut) {
  VirtualFileStore store;
  // Zero and 0xFF bytes show the content is kept by its length, not ended at a zero.
  const std::vector<uint8_t> content = {'a', 0, 0xFF, 0, 'z'};
  store.AddOrReplace("bin", content);
  std::optional<std::vector<uint8_t>> copy = store.ReadContent("BIN");
  ASSERT_TRUE(copy);
  EXPECT_EQ(*copy, content);
  (*copy)[0] = 'X';
  // Changing the returned copy left the stored content as it was.
  EXPECT_EQ(store.ReadContent("bin"), content);
  EXPECT_FALSE(store.ReadContent("missing"));
  // AddEngineVars adds an entry that ReadContent finds as EngineVars.txt.
  AddEngineVars(store);
  EXPECT_EQ(store.ReadContent("EngineVars.txt"), Bytes("EnginePresent=1"));
}

TEST(VirtualFileStore, ReadsAndSeeksShareOnePosition) {
  VirtualFileStore store;
  store.AddOrReplace("data.txt", Bytes("0123456789"));
  const HandleValue h = *store.OpenLookup("data.txt");
  // Each step runs on the position the previous one left.
  struct Step {
    enum { kRead, kSeek } op;
    int32_t amount;       // count to read, or seek distance
    uint32_t method;      // seek method
    std::string read;     // bytes read
    int32_t position;     // position afterwards
  };
  // Positions are signed 32-bit, and seeks never clamp. A read at or past the end, or from a
  // negative position, succeeds with 0 bytes and leaves the position alone. Method 7 is no seek
  // method. The last rows wrap: INT32_MAX + 1 becomes INT32_MIN, and 10 + INT32_MAX becomes
  // INT32_MIN + 9.
  const Step steps[] = {
      {Step::kRead, 4, 0, "0123", 4},
      {Step::kRead, 100, 0, "456789", 10},
      {Step::kRead, 5, 0, "", 10},                      // at the end: TRUE, 0 bytes
      {Step::kSeek, 3, kSeekBegin, "", 3},
      {Step::kSeek, 2, kSeekCurrent, "", 5},
      {Step::kSeek, 5, 7, "", 5},                       // unknown method: unchanged
      {Step::kSeek, 0, kSeekEnd, "", 10},
      {Step::kSeek, -3, kSeekEnd, "", 7},
      {Step::kRead, 2, 0, "78", 9},
      {Step::kSeek, 40, kSeekBegin, "", 40},            // beyond the end: no bound
      {Step::kRead, 1, 0, "", 40},
      {Step::kSeek, -5, kSeekBegin, "", -5},            // negative: reads give nothing
      {Step::kRead, 8, 0, "", -5},
      {Step::kSeek, 6, kSeekCurrent, "", 1},
      {Step::kRead, 0, 0, "", 1},                       // a read of 0 bytes changes nothing
      {Step::kRead, 2, 0, "12", 3},
      {Step::kSeek, INT32_MAX, kSeekBegin, "", INT32_MAX},
      {Step::kSeek, 1, kSeekCurrent, "", INT32_MIN},    // 32-bit positions wrap
      {Step::kRead, 4, 0, "", INT32_MIN},
      {Step::kSeek, INT32_MAX, kSeekEnd, "", static_cast<int32_t>(10u + INT32_MAX)},
  };
  int n = 0;
  for (const Step& s : steps) {
    if (s.op == Step::kRead) {
      EXPECT_EQ(ReadAll(store, h, static_cast<uint32_t>(s.amount)), s.read) << "step " << n;
    } else {
      EXPECT_EQ(store.Seek(h, s.amount, s.method), s.position) << "step " << n;
    }
    // A zero seek from the current position returns the position without moving it, so each step
    // checks where it left the shared position.
    EXPECT_EQ(store.Seek(h, 0, kSeekCurrent), s.position) << "step " << n;
    ++n;
  }
  // Seeking beyond the end never changed the content's size.
  EXPECT_EQ(store.Size(h), 10u);
}

TEST(VirtualFileStore, EveryLookupRewindsTheSharedPosition) {
  VirtualFileStore store;
  store.AddOrReplace("a.txt", Bytes("abcdef"));
  store.AddOrReplace("empty", {});
  const HandleValue first = *store.OpenLookup("a.txt");
  EXPECT_EQ(ReadAll(store, first, 3), "abc");
  // The same name in other case and behind a folder gives the same handle and resets its position
  // to 0.
  EXPECT_EQ(store.OpenLookup("c:\\A.TXT"), first);  // same handle value
  EXPECT_EQ(ReadAll(store, first, 2), "ab");        // the second open rewound it
  // FindLookup returns handle and size together and also rewinds, as the seek below shows.
  std::optional<VirtualFileStore::FoundFile> found = store.FindLookup("x/a.txt");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->handle, first);
  EXPECT_EQ(found->size, 6u);
  EXPECT_EQ(store.Seek(first, 0, kSeekCurrent), 0);
  // An empty content: size 0 and every read gives 0 bytes.
  const HandleValue empty = *store.OpenLookup("EMPTY");
  EXPECT_EQ(store.Size(empty), 0u);
  EXPECT_EQ(ReadAll(store, empty, 16), "");
  EXPECT_EQ(store.FindLookup("empty")->size, 0u);
}

TEST(VirtualFileStore, DeletionShiftsHandlesAndStaleHandlesAreNotVirtualFiles) {
  VirtualFileStore store;
  for (const char* name : {"a", "b", "c"}) store.AddOrReplace(name, Bytes(name));
  const HandleValue c = *store.OpenLookup("c");
  // c is at index 2 (handle -4) and gets position 1 before the deletion.
  EXPECT_EQ(store.Seek(c, 1, kSeekBegin), 1);
  // Deleting index 0 moves b and c down one index, so their handles rise by one.
  EXPECT_EQ(store.RenameOrDelete("A", ""), kStoreDone);
  EXPECT_EQ(store.Count(), 2u);
  EXPECT_EQ(store.Name(-2), "b");
  EXPECT_EQ(store.Name(-3), "c");
  EXPECT_EQ(store.Seek(-3, 0, kSeekCurrent), 1);  // the position moved with the entry
  EXPECT_EQ(store.OpenLookup("c"), -3);
  // -4 designated "c" before and now designates nothing.
  char buffer[4] = {};
  // -4 now lies past the last index, so every call returns empty; -1 and 5 are outside the virtual
  // range.
  EXPECT_FALSE(store.Read(-4, buffer, sizeof buffer));
  EXPECT_FALSE(store.Seek(-4, 0, kSeekBegin));
  EXPECT_FALSE(store.Size(-4));
  EXPECT_FALSE(store.Name(-4));
  EXPECT_FALSE(store.Read(-1, buffer, sizeof buffer));
  EXPECT_FALSE(store.Read(5, buffer, sizeof buffer));
  // A re-added name is appended at the end.
  store.AddOrReplace("a", Bytes("again"));
  // Appended at index 2, so -4 now designates "a".
  EXPECT_EQ(store.OpenLookup("a"), -4);
}

TEST(VirtualFileStore, RenameOrDelete) {
  struct Case {
    const char* existing;
    const char* new_name;
    uint32_t result;
    std::vector<std::string> names_after;  // in index order
  };
  // Rename keeps the entry's index. A case-only change or the same name is no clash, because the
  // entry itself is skipped. A missing existing name is reported before any clash with the new
  // name.
  const Case cases[] = {
      {"a.txt", "c.txt", kStoreDone, {"c.txt", "b.txt"}},
      {"A.TXT", "", kStoreDone, {"b.txt"}},
      {"a.txt", "A.Txt", kStoreDone, {"A.Txt", "b.txt"}},   // only the case changes
      {"a.txt", "a.txt", kStoreDone, {"a.txt", "b.txt"}},
      {"a.txt", "B.TXT", kStoreAlreadyExists, {"a.txt", "b.txt"}},
      {"missing", "x", kStoreFileNotFound, {"a.txt", "b.txt"}},
      {"missing", "", kStoreFileNotFound, {"a.txt", "b.txt"}},
      {"missing", "b.txt", kStoreFileNotFound, {"a.txt", "b.txt"}},
  };
  for (const Case& c : cases) {
    VirtualFileStore store;
    store.AddOrReplace("a.txt", Bytes("aaaa"));
    store.AddOrReplace("b.txt", Bytes("bbbb"));
    // Gives a.txt position 2 before each rename or delete.
    EXPECT_EQ(store.Seek(-2, 2, kSeekBegin), 2);
    EXPECT_EQ(store.RenameOrDelete(c.existing, c.new_name), c.result) << c.existing << " -> " << c.new_name;
    std::vector<std::string> names;
    for (size_t i = 0; i < store.Count(); ++i) names.push_back(*store.Name(VirtualHandleOf(i)));
    EXPECT_EQ(names, c.names_after) << c.existing << " -> " << c.new_name;
  }
  // A renamed entry keeps its content and position and answers to its new name only.
  VirtualFileStore store;
  store.AddOrReplace("old.txt", Bytes("content"));
  EXPECT_EQ(store.Seek(-2, 3, kSeekBegin), 3);
  EXPECT_EQ(store.RenameOrDelete("OLD.TXT", "new.txt"), kStoreDone);
  // Position 3 of "content" is 't', so reading goes on where it was before the rename.
  EXPECT_EQ(ReadAll(store, -2, 2), "te");
  EXPECT_FALSE(store.OpenLookup("old.txt"));
  EXPECT_EQ(store.ReadContent("NEW.txt"), Bytes("content"));
}

TEST(VirtualFileStore, FullStoreIgnoresNewNamesButStillReplaces) {
  VirtualFileStore store(3);
  for (const char* name : {"a", "b", "c"}) EXPECT_TRUE(store.AddOrReplace(name, Bytes(name)));
  // A fourth new name is refused and not stored.
  EXPECT_FALSE(store.AddOrReplace("d", Bytes("d")));
  EXPECT_EQ(store.Count(), 3u);
  EXPECT_FALSE(store.OpenLookup("d"));
  // A replacement needs no free entry, so it succeeds in a full store, even with longer content.
  EXPECT_TRUE(store.AddOrReplace("B", Bytes("bigger")));
  EXPECT_EQ(store.ReadContent("b"), Bytes("bigger"));
  // An entry capacity above kMaxVirtualFiles is lowered to it.
  EXPECT_EQ(VirtualFileStore(kMaxVirtualFiles + 5).Capacity(), kMaxVirtualFiles);
}

// The contents together stay within the byte capacity: an add that would go
// beyond it is refused and changes nothing, a replacement counts only its new
// content, and deleting frees its bytes.
TEST(VirtualFileStore, ByteCapacityRefusesWhatWouldNotFit) {
  // Room for 10 entries and 10 bytes.
  VirtualFileStore store(10, 10);
  EXPECT_TRUE(store.AddOrReplace("a", Bytes("123456")));
  // 6 + 5 = 11 bytes would exceed 10.
  EXPECT_FALSE(store.AddOrReplace("b", Bytes("12345")));
  EXPECT_EQ(store.Count(), 1u);
  EXPECT_TRUE(store.AddOrReplace("b", Bytes("1234")));  // exactly full
  EXPECT_EQ(store.BytesHeld(), 10u);
  EXPECT_TRUE(store.AddOrReplace("c", {}));  // an empty file still fits
  // 10 + 1 bytes; the entry count is not the limit here.
  EXPECT_FALSE(store.AddOrReplace("d", Bytes("x")));
  EXPECT_FALSE(store.AddOrReplace("A", Bytes("1234567")));  // 7 + 4 > 10: the old content stays
  EXPECT_EQ(store.ReadContent("a"), Bytes("123456"));
  EXPECT_TRUE(store.AddOrReplace("A", Bytes("12")));
  // 2 + 4.
  EXPECT_EQ(store.BytesHeld(), 6u);
  EXPECT_EQ(store.RenameOrDelete("b", ""), kStoreDone);
  // After deleting b, only a's 2 bytes remain.
  EXPECT_EQ(store.BytesHeld(), 2u);
  // 2 + 8 = 10 fits exactly.
  EXPECT_TRUE(store.AddOrReplace("e", Bytes("12345678")));
  // The byte capacity is lowered to kMaxVirtualBytes likewise.
  EXPECT_EQ(VirtualFileStore(1, kMaxVirtualBytes + 1).ByteCapacity(), kMaxVirtualBytes);
}

// The store's behaviour is defined on a flat list searched linearly: the last
// equal name for add, read and rename, the first from index 0 for the open
// lookup. This model is that list; random operations on both must agree in
// every result and every entry afterwards.
namespace {

// Entry indexes are the store's indexes, so VirtualHandleOf(i) addresses the same entry in both.
class FlatListModel {
 public:
  struct Entry {
    std::string name;
    std::string content;
    // The shared read position of the entry's handle.
    int32_t position = 0;
  };
  explicit FlatListModel(size_t capacity) : capacity_(capacity) {}

  // Folds only a to z, leaving bytes above 0x7F, such as accented code-page letters, unchanged.
  static std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    return out;
  }
  // Searches backward, so the last equal name wins; -1 when none matches.
  int Last(std::string_view name) const {
    for (int i = static_cast<int>(entries.size()) - 1; i >= 0; --i)
      if (Upper(entries[i].name) == Upper(name)) return i;
    return -1;
  }
  // A new name is appended only below capacity. A replacement keeps the index but takes the new
  // spelling and content and resets the position to 0.
  bool Add(std::string_view name, std::string content) {
    int i = Last(name);
    if (i < 0) {
      if (entries.size() >= capacity_) return false;
      entries.push_back({});
      i = static_cast<int>(entries.size()) - 1;
    }
    entries[i] = {std::string(name), std::move(content), 0};
    return true;
  }
  // Existence is checked first, so a missing name reports not found even when the new name
  // clashes. An empty new name deletes and shifts later indexes. Clashes are checked against every
  // other entry only.
  uint32_t Rename(std::string_view existing, std::string_view new_name) {
    int i = Last(existing);
    if (i < 0) return kStoreFileNotFound;
    if (new_name.empty()) {
      entries.erase(entries.begin() + i);
      return kStoreDone;
    }
    for (size_t j = 0; j < entries.size(); ++j)
      if (static_cast<int>(j) != i && Upper(entries[j].name) == Upper(new_name)) return kStoreAlreadyExists;
    entries[i].name = std::string(new_name);
    return kStoreDone;
  }
  // Keeps the part after the last slash or backslash and picks the first equal entry from index 0,
  // rewinding it. A path ending in a separator yields an empty part, which matches only an entry
  // named "".
  std::optional<HandleValue> Open(std::string_view path) {
    size_t cut = path.find_last_of("/\\");
    std::string wanted = Upper(cut == std::string_view::npos ? path : path.substr(cut + 1));
    for (size_t i = 0; i < entries.size(); ++i) {
      if (Upper(entries[i].name) == wanted) {
        entries[i].position = 0;
        return VirtualHandleOf(i);
      }
    }
    return std::nullopt;
  }
  // Null for handles outside the virtual range or past the last entry, the handles the store
  // answers with nullopt.
  Entry* At(HandleValue h) {
    if (!IsVirtualHandle(h) || VirtualIndexOf(h) >= entries.size()) return nullptr;
    return &entries[VirtualIndexOf(h)];
  }

  std::vector<Entry> entries;

 private:
  // Entry limit, set equal to the store's.
  size_t capacity_;
};

}  // namespace

TEST(VirtualFileStore, AgreesWithTheFlatListUnderRandomOperations) {
  // Names up to 23 bytes and longer ones are indexed differently.
  const std::string name23 = "name-of-exactly-23-b.tx", name24 = "long-name-of-24-bytes.tx";
  // Names that differ only in case, one with a separator, accented bytes and an empty name
  // exercise the folding and lookup rules.
  const std::vector<std::string> names = {"a.txt", "A.TXT", "b.txt", "B.txt", "c", "dir\\c", "\xE9", "\xC9", "",
                                          name23, "NAME-of-exactly-23-B.TX", name24, "LONG-name-of-24-bytes.tx"};
  const std::vector<std::string> paths = {"x\\a.txt", "B.TXT", "C:/c", "dir\\c", "\xE9", "q\\",
                                          "C:\\" + name23, "d/LONG-NAME-OF-24-BYTES.TX"};
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&](const std::vector<std::string>& from) { return from[rng() % from.size()]; };
    VirtualFileStore store(6);
    FlatListModel model(6);
    for (int step = 0; step < 400; ++step) {
      // Handles -2 to -9 span eight indexes while at most six entries exist, so some always
      // designate nothing. m is taken before the operation, and only the cases that change no
      // entries use it.
      const HandleValue h = -2 - static_cast<HandleValue>(rng() % 8);
      FlatListModel::Entry* m = model.At(h);
      switch (rng() % 7) {
        case 0: {
          std::string name = pick(names), content(rng() % 6, static_cast<char>('a' + rng() % 26));
          ASSERT_EQ(store.AddOrReplace(name, Bytes(content)), model.Add(name, content));
          break;
        }
        case 1: {
          std::string existing = pick(names), new_name = rng() % 3 == 0 ? std::string() : pick(names);
          ASSERT_EQ(store.RenameOrDelete(existing, new_name), model.Rename(existing, new_name));
          break;
        }
        case 2: {
          std::string path = pick(paths);
          ASSERT_EQ(store.OpenLookup(path), model.Open(path)) << path;
          break;
        }
        case 3: {
          const uint32_t count = rng() % 5;
          std::string got = ReadAll(store, h, count);
          if (m == nullptr) {
            ASSERT_EQ(got, "<not virtual>");
          } else {
            std::string want;
            // Bytes come only from a positive count at a position inside the content; otherwise 0
            // bytes are read and the position stays.
            if (count > 0 && m->position >= 0 && static_cast<size_t>(m->position) < m->content.size()) {
              want = m->content.substr(static_cast<size_t>(m->position), count);
              m->position += static_cast<int32_t>(want.size());
            }
            ASSERT_EQ(got, want);
          }
          break;
        }
        case 4: {
          const int32_t distance = static_cast<int32_t>(rng() % 9) - 4;
          // Method 3 is no seek method, so the model leaves the position and the store must return
          // it unchanged.
          const uint32_t method = rng() % 4;
          std::optional<int32_t> got = store.Seek(h, distance, method);
          if (m == nullptr) {
            ASSERT_FALSE(got);
          } else {
            if (method == kSeekBegin) m->position = distance;
            if (method == kSeekCurrent) m->position += distance;
            if (method == kSeekEnd) m->position = static_cast<int32_t>(m->content.size()) + distance;
            ASSERT_EQ(got, m->position);
          }
          break;
        }
        case 5: {
          std::string name = pick(names);
          // ReadContent answers for the same entry Last picks.
          int i = model.Last(name);
          std::optional<std::vector<uint8_t>> got = store.ReadContent(name);
          ASSERT_EQ(got.has_value(), i >= 0);
          if (got) {
            ASSERT_EQ(*got, Bytes(model.entries[static_cast<size_t>(i)].content));
          }
          break;
        }
        default: {
          std::optional<uint64_t> got = store.Size(h);
          ASSERT_EQ(got.has_value(), m != nullptr);
          if (m) {
            ASSERT_EQ(*got, m->content.size());
          }
        }
      }
      // After each step, count, names in index order and sizes must all match the model.
      ASSERT_EQ(store.Count(), model.entries.size()) << "seed " << seed << " step " << step;
      for (size_t i = 0; i < model.entries.size(); ++i) {
        const HandleValue hi = VirtualHandleOf(i);
        ASSERT_EQ(store.Name(hi), model.entries[i].name) << "seed " << seed << " step " << step;
        ASSERT_EQ(store.Size(hi), model.entries[i].content.size());
      }
    }
  }
}

// The name index with crowded probe runs, including runs that wrap around the
// end of the table, under random appends, renames, removals and position
// changes: every entry stays findable by its name and keeps its position.
TEST(NameIndex, EveryEntryFoundWithItsPositionAfterMoves) {
  std::mt19937 rng(5);
  NameIndex index;
  index.Reserve(32);  // 64 slots
  struct Model {
    uint32_t hash;
    std::string name;
    int32_t position;
  };
  std::vector<Model> model;  // by entry index
  // Each hash is one of 48 values (0 to 7 or 58 to 65, plus 0, 64 or 128), so equal and
  // neighbouring hashes keep colliding.
  auto crowded_hash = [&]() -> uint32_t { return (rng() % 2 ? 58u : 0u) + rng() % 8 + 64u * (rng() % 3); };
  // Names are unique, as in the store. Short names are held in the slots,
  // long ones confirmed through the callback.
  int made = 0;
  // The counter keeps names unique: short ones are "s" plus a number, long ones twenty L's plus a
  // number.
  auto some_name = [&] {
    const std::string number = std::to_string(made++);
    return rng() % 2 ? "s" + number : std::string(20, 'L') + number;
  };
  for (int step = 0; step < 5000; ++step) {
    const uint32_t op = rng() % 4;
    // At most 30 entries, below the 32 reserved.
    if (op == 0 && model.size() < 30) {
      Model m{crowded_hash(), some_name(), 0};
      index.Append(m.hash, m.name);
      model.push_back(m);
    } else if (op == 1 && !model.empty()) {
      const uint32_t i = rng() % model.size();
      // Removal renumbers later entries, which erasing from the model mirrors.
      index.Remove(i);
      model.erase(model.begin() + i);
    } else if (op == 2 && !model.empty()) {
      const uint32_t i = rng() % model.size();
      model[i].hash = crowded_hash();
      model[i].name = some_name();
      index.Rename(i, model[i].hash, model[i].name);
    } else if (!model.empty()) {
      const uint32_t i = rng() % model.size();
      model[i].position = static_cast<int32_t>(rng() % 1000);
      // Position(i) is a reference to the position stored with entry i.
      index.Position(i) = model[i].position;
    }
    ASSERT_EQ(index.size(), model.size());
    for (uint32_t i = 0; i < model.size(); ++i) {
      // Hash and name must both match; the callback stands for the entry's name.
      auto is_i = [&](uint32_t e) { return e == i; };
      // is_i accepts only entry i, so a long name is confirmed only for its own entry.
      ASSERT_EQ(index.Find(model[i].hash, model[i].name, is_i), i) << "step " << step;
      ASSERT_EQ(index.Position(i), model[i].position) << "step " << step;
    }
  }
  // A hash that matches with another short name does not find the entry.
  NameIndex small;
  small.Reserve(2);
  small.Append(7, "x0");
  small.Append(7, "x1");
  auto never = [](uint32_t) { return false; };
  // never rejects every entry, so this match comes from the short name held in the slot, and that
  // comparison ignores case.
  EXPECT_EQ(small.Find(7, "X1", never), 1u);
  EXPECT_FALSE(small.Find(7, "x2", never));
  small.Position(1) = 5;
  // Finds the entry and resets its position to 0.
  EXPECT_EQ(small.FindAndRewind(7, "x1", never), 1u);
  EXPECT_EQ(small.Position(1), 0);
  small.Remove(0);
  // After removing entry 0, x1 is found at index 0.
  EXPECT_EQ(small.Find(7, "x1", never), 0u);
}
