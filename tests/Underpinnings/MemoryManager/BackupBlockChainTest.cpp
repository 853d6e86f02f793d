/*
 * Checks the ring of blocks that holds a backup stream, and the bit stream that reads and writes
 * through it, on a small simulated heap. Each test starts from a ring of one block; a writer adds
 * blocks as it fills them, and a reader follows the links from the root. The tests then cut, roll
 * back, unchain or copy what was written, and compare the stored bytes and link words with what
 * the chain reports.
 */
#include "Underpinnings/MemoryManager/BackupBlockChain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ObjectWorldFixture/LocatorWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/CompressedBackupBlockBitStream.h"
#include "Underpinnings/MemoryManager/PowerFailSafeBackupStream.h"

namespace {

// A first block of the ring, as the backup's first step makes it.
constexpr uint32_t kFirstBlockLength = 0x1000;

class BackupBlockChainTest : public ::testing::Test {
 protected:
  BackupBlockChainTest() {
    // The chain comes from gBackupStream(), so its state can outlast a test and is cleared before
    // anything is entered. The root must be allocated before InitChain links it to itself.
    ClearBackupStream();
    cluster = world.NewCluster();
    chain.SetBackupCluster(cluster);
    root = world.heap.NewRelocatableBlock(kFirstBlockLength, 0, cluster, ClassNumber(kBackupBlockClassNumber));
    chain.InitChain(root);
  }

  // Follows the forward links from the root and needs a root that is not nil. The limit of 100
  // ends the walk if the links never lead back to the root.
  std::vector<RAMReference> Ring() const {
    std::vector<RAMReference> blocks;
    RAMReference block = chain.Root();
    do {
      blocks.push_back(block);
      block = BackupBlock(block).StreamNext();
    } while (block != chain.Root() && blocks.size() < 100);
    return blocks;
  }

