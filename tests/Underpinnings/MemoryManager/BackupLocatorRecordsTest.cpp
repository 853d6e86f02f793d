/*
 * Checks that a locator, together with any block it owns, survives a trip through the backup bit
 * stream. Each test prepares a source locator, writes its record, opens a second stream object on
 * the same memory and reads into a different locator, so that a match can't come from the source's
 * own fields. Unattached kinds are compared bit for bit, other kinds without blocks by round trip,
 * and RAM objects by locator flags, block header and bytes.
 */
#include "Underpinnings/MemoryManager/BackupLocatorRecords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ObjectWorldFixture/LocatorWorld.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"

namespace {

constexpr Address kStream = Board::kMainRAM.base + 0x100000;
constexpr Address kStreamEnd = kStream + 0x10000;
// Starts 0x10000 bytes past kStreamEnd, so the locators laid out by hand here don't overlap the
// stream.
constexpr Address kLocators = Board::kMainRAM.base + 0x120000;
// Wide enough for the class numbers used here: 1300 lies between 1024 and 2047 and so needs 11
// bits, and 0x7FF fills them completely.
constexpr uint32_t kClassBits = 11;

std::vector<uint8_t> StreamBytes(uint32_t count) {
  std::vector<uint8_t> bytes;
  for (uint32_t k = 0; k < count; ++k) bytes.push_back(Board::Load8(kStream + k));
  return bytes;
}

Locator At(uint32_t slot) { return Locator(kLocators + Locator::size * slot); }

class BackupLocatorRecordsTest : public ::testing::Test {
 protected:
  LocatorWorld world;
};

// Bits written out by hand: kind, unattached kind and generation least
// significant bit first.
TEST_F(BackupLocatorRecordsTest, RecordsOfUnattachedLocatorsAreTheirFieldsBitForBit) {
  struct Case {
    const char* name;
    uint32_t flags, data;
    uint64_t bits;
    std::vector<uint8_t> stream;
    uint32_t readFlags, readData;
  };
  // In the free case the data word starts at bit 5, after the kind and unattached kind: 0x18 << 5
  // = 0x300, which puts 0x03 in the second byte, and 5 + 32 gives 37 bits.
  const Case cases[] = {
      // 000, 10 (deleted), 10 (generation 1).
      {"deleted", 0xD0000000, 1, 7, {0x28}, 0xD0000000, 1},
      // An uncommitted RAM object is written as the deleted locator.
      {"uncommitted object", 0x12000000 | 1300, 0x5000, 7, {0x28}, 0xD0000000, 1},
      // 000, 00 (free), the data word 0x18 as a ULong.
      {"free", 0xC0000000, 0x18, 37, {0x00, 0x03, 0x00, 0x00, 0x00}, 0xC0000000, 0x18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    At(0).SetFlagsAndClass(c.flags);
    At(0).SetData(c.data);
    CompressedBackupBlockBitStream writer(kStream, kStreamEnd);
    WriteLocatorAndBlockToBitStream(writer, At(0), kClassBits);
    EXPECT_EQ(writer.BitsWritten(), c.bits);
    // Whole bytes are compared, so the unused high bits of the last byte must be 0 as well.
    EXPECT_EQ(StreamBytes(uint32_t(c.stream.size())), c.stream);
    CompressedBackupBlockBitStream reader(kStream, kStreamEnd);
    ASSERT_TRUE(ReadLocatorAndBlockFromBitStream(reader, At(1), kClassBits, world.heap));
    EXPECT_EQ(At(1).FlagsAndClass(), c.readFlags);
    EXPECT_EQ(At(1).Data(), c.readData);
    EXPECT_EQ(reader.BitsWritten(), c.bits);
  }
}

TEST_F(BackupLocatorRecordsTest, LocatorsWithoutBlocksComeBackAsTheyWere) {
  struct Case {
    const char* name;
    uint32_t flags, data;
  };
  const Case cases[] = {
      {"reserved, committed", 0xE0000000, 2},
      {"early deleted, pristine, marked and archived", 0xF8A00000, 3},
      {"indirect, committed", 0xE1000000, 0x00123454},
      {"ROM object, pristine, marks 5", 0x7BA00000 | 0x123, 0x00345678},
      {"ROM object, no generation", 0x43000000 | 0x7FF, 0x00ABCDE0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    At(0).SetFlagsAndClass(c.flags);
    At(0).SetData(c.data);
    CompressedBackupBlockBitStream writer(kStream, kStreamEnd);
    // Two leading bits move the record off the byte boundary, so fields straddle bytes.
    writer.WriteBits(3, 2);
    WriteLocatorAndBlockToBitStream(writer, At(0), kClassBits);
    // A marker right behind the record: if the reader took one bit too many or too few, this word
    // would come back shifted.
    writer.WriteULong(0xA5A5A5A5);
    CompressedBackupBlockBitStream reader(kStream, kStreamEnd);
    reader.ReadBits(2);
    ASSERT_TRUE(ReadLocatorAndBlockFromBitStream(reader, At(1), kClassBits, world.heap));
    EXPECT_EQ(At(1).FlagsAndClass(), c.flags);
    EXPECT_EQ(At(1).Data(), c.data);
    EXPECT_EQ(reader.ReadULong(), 0xA5A5A5A5u);
  }
}

TEST_F(BackupLocatorRecordsTest, AnObjectComesBackWithItsBlockFlagsAndBytes) {
  RAMReference cluster = world.NewCluster();
  struct Case {
    const char* name;
    uint32_t length;
    uint32_t flags;
    uint32_t generation;
  };
  const Case cases[] = {
      {"small, committed, named", 40, BlockHeaderBits::hasReferencesMask | BlockHeaderBits::namedMask, 2},
      {"large, pristine", 3000, BlockHeaderBits::extraIsListMask, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RAMReference object = world.heap.NewRelocatableBlock(c.length, c.flags, cluster, ClassNumber(1300));
    ASSERT_FALSE(object.IsNil());
    Locator locator = Locator::Of(object);
    // Replaces the top four bits: the generation goes into bits 28 and 29, and the two bits above
    // it become 0. Generation 2 gives a top digit of 2, generation 3 a top digit of 3 plus the
    // marks in 0x00600000.
    locator.SetFlagsAndClass((locator.FlagsAndClass() & 0x0FFFFFFF) | c.generation << 28 |
                             (c.generation == 3 ? 0x00600000u : 0u));
    // The source block is read through this raw address until the end of the pass, so it must not
    // move in between.
    Address data = locator.BlockPointer();
    for (uint32_t k = 0; k < c.length; ++k) Board::Store8(data + k, uint8_t(k % 3 == 0 ? 0 : k * 7));
    CompressedBackupBlockBitStream writer(kStream, kStreamEnd);
    WriteLocatorAndBlockToBitStream(writer, locator, kClassBits);
    Locator restored = world.heap.AllocateLocator(ClassNumber(1300), cluster);
    ASSERT_FALSE(restored.GetAddress().IsNil());
    CompressedBackupBlockBitStream reader(kStream, kStreamEnd);
    ASSERT_TRUE(ReadLocatorAndBlockFromBitStream(reader, restored, kClassBits, world.heap));
    EXPECT_EQ(reader.BitsWritten(), writer.BitsWritten());
    EXPECT_EQ(restored.FlagsAndClass(), locator.FlagsAndClass());
    MovableBlock before = MovableBlock::FromData(data);
    MovableBlock after = MovableBlock::FromData(restored.BlockPointer());
    EXPECT_EQ(after.PhysicalLength(), before.PhysicalLength());
    // Compared under the caller mask because bits outside it, such as PreviousFree, depend on
    // where the block lies.
    EXPECT_EQ(after.Header().Flags() & BlockHeaderBits::callerFlagsMask, before.Header().Flags() & BlockHeaderBits::callerFlagsMask);
    // The handle must name the new locator, not the one that was written.
    EXPECT_EQ(after.Header().Handle(), restored.Reference());
    for (uint32_t k = 0; k < c.length; ++k) ASSERT_EQ(Board::Load8(restored.BlockPointer() + k), Board::Load8(data + k)) << k;
  }
}

}  // namespace
