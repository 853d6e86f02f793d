/*
 * Writes a simulated heap to a compressed backup stream, reads it back at the same addresses, and
 * checks that the result matches. One fixture builds a varied heap, and two helpers reduce a heap
 * to a comparable list of locator images and compare two such lists. The round-trip test captures
 * its expectations first, then overwrites the heap and its record, so that whatever it finds
 * afterwards must come from the stream. The other tests cover an uncommitted object, which returns
 * only as a deleted locator, and streams with one flipped bit, for which the reader must return a
 * nil heap.
 */
#include "Underpinnings/MemoryManager/HeapBackupStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "ObjectWorldFixture/LocatorWorld.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/LocatorPageSupply.h"

namespace {

// The stream takes 256 KB starting 1 MB into main RAM. It must stay clear of the heap and its
// record, because the round-trip test overwrites both before it reads the stream.
constexpr Address kStream = Board::kMainRAM.base + 0x100000;
constexpr Address kStreamEnd = kStream + 0x40000;

// What a restore must give back of one locator: its words (a RAM object's
// data word is wherever the block lands), and a RAM object's class, kept
// header flags and bytes.
struct LocatorImage {
  uint32_t flags = 0;
  uint32_t data = 0;
  uint32_t headerFlags = 0;
  std::vector<uint8_t> bytes;
};

// Header flags outside this mask are dropped from the image, so a difference in them does not fail
// the comparison.
constexpr uint32_t kKeptHeaderFlags = BlockHeaderBits::hasReferencesMask | BlockHeaderBits::namedMask |
                                      BlockHeaderBits::trackedMask | BlockHeaderBits::extraIsListMask |
                                      BlockHeaderBits::prohibitWritesMask;

// Walks the pages in directory order and the slots in order within each page, so equal positions
// in two images mean the same locator only if both heaps have the same pages in use.
std::vector<LocatorImage> ImageOf(RAMHeap heap) {
  LocatorPageSupply supply(heap.LocatorPageDirectoryAddress());
  std::vector<LocatorImage> image;
  for (uint32_t index = 0; index < supply.NumLocatorPages(); ++index) {
    // A page that no cluster owns adds no entries, so its leftover contents are never compared.
    if (supply.PageDirectoryEntryFromIndex(int32_t(index)).Cluster().IsNil()) continue;
    LocatorPage page = supply.LocatorFromPageIndex(int32_t(index));
    for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot) {
      Locator locator = page.LocatorAt(slot);
      LocatorImage one;
      one.flags = locator.FlagsAndClass();
      one.data = locator.Data();
      // Locators of other kinds keep their raw data word in the image, which is how the indirect
      // and ROM objects get checked.
      if (locator.Kind() == Locator::kFastDispatchedRAM) {
        MovableBlock block = MovableBlock::FromData(locator.BlockPointer());
        // The block may land at another address after a restore, so the pointer is blanked and the
        // contents are compared instead.
        one.data = 0;
        one.headerFlags = block.Header().Flags() & kKeptHeaderFlags;
        for (uint32_t k = 0; k < block.LogicalLength(); ++k) one.bytes.push_back(Board::Load8(locator.BlockPointer() + k));
      }
      image.push_back(one);
    }
  }
  return image;
}

void ExpectSameImage(const std::vector<LocatorImage>& before, const std::vector<LocatorImage>& after) {
  // Stops this helper before the loop could index past the shorter list; the calling test still
  // carries on.
  ASSERT_EQ(before.size(), after.size());
  for (size_t k = 0; k < before.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(after[k].flags, before[k].flags);
    EXPECT_EQ(after[k].data, before[k].data);
    EXPECT_EQ(after[k].headerFlags, before[k].headerFlags);
    EXPECT_EQ(after[k].bytes, before[k].bytes);
  }
}

