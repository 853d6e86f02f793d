// Card data's bytes: the headers against bytes written out by hand, the
// header a store chooses at each boundary, whole card data round trips, and
// hand-written card data that is truncated or claims more than it holds.
#include "ViewSystem/Cards/CardDataFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace card_data;
using Bytes = std::vector<uint8_t>;

// A refused header has size 0, so the vector comes back empty, and the refusal test below relies
// on that.
Bytes HeaderBytes(const ItemHeader& header) {
  uint8_t buffer[kMaxHeaderSize] = {};
  const uint32_t size = WriteItemHeader(header, std::span<uint8_t, kMaxHeaderSize>(buffer));
  return Bytes(buffer, buffer + size);
}

struct HeaderCase {
  // Names the case in the failure trace, since the checks run in a loop.
  const char* name;
  ItemHeader header;
  Bytes bytes;
};

TEST(CardDataFormatTest, EachHeaderIsWrittenAndReadAsTheBytesGiveIt) {
  // The rows step through three forms. The short form is one byte: the top bit is a skip of 0 or
  // 1, the low seven bits a size of 1 to 127, so 0xFF is 127 bytes after one skipped item. A skip
  // of 1 with size 0 would be 0x80, which is free to mark the longer forms. The medium form
  // follows it with one byte of objects (at most 254), one of skip and two of size. A second byte
  // of 0xFF marks the long form: three bytes of objects, one of skip, four of size, high byte
  // first.
  const HeaderCase cases[] = {
      {"127 bytes at skip 0", {.skip = 0, .objectCount = 0, .dataSize = 127}, {0x7F}},
      {"127 bytes at skip 1", {.skip = 1, .objectCount = 0, .dataSize = 127}, {0xFF}},
      {"1 byte at skip 1", {.skip = 1, .objectCount = 0, .dataSize = 1}, {0x81}},
      {"128 bytes", {.skip = 0, .objectCount = 0, .dataSize = 128}, {0x80, 0x00, 0x00, 0x00, 0x80}},
      {"5 bytes at skip 2", {.skip = 2, .objectCount = 0, .dataSize = 5}, {0x80, 0x00, 0x02, 0x00, 0x05}},
      {"one object, no data", {.skip = 0, .objectCount = 1, .dataSize = 0}, {0x80, 0x01, 0x00, 0x00, 0x00}},
      {"0xFFFF bytes, 254 objects, skip 255",
       {.skip = 255, .objectCount = 254, .dataSize = 0xFFFF},
       {0x80, 0xFE, 0xFF, 0xFF, 0xFF}},
      {"0x10000 bytes at skip 3",
       {.skip = 3, .objectCount = 0, .dataSize = 0x10000},
       {0x80, 0xFF, 0x00, 0x00, 0x00, 0x03, 0x00, 0x01, 0x00, 0x00}},
      {"255 objects",
       {.skip = 0, .objectCount = 255, .dataSize = 4},
       {0x80, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x04}},
      {"the most objects an item holds",
       {.skip = 7, .objectCount = 0xFFFFFF, .dataSize = 0x01020304},
       {0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x01, 0x02, 0x03, 0x04}},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HeaderBytes(c.header), c.bytes);
    // The size chosen in advance has to agree with the bytes written, or room set aside from it
    // would not match.
    EXPECT_EQ(ChosenHeaderSize(c.header), c.bytes.size());
    // No case uses 99, so a field the reader leaves untouched shows up as a mismatch.
    ItemHeader read{99, 99, 99};
    ASSERT_EQ(ReadItemHeader(c.bytes, &read), c.bytes.size());
    EXPECT_EQ(read.skip, c.header.skip);
    EXPECT_EQ(read.objectCount, c.header.objectCount);
    EXPECT_EQ(read.dataSize, c.header.dataSize);
  }
}

