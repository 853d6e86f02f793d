/*
 * Checks how block headers are laid out in simulated memory and how the header classes read and
 * change them. Some tests let the Init functions write a header and compare its raw words; others
 * put down bytes by hand and read them through the classes, so that writer and reader are checked
 * independently. The header objects are views of an address and hold no copy of the flags, so a
 * change made through one shows up in memory at once. The later tests cover the link between a
 * block and its locator, and the functions applied to single blocks during heap walks.
 */
#include "Underpinnings/MemoryManager/BlockHeader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"

namespace {

using Board::Load32;
using Board::Store8;

std::vector<uint32_t> Words(Address at, uint32_t count) {
  std::vector<uint32_t> words;
  for (uint32_t i = 0; i < count; ++i) words.push_back(Load32(at + 4 * i));
  return words;
}

// Stores the bytes in the order listed. Header words are read with the most significant byte
// first, so a list reads like the word itself: 0x40, 0x00, 0x10, 0x01 is 0x40001001.
void PutBytes(Address at, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) Store8(at, b), at += 1;
}

class BlockHeaderTest : public ::testing::Test {
 protected:
  ObjectWorldFixture world;
  Address block = Board::kMainRAM.base + 0x10000;
};

struct WriterCase {
  bool movable;
  uint32_t logicalLength;
  std::vector<uint32_t> words;  // the header as written; H is the handle, C the class, K the cluster
  uint32_t physicalLength;
  uint32_t headerLength;
  // Bytes of rounding that belong to the physical length but not to the logical one. Compared for
  // movable blocks alone.
  uint32_t correction;
};

constexpr uint32_t H = 0x0100100C;
constexpr uint32_t C = 0x514;
constexpr uint32_t K = 0x01000024;

TEST_F(BlockHeaderTest, HeaderWritersAndBlockLength) {
  // Lengths sit on both sides of the switch to a 16-byte header. Movable: 2032 + 8 = 2040 is 255
  // units of 8, the most that 8 bits hold; 2033 needs the large form, 2033 + 16 rounded up to
  // 2056, or 257 units, with correction 7. Nonrelocatable blocks count units in 12 bits, so 32752
  // + 8 = 32760 is 4095 units and still small. Their headers record no correction, though 32753 is
  // rounded up by 7 as well.
  const WriterCase cases[] = {
      {true, 0, {0x80000001, H}, 8, 8, 0},
      {true, 1, {0x80000702, H}, 16, 8, 7},
      {true, 2032, {0x800000FF, H}, 2040, 8, 0},
      {true, 2033, {0x40000101, 0x00000000, 0x80000700, H}, 2056, 16, 7},
      {false, 32752, {0xC0000FFF, C}, 32760, 8, 0},
      {false, 32753, {0x40001001, K, 0xC0000000, C}, 32776, 16, 0},
  };
  for (const WriterCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.movable ? "movable " : "nonrelocatable ") << c.logicalLength);
    Address data = c.movable ? InitMovableBlock(block, c.logicalLength, 0, RAMReference(H))
                             : InitNonrelocatableBlock(block, c.logicalLength, 0, RAMReference(K), ClassNumber(C));
    EXPECT_EQ(Words(block, uint32_t(c.words.size())), c.words);
    EXPECT_EQ(BlockLength(BlockHeader(block)), c.physicalLength);
    EXPECT_EQ(data, block + c.headerLength);
    EXPECT_EQ(AllocatableBlock(block).Data(), data);
    if (c.movable) {
      EXPECT_EQ(MovablePhysicalLength(c.logicalLength), c.physicalLength);
      // Goes backwards from the data to the header, so it has to tell an 8-byte header from a
      // 16-byte one without knowing the start.
      EXPECT_EQ(MovableBlock::FromData(data).GetAddress(), block);
      EXPECT_EQ(MovableBlock(block).Header().LengthCorrection(), c.correction);
      EXPECT_EQ(MovableBlock(block).LogicalLength(), c.logicalLength);
      EXPECT_EQ(MovableBlock(block).Header().Handle(), RAMReference(H));
    } else {
      EXPECT_EQ(NonrelocatablePhysicalLength(c.logicalLength), c.physicalLength);
      EXPECT_EQ(NonrelocatableBlock::FromData(data).GetAddress(), block);
      EXPECT_EQ(NonrelocatableBlock(block).Header().GetClassNumber(), ClassNumber(C));
    }
  }
}

