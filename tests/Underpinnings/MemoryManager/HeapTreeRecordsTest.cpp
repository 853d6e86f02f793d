// The stored layout of the heap's index records, against bytes written out
// by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "ObjectWorldFixture/TestHeap.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/SecondaryFreeBlock.h"
#include "Underpinnings/MemoryManager/SmallSecondaryFreeBlock.h"
#include "Underpinnings/MemoryManager/Subheap.h"

namespace {

using Board::Load8;
using Board::Store8;

// The address is a copy that moves on by one for each byte, so the caller's address is unchanged.
// Writing single bytes keeps the byte order of the host out of the test.
void PutBytes(Address at, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) Store8(at, b), at += 1;
}

void ExpectBytes(Address at, std::initializer_list<uint8_t> bytes) {
  uint32_t offset = 0;
  for (uint8_t b : bytes) {
    EXPECT_EQ(Load8(at + offset), b) << "offset " << offset;
    ++offset;
  }
}

// Records are written at kBlocks as raw bytes and read through the views, or the other way round.
// A getter and a setter that share the same wrong offset therefore cannot hide each other's
// mistake.
class HeapTreeRecordsTest : public ::testing::Test {
 protected:
  HeapIndexMemory memory;
  Address at = HeapIndexMemory::kBlocks;
};

TEST_F(HeapTreeRecordsTest, ASubheapRecordReadFromHandWrittenBytes) {
  // Words are stored most significant byte first. The header 0x20000200 holds kind 1 in its top
  // three bits and 0x200 units of 8 bytes, which makes 4096. The flags byte 0xC8 is 0x80 for red,
  // 0x40 for the right side and 0x08 for LastBlockFree.
  PutBytes(at, {0x20, 0x00, 0x02, 0x00,    // kind 001, 0x200 units: 4096 bytes
                0x01, 0x02, 0x00, 0x00,    // previous
                0x01, 0x03, 0x00, 0x00,    // next
                0x01, 0x04, 0x00, 0x00,    // parent
                0x01, 0x05, 0x00, 0x00,    // child[left]
                0x01, 0x06, 0x00, 0x00,    // child[right]
                0xC8, 0x00, 0x00, 0x00,    // red, right side, LastBlockFree
                0x00, 0x00, 0x01, 0x40,    // availableSpace
                0x01, 0x01, 0x00, 0x28,    // firstSecondaryFreeBlockCache
                0x12, 0x34, 0x56, 0x78});  // reserve
  Subheap subheap(at);
  EXPECT_EQ(subheap.Kind(), kSubheapBlockKind);
  EXPECT_EQ(subheap.Length(), 4096u);
  EXPECT_EQ(subheap.End(), at + 4096);
  EXPECT_EQ(subheap.Previous().GetAddress(), Address(0x01020000));
  EXPECT_EQ(subheap.Next().GetAddress(), Address(0x01030000));
  EXPECT_EQ(subheap.NodeParent().GetAddress(), Address(0x01040000));
  EXPECT_EQ(subheap.Child(leftSide).GetAddress(), Address(0x01050000));
  EXPECT_EQ(subheap.Child(rightSide).GetAddress(), Address(0x01060000));
  EXPECT_TRUE(subheap.getRed());
  EXPECT_EQ(subheap.getSide(), rightSide);
  EXPECT_TRUE(subheap.LastBlockFree());
  EXPECT_EQ(subheap.AvailableSpace(), 0x140u);
  EXPECT_EQ(subheap.FirstSecondaryFreeBlockCache().GetAddress(), Address(0x01010028));
  EXPECT_EQ(subheap.Reserve(), 0x12345678u);
}

TEST_F(HeapTreeRecordsTest, SubheapSettersWriteTheirOwnBytes) {
  // The length 0x100 becomes 0x20 units, which is why the header word expected below ends in 0x20.
  // Every other word of the 40-byte record is set by its own setter, so a setter that writes to a
  // neighbour's place shows up in the comparison.
  Subheap subheap = HeapIndexMemory::MakeSubheap(at, 0x100);
  subheap.SetPrevious(Subheap(Address(0x01020008)));
  subheap.SetNext(Subheap(Address(0x01030008)));
  subheap.SetNodeParent(Subheap(Address(0x01040008)));
  subheap.SetChild(leftSide, Subheap(Address(0x01050008)));
  subheap.SetChild(rightSide, Subheap(Address(0x01060008)));
  subheap.SetLastBlockFree(true);
  subheap.setSide(rightSide);
  subheap.setRed(true);
  subheap.SetAvailableSpace(0x88);
  subheap.SetFirstSecondaryFreeBlockCache(FreeBlock(Address(0x01010030)));
  subheap.SetReserve(0xCAFE);
  ExpectBytes(at, {0x20, 0x00, 0x00, 0x20, 0x01, 0x02, 0x00, 0x08, 0x01, 0x03, 0x00, 0x08,
                   0x01, 0x04, 0x00, 0x08, 0x01, 0x05, 0x00, 0x08, 0x01, 0x06, 0x00, 0x08,
                   0xC8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x88, 0x01, 0x01, 0x00, 0x30,
                   0x00, 0x00, 0xCA, 0xFE});
  // Each flag bit is its own: clearing one leaves the others.
  subheap.setRed(false);
  // Taking red (0x80) from 0xC8 leaves 0x48; the left side then clears 0x40 and leaves 0x08.
  // Setting red again and clearing LastBlockFree ends at 0x80.
  ExpectBytes(at + 24, {0x48, 0x00, 0x00, 0x00});
  subheap.setSide(leftSide);
  ExpectBytes(at + 24, {0x08, 0x00, 0x00, 0x00});
  subheap.setRed(true);
  subheap.SetLastBlockFree(false);
  ExpectBytes(at + 24, {0x80, 0x00, 0x00, 0x00});
}

