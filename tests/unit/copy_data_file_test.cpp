/*
 * Feeds HandleCopyData add-file blocks laid out as a 32-bit little-endian name length, the name, a
 * 32-bit content length and the content. Each case is checked against the byte count passed in, so
 * any length reaching past that count refuses the block and stores nothing in VirtualFileStore.
 * Other message codes return kNotAFile. A store limited by file count or by byte size refuses new
 * files, while a name already present is replaced.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/copy_data_file.h"

using namespace runvex::files;

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  // Writes the low byte first, matching the little-endian length fields the parser reads.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A block with the given length fields and bytes; the fields may lie.
std::vector<uint8_t> Block(uint32_t n, std::string_view name, uint32_t m, std::string_view content) {
  std::vector<uint8_t> out;
  out.reserve(8 + name.size() + content.size());
  PutU32(out, n);
  for (char c : name) out.push_back(static_cast<uint8_t>(c));
  PutU32(out, m);
  for (char c : content) out.push_back(static_cast<uint8_t>(c));
  return out;
}

}  // namespace

TEST(CopyDataFile, LengthsAreCheckedAgainstTheBlockSize) {
  // The good block is 4 + 5 + 4 + 3 = 16 bytes, with a NUL inside the content to show it is taken
  // by length.
  const std::vector<uint8_t> good = Block(5, "a.txt", 3, std::string_view("x\0y", 3));
  const std::string content("x\0y", 3);
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
    size_t size;  // cbData
    bool stored;
    std::string name;
    std::string content;
  };
  const Case cases[] = {
      {"exact size", good, good.size(), true, "a.txt", content},
      {"trailing bytes ignored", Block(5, "a.txt", 3, std::string("x\0yZZ", 5)), good.size() + 2, true, "a.txt", content},
      {"content short by one", good, good.size() - 1, false, "", ""},
      {"content length field short by one", good, 4 + 5 + 3, false, "", ""},
      {"name short by one", good, 4 + 4, false, "", ""},
      {"name length field short by one", good, 3, false, "", ""},
      {"empty block", good, 0, false, "", ""},
      {"huge name length", Block(0xFFFFFFFF, "a.txt", 3, "xyz"), 15, false, "", ""},
      {"name length just past the block", Block(8, "a.txt", 3, "xyz"), 15, false, "", ""},
      {"huge content length", Block(5, "a.txt", 0xFFFFFFFF, "xyz"), 16, false, "", ""},
      {"empty content", Block(5, "b.txt", 0, ""), 13, true, "b.txt", ""},
      {"empty name", Block(0, "", 2, "hi"), 10, true, "", "hi"},
  };
  for (const Case& c : cases) {
    VirtualFileStore store;
    // A copy of exactly cbData bytes, so that ASan sees any read past it.
    std::vector<uint8_t> sent(c.block.begin(), c.block.begin() + static_cast<std::ptrdiff_t>(c.size));
    // An empty block is sent as a null pointer with size zero.
    const void* data = sent.empty() ? nullptr : sent.data();
    CopyDataResult result = HandleCopyData(kCopyDataAddFile, data, sent.size(), store);
    EXPECT_EQ(result, c.stored ? CopyDataResult::kStored : CopyDataResult::kRefused) << c.what;
    EXPECT_EQ(store.Count(), c.stored ? 1u : 0u) << c.what;
    if (c.stored) {
      std::optional<std::vector<uint8_t>> got = store.ReadContent(c.name);
      ASSERT_TRUE(got) << c.what;
      EXPECT_EQ(std::string(got->begin(), got->end()), c.content) << c.what;
      EXPECT_EQ(store.Name(-2), c.name) << c.what;
    }
  }
}

TEST(CopyDataFile, OtherMessagesAndAFullStore) {
  const std::vector<uint8_t> block = Block(1, "a", 1, "1");
  VirtualFileStore store(1);
  // Code 110 is not kCopyDataAddFile, so nothing is parsed or stored.
  EXPECT_EQ(HandleCopyData(110, block.data(), block.size(), store), CopyDataResult::kNotAFile);
  EXPECT_EQ(store.Count(), 0u);
  EXPECT_EQ(HandleCopyData(kCopyDataAddFile, block.data(), block.size(), store), CopyDataResult::kStored);
  // The same name again replaces; a new name does not fit and is not reported as stored.
  const std::vector<uint8_t> again = Block(1, "A", 2, "22");
  // "A" replaces the stored "a" here, so the name match ignores case, and the content becomes "22"
  // while the count stays within the store's limit of 1.
  EXPECT_EQ(HandleCopyData(kCopyDataAddFile, again.data(), again.size(), store), CopyDataResult::kStored);
  const std::vector<uint8_t> other = Block(1, "b", 1, "3");
  EXPECT_EQ(HandleCopyData(kCopyDataAddFile, other.data(), other.size(), store), CopyDataResult::kRefused);
  EXPECT_EQ(store.ReadContent("a"), (std::vector<uint8_t>{'2', '2'}));
  EXPECT_FALSE(store.ReadContent("b"));

  // A file beyond the store's byte capacity is refused too.
  VirtualFileStore small(5, 4);
  const std::vector<uint8_t> big = Block(1, "c", 5, "12345");
  // Five content bytes are over the 4-byte limit of this store.
  EXPECT_EQ(HandleCopyData(kCopyDataAddFile, big.data(), big.size(), small), CopyDataResult::kRefused);
  EXPECT_EQ(small.Count(), 0u);
}