TEST_F(BlockHeaderTest, CallerFlagsAreMaskedIntoTheFlagsWord) {
  InitMovableBlock(block, 0, 0xFFFFFFFF, RAMReference(H));
  // With each caller bit set, what remains is 0x0FBBC000 beside the kind and the length.
  // PreviousFree (bit 28), Locked (bit 22) and the purge level (bits 12 and 13) can't be set this
  // way.
  EXPECT_EQ(Load32(block), 0x8FBBC001u);
  InitMovableBlock(block + 0x100, 2033, 0xFFFFFFFF, RAMReference(H));
  // In a large header the caller's flags go into the third word, next to the real kind, and the
  // first word keeps just the large kind and the length.
  EXPECT_EQ(Words(block + 0x100, 3), (std::vector<uint32_t>{0x40000101, 0, 0x8FBBC700}));
  InitNonrelocatableBlock(block + 0x1000, 32752, 0xFFFFFFFF, nilObject, ClassNumber(C));
  EXPECT_EQ(Load32(block + 0x1000), 0xCFBBCFFFu);
  InitNonrelocatableBlock(block + 0x10000, 32753, BlockHeaderBits::hasReferencesMask, RAMReference(K),
                          ClassNumber(C));
  EXPECT_EQ(Load32(block + 0x10008), 0xC8000000u);
}

// Bytes written out by hand from the header tables.
TEST_F(BlockHeaderTest, ASmallMovableHeaderReadFromHandWrittenBytes) {
  // Kind 100, Incomplete, Named, Locked, Observed, sharing state 2, purge
  // level 2, correction 2, 3 units; handle 0x0100000C.
  PutBytes(block, {0x85, 0x41, 0xA2, 0x03, 0x01, 0x00, 0x00, 0x0C});
  MovableBlock movable = MovableBlock::FromData(block + 8);
  ASSERT_EQ(movable.GetAddress(), block);
  CommonHeader header = movable.Header();
  EXPECT_EQ(movable.Kind(), kMovableBlockKind);
  EXPECT_EQ(movable.PhysicalLength(), 24u);
  // 3 units are 24 bytes; less the 8-byte header and the correction of 2, that leaves 14.
  EXPECT_EQ(movable.LogicalLength(), 14u);
  EXPECT_TRUE(header.Incomplete());
  EXPECT_TRUE(header.NamedBlock());
  EXPECT_TRUE(header.LockedBlock());
  EXPECT_TRUE(header.Observed());
  EXPECT_FALSE(header.Ephemeral());
  EXPECT_FALSE(header.PreviousFree());
  EXPECT_FALSE(header.HasReferencesBlock());
  EXPECT_EQ(header.SharingState(), objectIsOwnedByShared);
  EXPECT_EQ(header.PurgeLevel(), kMidPurgeable);
  EXPECT_EQ(header.Handle(), RAMReference(0x0100000C));
}

TEST_F(BlockHeaderTest, ALargeNonrelocatableHeaderReadFromHandWrittenBytes) {
  PutBytes(block, {0x40, 0x00, 0x10, 0x01, 0x01, 0x00, 0x00, 0x24,    // kind 010, 4097 units; cluster
                   0xC8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x14});  // kind 110, HasReferences; class 1300
  NonrelocatableBlock nonrelocatable = NonrelocatableBlock::FromData(block + 16);
  ASSERT_EQ(nonrelocatable.GetAddress(), block);
  EXPECT_TRUE(nonrelocatable.IsLarge());
  // The first word says large (010), so the real kind comes from the flags word in the second half
  // of the header.
  EXPECT_EQ(nonrelocatable.RealKind(), kNonrelocatableBlockKind);
  EXPECT_EQ(nonrelocatable.PhysicalLength(), 32776u);
  EXPECT_EQ(nonrelocatable.Cluster(), RAMReference(0x01000024));
  EXPECT_TRUE(nonrelocatable.Header().HasReferencesBlock());
  EXPECT_EQ(nonrelocatable.Header().GetClassNumber(), ClassNumber(1300));
  // A large movable header's flags word has 0 in its length byte, so the
  // byte 5 before the data selects the 16-byte header.
  PutBytes(block + 0x10000, {0x40, 0x00, 0x01, 0x01, 0, 0, 0, 0, 0x80, 0x00, 0x07, 0x00, 0x01, 0x00, 0x00, 0x0C});
  // In a small movable header the same byte, 5 before the data, is the unit count, which is at
  // least 1 because the header itself takes one unit. A 0 there therefore means the large form.
  EXPECT_EQ(Board::Load8(block + 0x10000 + 16 - 5), 0);
  EXPECT_EQ(MovableBlock::FromData(block + 0x10010).GetAddress(), block + 0x10000);
  // 0x101 is 257 units or 2056 bytes; less 16 for the header and 7 for the correction, that gives
  // 2033.
  EXPECT_EQ(MovableBlock(block + 0x10000).LogicalLength(), 2033u);
}