class HeapBackupStreamTest : public ::testing::Test {
 protected:
  // Objects of many lengths (small and large blocks, zero runs, repeated
  // patterns, random bytes), generations, an indirect and a ROM object, and
  // destroyed objects and a released cluster page leaving free locators and
  // a free page.
  void FillHeap() {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(69);
    RAMReference a = world.NewCluster();
    RAMReference b = world.NewCluster();
    RAMReference gone = world.NewCluster();
    for (uint32_t k = 0; k < 70; ++k) {
      // Lengths run from 1 to 3000 and jump about: k = 30 gives 2911, while k = 31 gives 3007 %
      // 3000 + 1 = 8.
      uint32_t length = (k * 97) % 3000 + 1;
      RAMReference object = world.heap.NewRelocatableBlock(length, k % 3 == 0 ? BlockHeaderBits::hasReferencesMask : 0,
                                                           k % 2 ? a : b, ClassNumber(1300 + k % 5));
      ASSERT_FALSE(object.IsNil());
      Address data = Locator::Of(object).BlockPointer();
      for (uint32_t i = 0; i < length; ++i) {
        // By k % 4, a block is all zeros, repeats 1, 2, 3, 4, or (for remainders 2 and 3) holds
        // random bytes.
        uint8_t byte = k % 4 == 0 ? 0 : k % 4 == 1 ? uint8_t(i % 4 + 1) : uint8_t(random());
        Board::Store8(data + i, byte);
      }
      if (k % 3 == 1) Locator::Of(object).SetCommitted();
      // Runs after the committed step, so where both conditions hold, as for k = 16, the pristine
      // call is the later one.
      if (k % 7 == 2) Locator::Of(object).SetPristine();
      // Destroys the objects for k = 9, 19, up to 69, seven in all, after they have been filled
      // and marked.
      if (k % 10 == 9) world.heap.DestroyRelocatableBlock(object);
    }
    Locator indirect = world.heap.AllocateLocator(ClassNumber(1300), a);
    // Flags and data are written straight into the locator, since this object has no block in the
    // heap.
    indirect.SetFlagsAndClass(0xE1000000);
    indirect.SetData(0x00123454);
    Locator rom = world.heap.AllocateLocator(ClassNumber(1300), b);
    rom.SetFlagsAndClass(0x63000000 | 0x123);
    rom.SetData(0x00345678);
    for (uint32_t k = 0; k < 40; ++k) world.heap.NewRelocatableBlock(16, 0, gone, ClassNumber(1301));
    world.heap.DeleteRawCluster(gone);
  }

  LocatorWorld world{0x80000, 0x10000};
};

TEST_F(HeapBackupStreamTest, ARestoredHeapHasEveryLocatorAndBlockAsBefore) {
  FillHeap();
  RAMHeap heap = world.heap;
  // These values are read now because the heap record they come from is zeroed before the restore.
  Address heapBegin = heap.LocatorArray();
  Address heapEnd = heap.HeapEnd();
  std::vector<LocatorImage> before = ImageOf(heap);
  LocatorPageSupply supply(heap.LocatorPageDirectoryAddress());
  uint32_t pages = supply.NumLocatorPages();
  std::vector<uint8_t> directory;
  for (uint32_t k = 0; k < pages * PageDirectoryEntry::size; ++k)
    directory.push_back(Board::Load8(supply.DirectoryBase() + k));
  RAMReference clusterList = heap.ClusterList();

  CompressedBackupBlockBitStream writer(kStream, kStreamEnd);
  ASSERT_TRUE(WriteHeapToBackupStream(writer, heap, heap.FreeSpace(), 11));
  // The heap is gone: every byte of it and its record.
  for (Address at = heapBegin; at < heapEnd; at = at + 4) Board::Store32(at, 0xDEADBEEF);
  // With the record cleared as well, the reader cannot lean on anything left in it; only its
  // address is still used.
  for (uint32_t k = 0; k < RAMHeap::size; k += 4) Board::Store32(heap.GetAddress() + k, 0);

  // A second stream object over the same range starts reading from the beginning, independent of
  // the writer's position.
  CompressedBackupBlockBitStream reader(kStream, kStreamEnd);
  RAMHeap restored = ReadHeapFromBackupStream(reader, heap.GetAddress(), heapBegin, heapEnd);
  // Must stop the test here, as the checks below read through the restored heap.
  ASSERT_FALSE(restored.IsNil());
  EXPECT_EQ(restored.LocatorArray(), heapBegin);
  EXPECT_EQ(restored.ClusterList(), clusterList);
  LocatorPageSupply restoredSupply(restored.LocatorPageDirectoryAddress());
  ASSERT_EQ(restoredSupply.NumLocatorPages(), pages);
  std::vector<uint8_t> restoredDirectory;
  for (uint32_t k = 0; k < pages * PageDirectoryEntry::size; ++k)
    restoredDirectory.push_back(Board::Load8(restoredSupply.DirectoryBase() + k));
  // The directory must match byte for byte, not merely in its number of pages.
  EXPECT_EQ(restoredDirectory, directory);
  ExpectSameImage(before, ImageOf(restored));
  // The page directory and cluster list blocks came from the header.
  EXPECT_EQ(Locator::Of(restoredSupply.PageDirectoryArray()).Kind(), Locator::kFastDispatchedRAM);
  // Uncommitted objects were left out: a restored heap of committed data
  // only is as full as the stream says.
  EXPECT_LE(restored.FreeSpace(), heapEnd - heapBegin);
  EXPECT_EQ(restored.CheckConsistency(2), 0u);
}