TEST_F(HeapTreeRecordsTest, TreeAndListFreeBlocksKeepTheirLinksAfterTheHeaderWord) {
  // A free block has kind 0, so its header is just the length: 0x40 units are 512 bytes. The links
  // start right after it at offset 4 and the flags lie at offset 16, not at 12 and 24 as in a
  // subheap.
  PutBytes(at, {0x00, 0x00, 0x00, 0x40,    // free, 512 bytes
                0x01, 0x04, 0x00, 0x00,    // parent
                0x01, 0x05, 0x00, 0x00,    // child[left]
                0x01, 0x06, 0x00, 0x00,    // child[right]
                0x40, 0x00, 0x00, 0x00});  // black, right side
  SecondaryFreeBlock node(at);
  EXPECT_EQ(node.Length(), 512u);
  EXPECT_EQ(node.NodeParent().GetAddress(), Address(0x01040000));
  EXPECT_EQ(node.Child(leftSide).GetAddress(), Address(0x01050000));
  EXPECT_EQ(node.Child(rightSide).GetAddress(), Address(0x01060000));
  EXPECT_FALSE(node.getRed());
  EXPECT_EQ(node.getSide(), rightSide);
  node.setRed(true);
  node.setSide(leftSide);
  ExpectBytes(at + 16, {0x80, 0x00, 0x00, 0x00});
  EXPECT_EQ(node->Child(leftSide), node.Child(leftSide));  // the view is its own node reference
  // A view made without an address tests false, which is how an absent node is recognised.
  EXPECT_FALSE(SecondaryFreeBlock());

  // The second block starts where the 512 bytes of the first one end, so the two records do not
  // overlap.
  Address small = at + 0x200;
  PutBytes(small, {0x00, 0x00, 0x00, 0x03,   // free, 24 bytes
                   0x01, 0x07, 0x00, 0x00,   // previous
                   0x01, 0x08, 0x00, 0x00}); // next
  SmallSecondaryFreeBlock listed(small);
  EXPECT_EQ(listed.Length(), 24u);
  EXPECT_EQ(listed.Previous().GetAddress(), Address(0x01070000));
  EXPECT_EQ(listed.Next().GetAddress(), Address(0x01080000));
  // An empty view is stored as address 0, so the end of the list is four zero bytes in the link.
  listed.SetPrevious(SmallSecondaryFreeBlock());
  listed.SetNext(SmallSecondaryFreeBlock(Address(0x01090010)));
  ExpectBytes(small + 4, {0, 0, 0, 0, 0x01, 0x09, 0x00, 0x10});
}

TEST_F(HeapTreeRecordsTest, TreeRecordsHoldTheRootThenTheNodeCount) {
  Address record = HeapIndexMemory::kSubheapTreeRecord;
  Subheap subheap = HeapIndexMemory::MakeSubheap(at, 0x100);
  // The fixture's tree is empty before this, so the inserted subheap becomes the root and the
  // count goes from 0 to 1.
  memory.subheaps.insertNode(subheap);
  const uint32_t root = at.Value();  // the root's address, most significant byte first
  ExpectBytes(record, {uint8_t(root >> 24), uint8_t(root >> 16), uint8_t(root >> 8), uint8_t(root), 0, 0, 0, 1});
  // These 16 bytes are the parent, both children and the flags word. All are zero for a lone root:
  // it has no relatives, and the insertion has left it black.
  ExpectBytes(at + 12, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // black root
  // A view built over a record takes it as it stands.
  EXPECT_EQ(SubheapTree(record).rootNode(), subheap);
  EXPECT_EQ(SubheapTree(record).nTreeNodes(), 1u);
}

}  // namespace