TEST_F(BlockHeaderTest, BlockLengthByKind) {
  struct Case {
    uint32_t word;
    uint32_t length;
  } cases[] = {
      {0x00000003, 24},         // free: the whole word counts units
      {0x20000010, 128},        // subheap
      {0x5FFFFFFF, 0xFFFFFFF8}, // large: 29 bits
      {0x800001FF, 0x7F8},      // small movable: 8 bits, the correction ignored
      {0xC0001FFF, 0x7FF8},     // small nonrelocatable: 12 bits
      {0x60000010, 0},          // never written: unrecognised
      {0xA0000010, 0},
      {0xE0000010, 0},
  };
  for (const Case& c : cases) {
    Board::Store32(block, c.word);
    EXPECT_EQ(BlockLength(BlockHeader(block)), c.length) << std::hex << c.word;
  }
}

struct FlagCase {
  const char* name;
  uint32_t mask;
  // Takes the header by value; the setter still reaches the block, since the copy refers to the
  // same address.
  std::function<void(CommonHeader, bool)> set;
  std::function<bool(CommonHeader)> get;
};

TEST_F(BlockHeaderTest, EachFlagSetterOwnsItsBit) {
  const FlagCase cases[] = {
      {"Locked", 1u << 22, &CommonHeader::SetLockedBlock, &CommonHeader::LockedBlock},
      {"Ephemeral", 1u << 21, &CommonHeader::SetEphemeral, &CommonHeader::Ephemeral},
      {"Observed", 1u << 16, &CommonHeader::SetObserved, &CommonHeader::Observed},
      {"Incomplete", 1u << 26, &CommonHeader::SetIncomplete, &CommonHeader::Incomplete},
      {"ExtraIsList", 1u << 20, &CommonHeader::SetExtraIsListBlock, &CommonHeader::ExtraIsListBlock},
      {"Modifying", 1u << 19, &CommonHeader::SetModifyingBlock, &CommonHeader::ModifyingBlock},
      {"Tracked", 1u << 23, &CommonHeader::SetTracked, &CommonHeader::Tracked},
      {"Named", 1u << 24, &CommonHeader::SetNamedBlock, &CommonHeader::NamedBlock},
      {"ProhibitWrites", 1u << 17, &CommonHeader::SetProhibitWrites, &CommonHeader::ProhibitWrites},
      {"HasReferences", 1u << 27, &CommonHeader::SetHasReferencesBlock, &CommonHeader::HasReferencesBlock},
      {"PreviousFree", 1u << 28, &CommonHeader::SetPreviousFree, &CommonHeader::PreviousFree},
  };
  InitMovableBlock(block, 100, 0, RAMReference(H));
  CommonHeader header(block);
  // Length 100 gives 108 bytes with the header, rounded up to 112, so this word is 0x8000040E: 14
  // units and a correction of 4. Comparing the whole word shows that a setter leaves the
  // neighbouring bits alone; Locked, for instance, must give exactly 0x8040040E.
  const uint32_t plain = Load32(block);
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.set(header, true);
    EXPECT_EQ(Load32(block), plain | c.mask);
    EXPECT_TRUE(c.get(header));
    c.set(header, false);
    EXPECT_EQ(Load32(block), plain);
    EXPECT_FALSE(c.get(header));
  }
}

