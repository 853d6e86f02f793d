/*
 * Builds one object with a long list in its extra part and checks how
 * Object_EachObjectChunkByDemand walks it. The fixture fills the list with known words, and each
 * test marks the wanted word formats in a demands table indexed by format. The walk hands each
 * chunk to a callback, which records, edits or counts it through the untyped parameters pointer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "OwnershipWorld.h"
#include "Underpinnings/ObjectFramework/ExtraListFormat.h"
#include "Underpinnings/ObjectFramework/ObjectEnumeration.h"

namespace {

using namespace ownership_world;

struct Chunk {
  uint32_t size;
  uint32_t format;
  std::vector<uint8_t> bytes;
};

// Copies the bytes, so the tests can compare them after the walk has ended. Returning false lets
// the walk go on.
bool Collect(uint8_t* bytes, uint32_t size, WordFormat format, void* parameters) {
  static_cast<std::vector<Chunk>*>(parameters)->push_back({size, format, {bytes, bytes + size}});
  return false;
}

// A node whose extra part is a list of 40 doublewords (340 bytes in all), so
// that the walk needs two windows and one element would cross the first.
class ObjectChunksTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kElements = 40;
  ObjectChunksTest() {
    object = w.world.AddObject(transientCluster, kNodeSize + 4 + 8 * kElements, kNodeClass);
    CommonHeader header = CommonHeader::OfData(Locator::Of(object).BlockPointer());
    header.SetIncomplete(false);
    header.SetExtraIsListBlock(true);
    Object_SetExtraListFormat(object, {.numElements = kElements, .wordsFormat = firstWordOfDoublewordWord});
    // Each element gets two words that depend on k, so a lost, repeated or split element shows:
    // element 1 holds 0xD0000001 and 0xFFFFFFFE.
    for (uint32_t k = 0; k < kElements; ++k) {
      OwnershipWorld::Set(object, kNodeSize + 4 + 8 * k, 0xD0000000 | k);
      OwnershipWorld::Set(object, kNodeSize + 8 + 8 * k, ~k);
    }
  }
  OwnershipWorld w;
  RAMReference object;
};

TEST_F(ObjectChunksTest, EveryDemandedElementComesOnceAndWhole) {
  uint8_t demands[kWordFormatCount] = {};
  // With this format alone demanded, the node's own fields and the 4 bytes before the elements
  // must not appear among the chunks.
  demands[firstWordOfDoublewordWord] = 1;
  std::vector<Chunk> chunks;
  EXPECT_FALSE(Object_EachObjectChunkByDemand(object, demands, false, &Collect, &chunks));
  ASSERT_EQ(chunks.size(), kElements);
  for (uint32_t k = 0; k < kElements; ++k) {
    EXPECT_EQ(chunks[k].size, 8u);
    EXPECT_EQ(chunks[k].format, uint32_t(firstWordOfDoublewordWord));
    std::vector<uint8_t> expected = {0xD0, 0, 0, uint8_t(k), 0xFF, 0xFF, 0xFF, uint8_t(~k)};
    EXPECT_EQ(chunks[k].bytes, expected) << k;
  }
}

TEST_F(ObjectChunksTest, TheBytesBetweenAreDeliveredWhenAskedAndModifyWritesBack) {
  uint8_t demands[kWordFormatCount] = {};
  demands[firstWordOfDoublewordWord] = 1;
  demands[integerWord] = 1;
  demands[unspecifiedChunk] = 1;
  std::vector<Chunk> chunks;
  Object_EachObjectChunkByDemand(object, demands, false, &Collect, &chunks);
  uint32_t total = 0;
  for (const Chunk& c : chunks) total += c.size;
  EXPECT_EQ(total, kNodeSize + 4 + 8 * kElements);  // every byte once
  // Modify: the function's change reaches the object.
  Object_EachObjectChunkByDemand(
      object, demands, true,
      [](uint8_t* bytes, uint32_t size, WordFormat format, void*) {
        // Words are stored high byte first, so bytes[3] is the low byte that the mask 0xFF reads
        // back below.
        if (format == integerWord && size == 4) bytes[3] = 0x42;
        return false;
      },
      nullptr);
  EXPECT_EQ(OwnershipWorld::Get(object, kValue) & 0xFF, 0x42u);
  // The walk stops at the first true.
  uint32_t calls = 0;
  EXPECT_TRUE(Object_EachObjectChunkByDemand(
      object, demands, false, [](uint8_t*, uint32_t, WordFormat, void* p) { return ++*static_cast<uint32_t*>(p) == 3; },
      &calls));
  EXPECT_EQ(calls, 3u);
}

}  // namespace
