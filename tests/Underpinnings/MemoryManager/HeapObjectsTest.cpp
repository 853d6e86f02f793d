// The heap with objects that can be dispatched: objects that move their own
// blocks, the purge walk, the statistics and the attach walk over blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "ObjectWorldFixture/HeapWorkload.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/MemoryManager/MemoryManagerGlobals.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/Volumes/BringupStage.h"

namespace {

constexpr ClassNumber kMovesItself{40};
constexpr ClassNumber kPurgeable{41};
constexpr ClassNumber kPlain{42};

struct MoveCall {
  uint32_t source, destination, length;
};
// The routines are registered as plain functions and have no access to the fixture, so they report
// through these globals. The fixture's constructor empties both, which keeps one test's calls out
// of the next.
std::vector<MoveCall> gMoves;
std::vector<uint32_t> gPurged;

// MoveMemoryBlock: the object copies its own bytes (as the default of
// TracksMemoryManagerMoves does).
ArgumentWord MoveItself(ArgumentWord, const ArgumentWords& arguments, uint32_t) {
  // The three words are source, destination and length. They describe the whole block, header
  // included, so the header travels with the object's bytes.
  MoveCall call{uint32_t(arguments.words[0]), uint32_t(arguments.words[1]), uint32_t(arguments.words[2])};
  gMoves.push_back(call);
  Address source(call.source), destination(call.destination);
  // Source and destination may overlap, so the direction matters. Sliding 312 bytes down by 208
  // leaves 104 bytes common to both ranges; copying upward reads those before they are
  // overwritten. A move to a higher address has to run from the end for the same reason.
  if (source > destination) {
    for (uint32_t offset = 0; offset < call.length; offset += 8)
      Board::CopyDoubleWord(source + offset, destination + offset);
  } else {
    // Counting down from length ends exactly at 0 only because block lengths are multiples of 8;
    // any other length would wrap the unsigned offset.
    for (uint32_t offset = call.length; offset > 0; offset -= 8)
      Board::CopyDoubleWord(source + offset - 8, destination + offset - 8);
  }
  return 0;
}

// Purge: the object is destroyed.
ArgumentWord PurgeByDestroying(ArgumentWord receiver, const ArgumentWords&, uint32_t) {
  gPurged.push_back(uint32_t(receiver));
  // This frees the block from inside the PurgeHeap call that dispatched here, so the purge walk
  // has to cope with the current block turning free under it.
  MainRAMHeap().DestroyRelocatableBlock(RAMReference(uint32_t(receiver)));
  return 0;
}

// Runs the main heap together with classes whose operations are native routines, so the heap can
// dispatch to the objects it holds. The bring-up stage and inLocatorCompaction are global: the
// destructor puts both back, then checks the heap at level 3, so each test must leave a consistent
// heap behind.
class HeapObjectsTest : public ::testing::Test {
 protected:
  HeapObjectsTest() {
    constexpr CodeWord kMoveCode = SystemCode(3950);
    constexpr CodeWord kPurgeCode = SystemCode(3951);
    // Both routines are registered before the class definitions below name their codes. Class 1 is
    // likewise defined first, because the others list it in their precedence.
    NativeCodeTable::RegisterSystemRoutine(kMoveCode, &MoveItself);
    NativeCodeTable::RegisterSystemRoutine(kPurgeCode, &PurgeByDestroying);
    world.DefineClass(ClassNumber(1), {});
    world.DefineClass(kMovesItself, {.precedence = {1},
                                     .operations = {NativeEntry(kMoveMemoryBlockOperation.Value(), kMoveCode)}});
    world.DefineClass(kPurgeable, {.precedence = {1}, .operations = {NativeEntry(0x87, kPurgeCode)}});
    world.DefineClass(kPlain, {.precedence = {1}});
    gMoves.clear();
    gPurged.clear();
    BringupStage::SetSystemStage(SystemBringupStage::kInitial);
    heap.SetHeapChecksOnExit(3);
    ClearDebugLog();
  }
  ~HeapObjectsTest() override {
    BringupStage::SetSystemStage(SystemBringupStage::kInitial);
    inLocatorCompaction = 0;
    EXPECT_EQ(heap.CheckConsistency(3), 0u);
  }

  // An object of the class in the main heap, on a locator of the world.
  RAMReference New(ClassNumber classNumber, uint32_t length, uint32_t flags = 0) {
    // The block is filled with a pattern seeded by the low byte of the object's own reference, so
    // Intact notices bytes lost in a move as well as bytes that came from a neighbour with a
    // different seed.
    Locator locator = Locator::Of(world.World().NewUnattached(Locator::kFree));
    RAMReference object = heap.NewRelocatableBlock(locator, length, flags, classNumber);
    EXPECT_FALSE(object.IsNil());
    FillPattern(Locator::Of(object).BlockPointer(), length, uint8_t(object.Value()));
    return object;
  }
  static bool Intact(RAMReference object, uint32_t length) {
    return PatternIntact(Locator::Of(object).BlockPointer(), length, uint8_t(object.Value()));
  }
  static Address BlockOf(RAMReference object) {
    return MovableBlock::FromData(Locator::Of(object).BlockPointer()).GetAddress();
  }
  // Slides the first subheap's blocks together.
  void Compact() { heap.CompactSubheap(Subheap(heap.FirstBlock()), kAllOnes, false, true); }