TEST_F(BlockHeaderTest, SharingStateAndPurgeLevelAreTwoBitFields) {
  InitMovableBlock(block, 100, 0, RAMReference(H));
  CommonHeader header(block);
  const uint32_t plain = Load32(block);
  header.SetSharingState(objectIsShared);
  // The sharing state occupies bits 14 and 15 and the purge level bits 12 and 13, so each can
  // change without disturbing the other.
  EXPECT_EQ(Load32(block), plain | 0x4000);
  header.SetPurgeLevel(kHighPurgeable);
  EXPECT_EQ(Load32(block), plain | 0x4000 | 0x3000);
  header.SetSharingState(objectIsModifiable);
  header.SetPurgeLevel(kNotPurgeable);
  EXPECT_EQ(Load32(block), plain);

  // Out of range: reported, then masked to two bits.
  ClearDebugLog();
  DebuggerOutputCapture quiet;  // reports are echoed to the debugger
  header.SetSharingState(SharedStateType(5));
  // The report is expected in simulator builds alone, but the masking below holds either way: 5 &
  // 3 = 1, which is objectIsShared.
  EXPECT_EQ(DebugLogContains("assertion failed: (state & sharingStateM) == state"), kSimulatorBuild);
  EXPECT_EQ(header.SharingState(), objectIsShared);
}

TEST_F(BlockHeaderTest, SetPurgeableBlockRaisesByOneAndFalseClears) {
  InitMovableBlock(block, 100, 0, RAMReference(H));
  CommonHeader header(block);
  // True moves the level up one step from its present value, 0 to 1 to 2 to 3, and stays at 3.
  // False goes straight back to 0, whatever the level was.
  header.SetPurgeableBlock(true);
  EXPECT_EQ(header.PurgeLevel(), kLowPurgeable);
  header.SetPurgeableBlock(true);
  header.SetPurgeableBlock(true);
  EXPECT_EQ(header.PurgeLevel(), kHighPurgeable);
  header.SetPurgeableBlock(true);
  EXPECT_EQ(header.PurgeLevel(), kHighPurgeable);
  header.SetPurgeableBlock(false);
  EXPECT_EQ(header.PurgeLevel(), kNotPurgeable);
}

TEST_F(BlockHeaderTest, ConnectedBlocksPointAtTheirLocators) {
  RAMReference object = world.NewObject(ClassNumber(5), 40);
  Address data = Locator::Of(object).BlockPointer();
  // Valid means the link holds in both directions: the block's handle names a locator, and that
  // locator's block pointer leads back to this data.
  EXPECT_TRUE(CommonHeader::OfData(data).IsValidConnectedBlock());

  // Unlocated (handle 0), a handle to an indexical, a bad handle pattern, a
  // locator that points elsewhere.
  Address unlocated = world.NewMovableBlock(40);
  EXPECT_FALSE(MovableBlock(unlocated).Header().IsValidConnectedBlock());
  Address toIndexical = world.NewMovableBlock(40, 0, world.NewIndexical(object));
  EXPECT_FALSE(MovableBlock(toIndexical).Header().IsValidConnectedBlock());
  Address badHandle = world.NewMovableBlock(40, 0, RAMReference(0x01000008));
  EXPECT_FALSE(MovableBlock(badHandle).Header().IsValidConnectedBlock());
  // The handle is good, but the object's locator still points at its first block, so the way back
  // fails.
  Address elsewhere = world.NewMovableBlock(40, 0, object);
  EXPECT_FALSE(MovableBlock(elsewhere).Header().IsValidConnectedBlock());

  Heap heap(Board::kMainRAM.base + 0x300000);
  heap.SetHeapEnd(world.BlocksEnd() + 8);
  RelocatableBlock relocatable = RelocatableBlock(MovableBlock::FromData(data).GetAddress());
  EXPECT_TRUE(relocatable.IsValidConnectedBlock(heap));
  // Leaves 7 bytes between the block's end and the heap's end.
  heap.SetHeapEnd(relocatable.GetAddress() + relocatable.PhysicalLength() + 7);
  EXPECT_FALSE(relocatable.IsValidConnectedBlock(heap));  // ends too close to the heap's end
  heap.SetHeapEnd(world.BlocksEnd() + 8);
  Address nonrelocatable = world.NewNonrelocatableBlock(40, 0, nilObject, ClassNumber(5));
  // The new block moved BlocksEnd, so the heap's end has to follow; otherwise the refusal could
  // come from the position rather than from the kind.
  heap.SetHeapEnd(world.BlocksEnd() + 8);
  EXPECT_FALSE(RelocatableBlock(nonrelocatable).IsValidConnectedBlock(heap));
  Board::Store32(nonrelocatable, 0x80000000);  // a movable header of length 0
  EXPECT_FALSE(RelocatableBlock(nonrelocatable).IsValidConnectedBlock(heap));
}

