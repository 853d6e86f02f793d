/*
 * Checks the parts of a backup stream that surround the locator records, and the analysis that
 * estimates the stream's size beforehand. The header, the free page entries and the trailer are
 * written into simulated memory and compared with hand-computed bits, positions or bytes; the
 * header and page entries are also read back through a second stream object. Page entries depend
 * on calls made in page order with one parameter block shared by the whole run. The estimate tests
 * feed single locators to the analysis, then a whole heap, and compare its counters.
 */
#include "Underpinnings/MemoryManager/BackupStreamRecords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ObjectWorldFixture/LocatorWorld.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BackupAnalysis.h"
#include "Underpinnings/MemoryManager/LocatorPageSupply.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"

namespace {

constexpr Address kStream = Board::kMainRAM.base + 0x100000;
constexpr Address kStreamEnd = kStream + 0x10000;

class BackupStreamRecordsTest : public ::testing::Test {
 protected:
  LocatorWorld world;
};

TEST(SignificantClassBitsTest, TheWidthOfTheLargestClassNumberIsAtLeastEight) {
  struct Case {
    uint32_t largest, bits;
  };
  // The width is the position of the highest set bit, but not less than 8: 255 still fits 8 bits,
  // 256 takes 9, and 1128, between 1024 and 2047, takes 11.
  const Case cases[] = {{0, 8}, {1, 8}, {255, 8}, {256, 9}, {1023, 10}, {1128, 11}, {0xFFFFF, 20}};
  for (const Case& c : cases) EXPECT_EQ(SignificantClassBits(c.largest), c.bits) << c.largest;
}

TEST_F(BackupStreamRecordsTest, TheHeaderStartsWithHeapEndAndFreeSpaceLeastSignificantByteFirst) {
  BackupStreamHeader header = BackupStreamHeaderOf(world.heap, 0x00012345, 11);
  CompressedBackupBlockBitStream writer(kStream, kStreamEnd);
  WriteBackupStreamHeader(writer, world.heap, header);
  uint32_t end = header.heapEnd.Value();
  // Stream words are stored with the low byte first, so the free space 0x00012345 appears as 45 23
  // 01 00.
  const uint8_t expected[8] = {uint8_t(end), uint8_t(end >> 8), uint8_t(end >> 16), uint8_t(end >> 24),
                               0x45, 0x23, 0x01, 0x00};
  for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(Board::Load8(kStream + k), expected[k]) << k;
  // N's five bits follow at byte 8: 11 = 01011.
  EXPECT_EQ(Board::Load8(kStream + 8) & 0x1F, 11);

  CompressedBackupBlockBitStream reader(kStream, kStreamEnd);
  // Reads just the fixed fields and stops before the locator records, which is why the reader ends
  // at 261 bits while the writer has gone further.
  BackupStreamHeader read = ReadBackupStreamHeaderFields(reader);
  EXPECT_EQ(read.heapEnd, header.heapEnd);
  EXPECT_EQ(read.freeSpace, 0x00012345u);
  EXPECT_EQ(read.classBits, 11u);
  EXPECT_EQ(read.firstBlock, world.heap.FirstBlock());
  EXPECT_EQ(read.locatorArrayLength, world.heap.LocatorArrayLength());
  EXPECT_EQ(read.clusterList, world.heap.ClusterList());
  EXPECT_EQ(read.pageDirectory, header.pageDirectory);
  EXPECT_EQ(read.freePageRoot, header.freePageRoot);
  EXPECT_EQ(read.freePageCount, header.freePageCount);
  // 8 ULongs and N: 261 bits, then the two locator records.
  EXPECT_EQ(reader.BitsWritten(), 261u);
  EXPECT_GT(writer.BitsWritten(), 261u);
}

// Free runs of 1 and 5 pages: one entry each, 130 bits, the red and side
// bits then the four ULongs.
TEST_F(BackupStreamRecordsTest, EachFreeRunOfPagesWritesOneEntry) {
  for (uint32_t run : {1u, 5u}) {
    SCOPED_TRACE(run);
    // Built inside the loop, so each run length works on its own world rather than on the
    // fixture's.
    LocatorWorld local;
    LocatorPageSupply supply(local.heap.LocatorPageDirectoryAddress());
    RAMReference before = local.NewCluster();
    int32_t first = supply.AcquireConsecutivePages(run);
    ASSERT_NE(first, nullPageIndex);
    supply.AcquireConsecutivePages(1);  // a used page after the run ends it
    supply.ReleaseConsecutivePages(first, run);
    (void)before;
    LocatorPage page = supply.LocatorFromPageIndex(first);
    // Sets the red flag by hand so that the first bit of the entry has a known value of 1.
    page.SetFreeFlags(LocatorPage::redMask);
    CompressedBackupBlockBitStream writer(kStream, kStreamEnd);
    BackupPageWalkParams params{.stream = &writer, .heap = local.heap};
    // The function is called for each page of the run, in order and with the same params. For 5
    // pages the total is still 130 bits, so four of the calls must add nothing.
    for (uint32_t k = 0; k < run; ++k)
      ASSERT_TRUE(WriteEmptyLocatorPageToBitStream(supply.LocatorFromPageIndex(first + int32_t(k)),
                                                   first + int32_t(k), &params));
    EXPECT_EQ(writer.BitsWritten(), 130u);
    // Red 1, side 0, then the parent's address from bit 2.
    EXPECT_EQ(Board::Load8(kStream) & 3, 1);
    uint32_t parent = page.NodeParent().GetAddress().Value();
    // Two bits are already used, so the first byte has room for the parent's low six bits. A
    // parent ending in 0x2C gives 0x2C << 2 = 0xB0, and shifting back yields 0x2C.
    EXPECT_EQ(Board::Load8(kStream) >> 2, (parent << 2 & 0xFF) >> 2);

    // Read back into cleared pages: the node words and both counts return.
    Address parentWas = page.NodeParent().GetAddress();
    Address leftWas = page.Child(leftSide).GetAddress();
    for (uint32_t k = 0; k < run; ++k)
      for (uint32_t word = 0; word < kLocatorPageSize; word += 4)
        Board::Store32(supply.LocatorFromPageIndex(first + int32_t(k)).GetAddress() + word, 0);
    CompressedBackupBlockBitStream reader(kStream, kStreamEnd);
    BackupPageWalkParams readParams{.stream = &reader, .heap = local.heap};
    for (uint32_t k = 0; k < run; ++k)
      ASSERT_TRUE(ReadEmptyLocatorPageFromBitStream(supply.LocatorFromPageIndex(first + int32_t(k)),
                                                    first + int32_t(k), &readParams));
    EXPECT_EQ(reader.BitsWritten(), 130u);
    // page is a view of simulated memory, so it now shows what the reader stored there.
    EXPECT_TRUE(page.getRed());
    EXPECT_EQ(page.NodeParent().GetAddress(), parentWas);
    EXPECT_EQ(page.Child(leftSide).GetAddress(), leftWas);
    EXPECT_EQ(page.NumPages(), run);
    // The run length is kept in the last page as well as the first; for a run of 1 both are the
    // same page.
    EXPECT_EQ(supply.LocatorFromPageIndex(first + int32_t(run) - 1).NumPages(), run);
    EXPECT_TRUE(LocatorPage::IsFreeLocator(supply.LocatorFromPageIndex(first + int32_t(run) - 1).LocatorAt(31)));
  }
}

TEST_F(BackupStreamRecordsTest, AFreeRunReachingPastTheArrayIsRefused) {
  LocatorPageSupply supply(world.heap.LocatorPageDirectoryAddress());
  CompressedBackupBlockBitStream writer(kStream, kStreamEnd);
  writer.WriteBits(0, 2);
  for (int k = 0; k < 3; ++k) writer.WriteULong(0);
  // The fourth word is the run length. Starting at page 0, a run of NumLocatorPages() + 1 reaches
  // one page past the array, so the read must return false and set failed.
  writer.WriteULong(supply.NumLocatorPages() + 1);
  CompressedBackupBlockBitStream reader(kStream, kStreamEnd);
  BackupPageWalkParams params{.stream = &reader, .heap = world.heap};
  EXPECT_FALSE(ReadEmptyLocatorPageFromBitStream(supply.LocatorFromPageIndex(0), 0, &params));
  EXPECT_TRUE(params.failed);
}

// The trailer pads to the byte, then to remainder 1 of four, then a ULong 0.
TEST_F(BackupStreamRecordsTest, TheTrailerEndsOneBytePastAWordBoundary) {
  for (uint32_t startBits : {0u, 3u, 8u, 13u, 16u, 24u, 31u}) {
    SCOPED_TRACE(startBits);
    // Filled with 0xFF so that the zeros checked below can only come from the trailer. The longest
    // case ends at byte 9, within these 16.
    for (uint32_t k = 0; k < 16; ++k) Board::Store8(kStream + k, 0xFF);
    CompressedBackupBlockBitStream writer(kStream, kStreamEnd);
    for (uint32_t k = 0; k < startBits; ++k) writer.WriteBits(1, 1);
    WriteBackupStreamTrailer(writer);
    EXPECT_EQ(writer.Position().bitPos, 0);
    EXPECT_EQ(writer.Position().byteOffset % 4, 1u);
    // First whole byte after the leading bits. For 13 bits this is 2; padding runs to byte 5 and
    // the zero word ends at 9. For 8 bits it is 1, already remainder 1, so the word ends at 5.
    uint32_t padStart = (startBits + 7) / 8;
    EXPECT_EQ(writer.Position().byteOffset - padStart >= 4, true);
    for (uint32_t k = padStart; k < writer.Position().byteOffset; ++k) EXPECT_EQ(Board::Load8(kStream + k), 0) << k;
  }
}

TEST_F(BackupStreamRecordsTest, TheEstimateCountsEachLocatorByItsKindAndGeneration) {
  RAMReference cluster = world.NewCluster();
  struct Case {
    const char* name;
    uint32_t flags, data;
    uint32_t bits;
  };
  // The estimate has its own accounting and isn't the record length: the free locator counts 35
  // here, while its record takes 37 bits. Being pristine adds 4 bits, as in 5 to 9, 37 to 41 and
  // 48 to 52. The uncommitted ROM object costs the same 5 bits as a deleted locator.
  const Case cases[] = {
      {"free", 0xC0000000, 0x18, 35},
      {"deleted", 0xD0000000, 1, 5},
      {"deleted, pristine", 0xF0000000, 1, 9},
      {"indirect", 0xE1000000, 0x1234, 37},
      {"indirect, pristine", 0xF1000000, 0x1234, 41},
      {"ROM object", 0x63000000 | 0x123, 0x345678, 48},
      {"ROM object, pristine", 0x73000000 | 0x123, 0x345678, 52},
      {"uncommitted ROM object", 0x53000000 | 0x123, 0x345678, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Locator locator = world.heap.AllocateLocator(ClassNumber(1300), cluster);
    locator.SetFlagsAndClass(c.flags);
    locator.SetData(c.data);
    // A new analysis for each case, since the counters add up over calls.
    BackupAnalysis analysis;
    AnalyzeLocatorForBackup(world.heap, locator, &analysis);
    EXPECT_EQ(analysis.backupSizeForLocators, c.bits);
    EXPECT_EQ(analysis.nrOfLocators, 1u);
  }
}

TEST_F(BackupStreamRecordsTest, TheEstimateCountsBlocksAndLeavesTransientObjectsOut) {
  RAMReference cluster = world.NewCluster();
  RAMReference small = world.heap.NewRelocatableBlock(100, 0, cluster, ClassNumber(1300));
  RAMReference large = world.heap.NewRelocatableBlock(3000, 0, cluster, ClassNumber(1300));
  // An uncommitted RAM object is written to the stream as a deleted locator, without its block, so
  // both objects are committed before they are counted.
  Locator::Of(small).SetCommitted();
  Locator::Of(large).SetCommitted();
  BackupAnalysis analysis;
  AnalyzeLocatorForBackup(world.heap, Locator::Of(small), &analysis);
  AnalyzeLocatorForBackup(world.heap, Locator::Of(large), &analysis);
  EXPECT_EQ(analysis.backupSizeForLocators, 17u * 2);
  // 25 bits of overhead for the small block and 46 for the large one, plus 8 bits per logical
  // byte: 825 + 24046 = 24871.
  EXPECT_EQ(analysis.backupSizeForBlocks, 25u + 8 * 100 + 46 + 8 * 3000);
  EXPECT_EQ(analysis.sizeOfLargestRelocatableBlock, 3000u);
  EXPECT_EQ(analysis.largestObject, large);

  RAMReference transient = world.NewCluster();
  // transientCluster is shared beyond this test, so it is put back right after the analysis. An
  // ASSERT in between could return early and leave it pointing at this test's cluster.
  RAMReference saved = transientCluster;
  transientCluster = transient;
  RAMReference object = world.heap.NewRelocatableBlock(200, 0, transient, ClassNumber(1300));
  BackupAnalysis transientAnalysis;
  AnalyzeLocatorForBackup(world.heap, Locator::Of(object), &transientAnalysis);
  transientCluster = saved;
  EXPECT_EQ(transientAnalysis.backupSizeForLocators, 0u);
  EXPECT_EQ(transientAnalysis.backupSizeForBlocks, 0u);
  // The space is counted as physical length: 200 bytes and an 8-byte header make 208.
  EXPECT_EQ(transientAnalysis.spaceOfTransientObjects, MovablePhysicalLength(200));

  // The whole heap: every locator of the used pages, and the nonrelocatable
  // blocks' space.
  Address native = world.heap.NewNonrelocatableBlock(500, 0, cluster, ClassNumber(1300));
  ASSERT_FALSE(native.IsNil());
  BackupAnalysis whole;
  AnalyzeHeapForBackup(world.heap, &whole);
  EXPECT_EQ(whole.nrOfLocators % kLocatorsPerPage, 0u);
  // A lower bound, as the heap may hold other nonrelocatable blocks. This one takes 500 + 8 bytes,
  // rounded up to 512.
  EXPECT_GE(whole.spaceOfNonrelocatableBlocks, NonrelocatablePhysicalLength(500));
  EXPECT_EQ(whole.sizeOfLargestRelocatableBlock, 3000u);
}

}  // namespace