  // Declared before heap, so the world is constructed before MainRAMHeap() is called, and it is
  // still alive when the destructor body checks the heap.
  ClassWorldFixture world;
  RAMHeap heap = MainRAMHeap();
};

TEST_F(HeapObjectsTest, ATrackedObjectMovesItselfOnceDispatchIsOnAndNotDuringLocatorCompaction) {
  // One combination of the three conditions for a self-move: stage, locator compaction and the
  // tracked bit in the block header. The object is of class kMovesItself in each case, so having
  // the operation is not enough by itself.
  struct Case {
    const char* what;
    SystemBringupStage stage;
    bool compacting;
    bool tracked;
    bool movesItself;
  };
  const Case cases[] = {
      {"tracked, dispatch on", SystemBringupStage::kLimitedSystemDispatch, false, true, true},
      {"tracked, before stage 6", SystemBringupStage::kComponentRangesAssigned, false, true, false},
      {"tracked, during locator compaction", SystemBringupStage::kLimitedSystemDispatch, true, true, false},
      {"not tracked", SystemBringupStage::kLimitedSystemDispatch, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The table goes from a later stage back to an earlier one, so each case starts again from the
    // initial stage.
    BringupStage::SetSystemStage(SystemBringupStage::kInitial);
    BringupStage::SetSystemStage(c.stage);
    inLocatorCompaction = c.compacting ? 1 : 0;
    gMoves.clear();
    // This block lies directly below the object. Freeing it opens a hole of 200 + 8 header bytes =
    // 208, which is exactly how far the object must slide.
    RAMReference before = New(kPlain, 200);
    RAMReference object = New(kMovesItself, 300, c.tracked ? BlockHeaderBits::trackedMask : 0);
    Address from = BlockOf(object);
    heap.DestroyRelocatableBlock(before);
    Compact();
    Address to = BlockOf(object);
    EXPECT_EQ(to, from - 208);
    EXPECT_TRUE(Intact(object, 300));
    if (c.movesItself) {
      ASSERT_EQ(gMoves.size(), 1u);
      EXPECT_EQ(gMoves[0].source, from.Value());
      EXPECT_EQ(gMoves[0].destination, to.Value());
      // 300 bytes of data plus the 8-byte header are 308, rounded up to 312.
      EXPECT_EQ(gMoves[0].length, 312u);
    } else {
      EXPECT_TRUE(gMoves.empty());
    }
    // The memory manager points the locator at the new place in every case,
    // and leaves no move in progress.
    EXPECT_EQ(Locator::Of(object).BlockPointer(), to + 8);
    EXPECT_FALSE(heap.OverlappedMoveTrackRec().MoveInProgress());
    heap.DestroyRelocatableBlock(object);
  }
}

TEST_F(HeapObjectsTest, PurgingSendsPurgeToEveryPurgeableObjectOnceTheHeapIsIntegrated) {
  BringupStage::SetSystemStage(SystemBringupStage::kLimitedSystemDispatch);
  std::vector<RAMReference> purgeable, kept;
  for (uint32_t i = 0; i < 6; ++i) {
    RAMReference object = New(i % 2 == 0 ? kPurgeable : kPlain, 100 + 40 * i);
    if (i % 2 == 0) {
      // Objects 0, 2 and 4 get purge levels 1, 2 and 3. Their lengths of 100, 180 and 260 bytes
      // take blocks of 112, 192 and 272.
      MovableBlock::FromData(Locator::Of(object).BlockPointer()).Header().SetPurgeLevel(PurgeLevelType(1 + i / 2));
      purgeable.push_back(object);
    } else {
      kept.push_back(object);
    }
  }
  // Before the heap is integrated nothing is purged.
  uint32_t freeBefore = heap.FreeSpace();
  EXPECT_EQ(heap.PurgeHeap(kAllOnes), freeBefore);
  EXPECT_TRUE(gPurged.empty());
  EXPECT_EQ(heap.PurgeableSpace(), 112u + 192 + 272);
  BringupStage::SetVolumeStage(heap, VolumeBringupStage::kHeapIntegrated);
  // The first block's 112 bytes would already cover the 16 asked for, so three purges show that
  // the walk doesn't stop early.
  uint32_t freed = heap.PurgeHeap(16);
  // Whatever is asked, everything of level 1 and more goes, in address order.
  ASSERT_EQ(gPurged.size(), 3u);
  for (size_t i = 0; i < purgeable.size(); ++i) {
    EXPECT_EQ(gPurged[i], purgeable[i].Value());
    EXPECT_EQ(Locator::Of(purgeable[i]).Kind(), Locator::kUnattached);
  }
  // The result is the heap's free space after the purge, not the amount gained, which is why
  // freeBefore is part of the sum.
  EXPECT_EQ(freed, freeBefore + 112 + 192 + 272);
  // The requested length isn't kept, so it is bounded from the block: header and rounding together
  // take less than 16 bytes. For 140 bytes the block is 152, and 136 are compared.
  for (RAMReference object : kept) EXPECT_TRUE(Intact(object, Subheap::BlockLength(BlockHeader(BlockOf(object))) - 16));
  EXPECT_EQ(heap.PurgeableSpace(), 0u);
  EXPECT_FALSE(heap.CompactionLock());
}

TEST_F(HeapObjectsTest, StatisticsCountEveryKindOfBlock) {
  RAMReference a = New(kPlain, 100);
  RAMReference b = New(kPlain, 300);
  // Committing b moves its 312 bytes from the no-generation count to the committed one;
  // relocatableSize still includes both objects.
  Locator::Of(b).SetCommitted();
  Address native = heap.NewNonrelocatableBlock(1000, 0, nilObject, ClassNumber());
  HeapStatisticParams params;
  heap.HeapStatistics(&params);
  EXPECT_EQ(params.heapStart, heap.FirstBlock().Value());
  EXPECT_EQ(params.heapEnd, heap.HeapEnd().Value());
  EXPECT_EQ(params.relocatableSize, 112u + 312);
  EXPECT_EQ(params.committedShadowSize, 312u);
  EXPECT_EQ(params.noGenerationSize, 112u);
  // The world's tables and this block are the nonrelocatable ones; the
  // lowest is the last cut.
  EXPECT_EQ(params.lowestNonrelocatableBlock, NonrelocatableBlock::FromData(native).GetAddress().Value());
  // 1000 bytes plus the header make 1008. The rest is a lower bound for the world's own tables,
  // hence the inequality.
  EXPECT_GE(params.nonrelocatableSize, 1008u + 16384 + 768);
  EXPECT_EQ(params.subheapCount, 1u);
  EXPECT_EQ(params.freeSpace, heap.FreeSpace());
  EXPECT_EQ(params.contiguousFreeSpace, heap.LookupTable().LargestFreeBlockSize());
  (void)a;
}

// The attach walk rebuilds every index from memory: a heap whose indexes
// are emptied and whose PreviousFree bits are wrong comes out whole.
TEST_F(HeapObjectsTest, TheAttachWalkRebuildsTheIndexesFromTheBlocks) {
  std::vector<RAMReference> objects;
  for (uint32_t i = 0; i < 30; ++i) objects.push_back(New(kPlain, 24 + 56 * (i % 7)));
  Address nonrelocatable = heap.NewNonrelocatableBlock(500, 0, nilObject, ClassNumber());
  heap.NewNonrelocatableBlock(50, 0, nilObject, ClassNumber());
  // The 50-byte block was cut below this one, so freeing the 500 bytes leaves free space enclosed
  // by nonrelocatable blocks, which becomes a subheap of its own.
  heap.DestroyNonrelocatableBlock(nonrelocatable);  // a second subheap
  // Every third object goes, so the holes are kept apart by live blocks and objects[1] directly
  // follows the freed objects[0].
  for (uint32_t i = 0; i < 30; i += 3) heap.DestroyRelocatableBlock(objects[i]);
  ASSERT_EQ(heap.CheckConsistency(3), 0u);
  // Taken while the heap is still whole, as the reference for the sum the walk has to reach.
  uint32_t freeSpace = heap.FreeSpace();
  MovableBlock(BlockOf(objects[1])).Header().SetPreviousFree(false);  // should be set
  heap.LookupTable().SetUp();
  heap.Array().SetUp();
  heap.Subheaps().initAbstractTree();
  heap.SetFreeSpace(0);
  AttachHeapParameters params{heap.Subheaps().GetAddress(), heap.Array().GetAddress(),
                              heap.LookupTable().GetAddress(), 0, 0, kNilAddress, 0, 1, 0};
  // Walk passes a plain block header, so this captureless lambda wraps it as a Subheap and still
  // converts to a function pointer.
  auto subheap = [](BlockHeader block, void* p) { return Subheap::AttachBlock(Subheap(block.GetAddress()), p); };
  EXPECT_EQ(heap.Walk(&RelocatableBlock::AttachBlock, &NonrelocatableBlock::AttachBlock, subheap, &params), 0u);
  // The walk adds up free space in params and not in the heap, so the total has to be stored
  // before the consistency check.
  heap.SetFreeSpace(params.freeSpace);
  EXPECT_EQ(params.freeSpace, freeSpace);
  EXPECT_TRUE(MovableBlock(BlockOf(objects[1])).Header().PreviousFree());
  EXPECT_EQ(heap.Subheaps().nTreeNodes(), 2u);
  EXPECT_EQ(heap.CheckConsistency(3), 0u);
  // The walk may rewrite headers and indexes but not contents: the twenty surviving objects must
  // still hold their patterns.
  for (uint32_t i = 1; i < 30; ++i)
    if (i % 3 != 0) {
      EXPECT_TRUE(Intact(objects[i], 24 + 56 * (i % 7))) << i;
    }
}

}  // namespace