TEST_F(BlockHeaderTest, HeapWalkMembers) {
  Address first = world.NewMovableBlock(100, 0);
  Address second = world.NewMovableBlock(200, 0);
  MovableBlock(second).Header().SetPurgeLevel(kLowPurgeable);
  uint32_t purgeable = 0;
  // The space is added through the pointer, and the return value is 0 in both calls. The first
  // block isn't purgeable and adds nothing; the second adds its physical length, 200 + 8 = 208.
  EXPECT_EQ(RelocatableBlock::PurgeableSpace(BlockHeader(first), &purgeable), 0u);
  EXPECT_EQ(RelocatableBlock::PurgeableSpace(BlockHeader(second), &purgeable), 0u);
  EXPECT_EQ(purgeable, MovablePhysicalLength(200));

  Address nonrelocatable = world.NewNonrelocatableBlock(64, 0, nilObject, ClassNumber(5));
  // Starts zeroed, so a lowest address of 0 has to be taken as none yet; otherwise no block could
  // ever replace it.
  HeapStatisticParams statistics{};
  NonrelocatableBlock::HeapStatistics(BlockHeader(nonrelocatable), &statistics);
  // The same block a second time: the size adds up to 2 * 72 = 144, while the lowest address stays
  // as it is.
  NonrelocatableBlock::HeapStatistics(BlockHeader(nonrelocatable), &statistics);
  EXPECT_EQ(statistics.lowestNonrelocatableBlock, nonrelocatable.Value());
  EXPECT_EQ(statistics.nonrelocatableSize, 2 * NonrelocatablePhysicalLength(64));

  AttachHeapParameters attach{};
  attach.previousFree = 1;
  attach.subheapLastIsFree = 1;
  // Hands previousFree from one block to the next: the block takes the value into its PreviousFree
  // bit and resets it, as it isn't free itself. The second call then finds 0 and clears the bit
  // again.
  RelocatableBlock::AttachBlock(BlockHeader(first), &attach);
  EXPECT_TRUE(MovableBlock(first).Header().PreviousFree());
  EXPECT_EQ(attach.previousFree, 0);
  EXPECT_EQ(attach.subheapLastIsFree, 0);
  RelocatableBlock::AttachBlock(BlockHeader(first), &attach);
  EXPECT_FALSE(MovableBlock(first).Header().PreviousFree());
  attach.previousFree = 1;
  NonrelocatableBlock::AttachBlock(BlockHeader(nonrelocatable), &attach);
  EXPECT_TRUE(NonrelocatableBlock(nonrelocatable).Header().PreviousFree());

  Address free = block + 0x20000;
  InitFreeBlock(free, 48);
  // The kind bits of a free block are 0, so the word is simply the unit count: 48 / 8 = 6.
  EXPECT_EQ(Load32(free), 6u);
  EXPECT_EQ(FreeBlock(free).TailBackPointer(), free);
  uint32_t available = 0;
  FreeBlock::SetUpAvailableSpace(BlockHeader(free), &available);
  EXPECT_EQ(available, 48u);

  int calls = 0;
  // The wrapper carries the caller's data and function together as one walk parameter. The lambda
  // captures nothing and reaches calls through the void pointer, which must stay valid during the
  // call.
  EachNonrelocatableBlockWrapperParams wrapper{&calls, [](NonrelocatableBlock, void* count) {
                                                 ++*static_cast<int*>(count);
                                               }};
  EXPECT_EQ(NonrelocatableBlock::EachNonrelocatableBlockWrapper(BlockHeader(nonrelocatable), &wrapper), 0u);
  EXPECT_EQ(calls, 1);
}

}  // namespace