// Even the long form has one byte for the skip and three for the objects, so 256 and 0x1000000 are
// each one past the largest value that fits.
TEST(CardDataFormatTest, AHeaderThatCannotHoldTheItemIsNotWritten) {
  EXPECT_TRUE(HeaderBytes({.skip = 256, .objectCount = 0, .dataSize = 1}).empty());
  EXPECT_TRUE(HeaderBytes({.skip = 0, .objectCount = 0x1000000, .dataSize = 1}).empty());
}

TEST(CardDataFormatTest, AHeaderCutShortIsNotRead) {
  // The cuts are no bytes at all, the marker alone, a medium header one byte short of its five, a
  // long marker with nothing behind it, and a long header one byte short of its ten.
  const Bytes cuts[] = {{}, {0x80}, {0x80, 0x00, 0x02, 0x00}, {0x80, 0xFF}, {0x80, 0xFF, 0, 0, 0, 0, 0, 1, 0}};
  for (const Bytes& cut : cuts) {
    ItemHeader header;
    EXPECT_EQ(ReadItemHeader(cut, &header), 0u) << cut.size() << " bytes";
  }
}

TEST(CardDataFormatTest, AThreeItemFormWithDataOnlyInItemThreeStoresOneMediumItem) {
  const std::vector<ItemContents> items = {{}, {}, {0, {'h', 'e', 'l', 'l', 'o'}}};
  const Bytes bytes = Encode(items);
  EXPECT_EQ(bytes, (Bytes{0x80, 0x00, 0x02, 0x00, 0x05, 'h', 'e', 'l', 'l', 'o'}));
  const Layout layout = ReadLayout(bytes, 0);
  EXPECT_TRUE(layout.complete);
  ASSERT_EQ(layout.items.size(), 1u);
  // Item indexes count from 1: a skip of 2 before the first stored item lands on 3.
  EXPECT_EQ(layout.items[0].index, 3u);
  EXPECT_EQ(layout.items[0].dataOffset, 5u);
  EXPECT_EQ(layout.items[0].dataSize, 5u);
}

TEST(CardDataFormatTest, DataWithObjectsStartsWithTheTotalAndDataWithoutNeverStartsWithZero) {
  // The total is 2 + 1 = 3, written in four bytes. Item 1 follows with two objects and one data
  // byte, then item 3 with a skip of 1 over the empty item 2.
  const std::vector<ItemContents> withObjects = {{2, {1}}, {}, {1, {}}};
  EXPECT_EQ(Encode(withObjects),
            (Bytes{0x00, 0x00, 0x00, 0x03, 0x80, 0x02, 0x00, 0x00, 0x01, 0x01, 0x80, 0x01, 0x01, 0x00, 0x00}));
  // Without objects the first header is short (never 0: an empty item is
  // not stored) or medium (0x80).
  const std::vector<std::vector<ItemContents>> without = {
      {{0, {9}}}, {{}, {0, {9}}}, {{}, {}, {0, {9}}}, {{0, Bytes(200, 1)}}};
  // The first bytes here are 0x01, 0x81, 0x80 and 0x80. A reader can therefore take a leading zero
  // byte as the start of an object total.
  for (const auto& items : without) {
    const Bytes bytes = Encode(items);
    ASSERT_FALSE(bytes.empty());
    EXPECT_NE(bytes[0], 0);
  }
}