TEST_F(HeapBackupStreamTest, UncommittedObjectsComeBackAsDeletedLocators) {
  RAMReference cluster = world.NewCluster();
  RAMReference object = world.heap.NewRelocatableBlock(64, 0, cluster, ClassNumber(1300));
  Locator::Of(object).SetUncommitted();
  Address heapBegin = world.heap.LocatorArray();
  Address heapEnd = world.heap.HeapEnd();
  CompressedBackupBlockBitStream writer(kStream, kStreamEnd);
  ASSERT_TRUE(WriteHeapToBackupStream(writer, world.heap, world.heap.FreeSpace(), 11));
  CompressedBackupBlockBitStream reader(kStream, kStreamEnd);
  RAMHeap restored = ReadHeapFromBackupStream(reader, world.heap.GetAddress(), heapBegin, heapEnd);
  ASSERT_FALSE(restored.IsNil());
  // The old reference still names the same locator because the heap is restored in place. The heap
  // was not wiped here, so the change from an attached block to a deleted locator is the restore's
  // doing.
  Locator locator = Locator::Of(object);
  EXPECT_EQ(locator.Kind(), Locator::kUnattached);
  EXPECT_EQ(locator.Data(), uint32_t(Locator::kDeleted));
  EXPECT_EQ(locator.Generation(), Locator::kGenerationUncommitted);
}

TEST_F(HeapBackupStreamTest, AStreamThatDoesNotDescribeAHeapThatFitsIsRefused) {
  Address heapBegin = world.heap.LocatorArray();
  Address heapEnd = world.heap.HeapEnd();
  CompressedBackupBlockBitStream writer(kStream, kStreamEnd);
  ASSERT_TRUE(WriteHeapToBackupStream(writer, world.heap, world.heap.FreeSpace(), 11));
  struct Case {
    const char* name;
    uint32_t byte;  // the ULong's first byte: heap end 0, free 4, N at 8, first block from bit 69
    uint32_t bit;
  };
  // Flip bits of the first block (its top bits) and of N.
  const Case cases[] = {{"first block far away", 12, 4}, {"class bits", 8, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Flips a single bit, for example mask 0x10 for bit 4, leaving the rest of the stream as
    // written.
    Board::Store8(kStream + c.byte, Board::Load8(kStream + c.byte) ^ uint8_t(1u << c.bit));
    CompressedBackupBlockBitStream reader(kStream, kStreamEnd);
    // The record address differs from the live heap's, though the heap range is the same. A
    // non-fatal check is used so that the line below still runs after a failure.
    EXPECT_TRUE(ReadHeapFromBackupStream(reader, Board::kMainRAM.base + 0x200000, heapBegin, heapEnd).IsNil());
    // The same XOR again puts the byte back, so each case is tried with only its own bit changed.
    Board::Store8(kStream + c.byte, Board::Load8(kStream + c.byte) ^ uint8_t(1u << c.bit));
  }
}

}  // namespace