  LocatorWorld world{0x80000, 0x10000};
  BackupBlockChain chain = gBackupStream();
  RAMReference cluster;
  RAMReference root;
};

TEST_F(BackupBlockChainTest, ABlockKeepsItsStreamBytesAfterTheLinksAndFourBytesShortOfItsEnd) {
  BackupBlock block(root);
  uint32_t physical = MovableBlock::FromData(block.DataPointer()).PhysicalLength();
  EXPECT_EQ(block.DataSize(), physical - 32);
  EXPECT_EQ(block.DataSize() % 8, 0u);
  EXPECT_EQ(block.BackupData(), block.DataPointer() + 12);
  // A one-block ring links the block to itself, and the links are the
  // words at +4 and +8 of the data area.
  EXPECT_EQ(Board::Load32(block.DataPointer() + 4), root.Value());
  EXPECT_EQ(Board::Load32(block.DataPointer() + 8), root.Value());
  EXPECT_EQ(chain.DataSize(), block.DataSize());
}

TEST_F(BackupBlockChainTest, AWriteAcrossTheBlocksGrowsTheRingAndReadsBackAcrossThem) {
  CompressedBackupBlockBitStream writer(chain, world.heap);
  // Odd widths, so that values straddle the block ends at every bit.
  constexpr uint32_t kCount = 3000;
  // The products wrap at 32 bits and repeat exactly in the reader below. The 57000 bits are 7125
  // bytes, more than the first block of 0x1000 can hold, so the ring has to grow.
  for (uint32_t k = 0; k < kCount; ++k) writer.WriteBits(k * 2654435761u & 0x7FFFF, 19);
  ASSERT_FALSE(writer.Overrun());
  std::vector<RAMReference> ring = Ring();
  // The second block is the largest free block: the rest of the heap.
  ASSERT_EQ(ring.size(), 2u);
  uint32_t sum = 0;
  for (RAMReference block : ring) {
    sum += BackupBlock(block).DataSize();
    EXPECT_EQ(Locator::Of(block).FlagsAndClass() & 0xFFFFF, kBackupBlockClassNumber);
    EXPECT_EQ(Locator::Of(block).Generation(), Locator::kGenerationNone);
  }
  EXPECT_EQ(chain.DataSize(), sum);
  EXPECT_EQ(chain.Current(), ring.back());
  EXPECT_EQ(writer.BitsWritten(), uint64_t(kCount) * 19);

  // Membership: the root up to the current block, none after it.
  EXPECT_EQ(chain.IsMember(ring.front()), BackupBlockChain::kUpToCurrent);
  EXPECT_EQ(chain.IsMember(ring.back()), BackupBlockChain::kUpToCurrent);
  EXPECT_EQ(chain.IsMember(cluster), BackupBlockChain::kNotInRing);
  // With the root made current again, the second block is still in the ring but now lies after the
  // current one.
  chain.SetCurrent(ring.front());
  EXPECT_EQ(chain.IsMember(ring[1]), BackupBlockChain::kAfterCurrent);

  CompressedBackupBlockBitStream reader(chain, world.heap);
  for (uint32_t k = 0; k < kCount; ++k) ASSERT_EQ(reader.ReadBits(19), k * 2654435761u & 0x7FFFF) << k;
  EXPECT_FALSE(reader.Overrun());
}

TEST_F(BackupBlockChainTest, ReadingPastTheLastBlockIsAnOverrunNotAWrapToTheRoot) {
  CompressedBackupBlockBitStream reader(chain, world.heap);
  // Uses up the block to its last byte, which is not yet an overrun. In a ring of one block the
  // next link is the root itself, so following it blindly would read the first byte again.
  for (uint32_t k = 0; k < BackupBlock(root).DataSize(); ++k) reader.ReadBits(8);
  EXPECT_FALSE(reader.Overrun());
  EXPECT_EQ(reader.ReadBits(8), 0u);
  EXPECT_TRUE(reader.Overrun());
}

TEST_F(BackupBlockChainTest, ARollbackDestroysTheBlocksTakenSinceAndGivesTheirSpaceBack) {
  CompressedBackupBlockBitStream writer(chain, world.heap);
  writer.WriteBits(0x5, 3);
  // Saved in the middle of a byte, after 3 bits, so the rollback has to bring back the bit
  // position as well as the block.
  BitStreamPosition saved = writer.SaveCurrentPosition();
  uint32_t freeBefore = world.heap.FreeSpace();
  for (uint32_t k = 0; k < 3 * kFirstBlockLength; ++k) writer.WriteBits(0xA5, 8);
  ASSERT_GT(Ring().size(), 1u);
  writer.RollbackToPosition(saved);
  EXPECT_EQ(Ring(), std::vector<RAMReference>{root});
  EXPECT_EQ(chain.Current(), root);
  EXPECT_EQ(writer.BitsWritten(), 3u);
  // The destroyed blocks' space is free again (their locators stay taken).
  EXPECT_EQ(world.heap.FreeSpace(), freeBefore);
}

TEST_F(BackupBlockChainTest, WithoutLeaveToAllocateAWritePastTheBlockIsAnOverrun) {
  CompressedBackupBlockBitStream writer(chain, world.heap);
  writer.SetAllowedToAllocateBackupBlock(false);
  // The <= writes one byte more than the block holds.
  for (uint32_t k = 0; k <= BackupBlock(root).DataSize(); ++k) writer.WriteBits(1, 8);
  EXPECT_TRUE(writer.Overrun());
  EXPECT_EQ(Ring().size(), 1u);
}

// The finishing of a stream: padding to a word, then the current block cut
// to just after the bytes used, keeping them.
TEST_F(BackupBlockChainTest, PaddingAndCuttingTheCurrentBlockKeepTheBytesWritten) {
  CompressedBackupBlockBitStream writer(chain, world.heap);
  for (uint32_t k = 0; k < 101; ++k) writer.WriteBits(k + 1, 8);
  writer.WriteBits(1, 3);
  writer.FillPadding(4);
  EXPECT_EQ(writer.Position().bitPos, 0);
  EXPECT_EQ(writer.Position().byteOffset, 104u);
  Address data = BackupBlock(root).BackupData();
  // The 3-bit value 1 gives the byte 1, so bits fill a byte from its low end. The 101 bytes and 3
  // bits are padded up to 104, the next multiple of 4.
  EXPECT_EQ(Board::Load8(data + 101), 1);
  EXPECT_EQ(Board::Load8(data + 102), 0);
  EXPECT_EQ(Board::Load8(data + 103), 0);
  writer.AdjustActualLength();
  BackupBlock block(root);
  EXPECT_GE(block.DataSize(), 104u);
  EXPECT_LT(block.DataSize(), 104u + 16);
  for (uint32_t k = 0; k < 101; ++k) ASSERT_EQ(Board::Load8(block.BackupData() + k), k + 1) << k;
  EXPECT_EQ(block.StreamNext(), root);
}

TEST_F(BackupBlockChainTest, UnchainingTheRootMakesItsSuccessorTheRootAndTheLastLeavesNoRing) {
  CompressedBackupBlockBitStream writer(chain, world.heap);
  for (uint32_t k = 0; k < 2 * kFirstBlockLength; ++k) writer.WriteBits(7, 8);
  std::vector<RAMReference> ring = Ring();
  ASSERT_GE(ring.size(), 2u);
  chain.UnchainBackupBlock(ring[0]);
  EXPECT_EQ(chain.Root(), ring[1]);
  EXPECT_EQ(BackupBlock(ring.back()).StreamNext(), ring[1]);
  EXPECT_EQ(BackupBlock(ring[1]).StreamPrevious(), ring.back());
  // The ring was read before any unchaining, so its references can still be walked. Each block is
  // the root when its turn comes, and removing the last one leaves both root and current nil.
  for (size_t k = 1; k < ring.size(); ++k) chain.UnchainBackupBlock(ring[k]);
  EXPECT_TRUE(chain.Root().IsNil());
  EXPECT_TRUE(chain.Current().IsNil());
}

TEST_F(BackupBlockChainTest, TheFinalBlockHoldsTheCopiedStreamAboveTheHeapLockedWithItsChecksum) {
  CompressedBackupBlockBitStream writer(chain, world.heap);
  for (uint32_t k = 0; k < kFirstBlockLength + 100; ++k) writer.WriteBits(k & 0xFF, 8);
  uint32_t size = chain.DataSize();
  // The size counts all the room in the blocks, not just the 4196 bytes written, so the pattern is
  // checked over the written part only.
  std::vector<uint8_t> bytes(size);
  chain.CopyBackupToBuffer(bytes.data());
  for (uint32_t k = 0; k < kFirstBlockLength + 100; ++k) ASSERT_EQ(bytes[k], k & 0xFF) << k;

  Address heapEnd = world.heap.HeapEnd();
  // Not above the end of the space given.
  EXPECT_FALSE(chain.CopyBufferToBackup(world.heap, bytes.data(), size, heapEnd + size));
  // The block needs room beyond the stream's own bytes: a limit of heapEnd + size is refused, and
  // 32 bytes more is enough.
  ASSERT_TRUE(chain.CopyBufferToBackup(world.heap, bytes.data(), size, heapEnd + size + 32));
  Address final = chain.FinalBackupDataBlockHeader();
  EXPECT_EQ(final, heapEnd);
  EXPECT_EQ(Board::Load32(final) >> 29, uint32_t(kLargeBlockKind));
  EXPECT_NE(Board::Load32(final + 8) & BlockHeaderBits::lockedMask, 0u);
  EXPECT_EQ(chain.DataSize(), size);
  std::vector<uint8_t> again(size);
  chain.CopyBackupToBuffer(again.data());
  EXPECT_EQ(again, bytes);

  // The checksum over the root block's stream bytes.
  BackupBlock block(root);
  block.ComputeBackupChecksum();
  EXPECT_TRUE(block.CheckBackupChecksum());
  // Flips one bit of one stream byte, which the checksum must notice.
  Board::Store8(block.BackupData() + 17, Board::Load8(block.BackupData() + 17) ^ 0x10);
  EXPECT_FALSE(block.CheckBackupChecksum());
}

}  // namespace