TEST(CardDataFormatTest, CardDataRoundTripsEveryItemAtItsIndexWithItsObjects) {
  // The sizes and counts sit on both sides of the form boundaries: 127 bytes is still short, 128
  // is medium, and 255 objects or 0x10000 bytes need the long form.
  std::vector<ItemContents> items(300);
  items[0] = {0, {'a'}};
  items[1] = {0, Bytes(127, 2)};
  items[3] = {0, Bytes(128, 3)};
  items[4] = {3, {}};
  items[10] = {255, Bytes(0x10000, 4)};
  items[11] = {1, {5}};
  items[299] = {0, {6, 7}};  // 287 empty items before it: a placeholder bridges the skip
  const Bytes bytes = Encode(items);
  // The objects add up to 3 + 255 + 1 = 259. The list is given five more entries, so the total
  // must come from the card data and not from the length of the list.
  const Layout layout = ReadLayout(bytes, 259 + 5);
  EXPECT_TRUE(layout.complete);
  EXPECT_EQ(layout.totalObjects, 259u);
  // Items that were not stored stay at their defaults here, which is what the empty originals
  // compare equal to.
  std::vector<ItemContents> read(300);
  for (const StoredItem& item : layout.items) {
    ASSERT_GE(item.index, 1u);
    ASSERT_LE(item.index, 300u);
    ItemContents& back = read[item.index - 1];
    back.objectCount = item.objectCount;
    back.data.assign(bytes.begin() + item.dataOffset, bytes.begin() + item.dataOffset + item.dataSize);
  }
  // Objects are numbered from 0 through all items in order, so each item starts where the counts
  // before it end: item 5 at 0, item 11 at 3, item 12 at 258.
  uint32_t object = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(read[i].objectCount, items[i].objectCount) << "item " << i + 1;
    EXPECT_EQ(read[i].data, items[i].data) << "item " << i + 1;
  }
  for (const StoredItem& item : layout.items) {
    EXPECT_EQ(item.firstObject, object);
    object += item.objectCount;
  }
}

TEST(CardDataFormatTest, TooManyObjectsInAllAreRefused) {
  // Each count would fit a long header by itself; it is the sum, 0x10000, that is refused.
  const std::vector<ItemContents> items = {{0xFFFF, {}}, {1, {}}};
  EXPECT_TRUE(Encode(items).empty());
}

struct DamagedCase {
  const char* name;
  Bytes bytes;
  // The number of entries in the extra list, which limits the object total the bytes may claim.
  uint32_t listEntries;
  std::vector<uint32_t> indexes;  // of the items that fit
  // Stays 0 when the total itself is rejected, but keeps its value when only a later item fails.
  uint32_t totalObjects;
};

TEST(CardDataFormatTest, DamagedCardDataEndsAtTheFirstItemThatDoesNotFit) {
  const DamagedCase cases[] = {
      {"an item's data runs past the end", {0x02, 'a', 'b', 0x05, 'c'}, 0, {1}, 0},
      {"a medium header cut short", {0x01, 'a', 0x80, 0x00}, 0, {1}, 0},
      {"a long size past the end", {0x81, 'x', 0x80, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1}, 0, {2}, 0},
      {"an item claims more objects than are left",
       {0x00, 0x00, 0x00, 0x02, 0x80, 0x01, 0x00, 0x00, 0x00, 0x80, 0x02, 0x00, 0x00, 0x00},
       2,
       {1},
       2},
      {"a total beyond the extra list", {0x00, 0x00, 0x00, 0x09, 0x80, 0x01, 0x00, 0x00, 0x00}, 3, {}, 0},
      {"an object header cut short", {0x00, 0x00, 0x01}, 4, {}, 0},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Layout layout = ReadLayout(c.bytes, c.listEntries);
    EXPECT_FALSE(layout.complete);
    EXPECT_EQ(layout.totalObjects, c.totalObjects);
    std::vector<uint32_t> indexes;
    for (const StoredItem& item : layout.items) {
      indexes.push_back(item.index);
      // The sum is taken in 64 bits because a claimed size can wrap 32: in the long size case,
      // offset 12 plus 0xFFFFFFFF would come to 11, inside the 13 bytes.
      EXPECT_LE(uint64_t(item.dataOffset) + item.dataSize, c.bytes.size());
      EXPECT_LE(uint64_t(item.firstObject) + item.objectCount, layout.totalObjects);
    }
    EXPECT_EQ(indexes, c.indexes);
  }
}

TEST(CardDataFormatTest, NoCardDataHasNoItems) {
  // List entries without card data are not damage, so the layout is complete despite the five
  // entries.
  const Layout layout = ReadLayout({}, 5);
  EXPECT_TRUE(layout.complete);
  EXPECT_TRUE(layout.items.empty());
}

}  // namespace
