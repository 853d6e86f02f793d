/*
 * Checks a heap against itself and logs and counts each contradiction. One walk over the top-level
 * blocks, descending into the subheaps, checks the headers and gathers totals in the checker's
 * fields. At the higher levels those totals are then held against the heap's recorded free space
 * and its indexes. A header too damaged to step over clears sound_, and the later comparisons are
 * skipped because the totals are incomplete.
 */
#include "Underpinnings/MemoryManager/HeapCheck.h"

#include "Platform/Board/SystemGlobals.h"

#include <algorithm>

#include "Platform/Board/AddressSpace.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/FreeBlockCheck.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"

using namespace BlockHeaderBits;

// A restart forgets an operation that the power loss cut off.
TAVEL_SYSTEM_GLOBAL constinit uint32_t HeapCheckScope::depth_ = 0;

bool InMainHeapAllocationSequence() { return kSimulatorBuild && HeapCheckScope::InHeapOperation(); }

// Only the two low bits of the level are kept, so 5 would act as 1; the exit level and the other
// flags stay as they are.
void RAMHeap::SetHeapChecks(uint32_t level) const {
  SetFlags((Flags() & ~kEntryCheckLevelMask) | (level & 3));
}

void RAMHeap::SetHeapChecksOnExit(uint32_t level) const {
  SetFlags((Flags() & ~kExitCheckLevelMask) | ((level & 3) << kExitCheckLevelPos));
}

namespace {

// The do-while wrapper makes a finding a single statement, so it can stand unbraced between if and
// else. It counts in findings_ and therefore works only inside the checker's members.
#define HEAP_FINDING(...)                          \
  do {                                             \
    NoteDebugMessageLocation(__FILE__, __LINE__);  \
    DebugNote(__VA_ARGS__);                        \
    ++findings_;                                   \
  } while (false)

// The message already ends in "o%s", so these are the rest of "on" and "off".
const char* OnOff(bool on) { return on ? "n" : "ff"; }

// One check of a heap: walks its blocks once, never reading past what the
// headers it has found sound say.
class HeapChecker {
 public:
  HeapChecker(RAMHeap heap, uint32_t level) : heap_(heap), level_(level) {}

  // The levels build on each other: level 3 also does the work of 1 and 2. The block walk has to
  // come first because it produces the totals that the other steps compare.
  uint32_t Run() {
    WalkTopLevel();
    if (level_ >= 2 && sound_ && freeFound_ != heap_.FreeSpace())
      HEAP_FINDING("consistency check - free space out of sync, should be %.8lx, is %.8lx", Long(freeFound_),
                   Long(heap_.FreeSpace()));
    if (level_ >= 3 && sound_) {
      CheckIndexes();
      findings_ += DirectoryOf(heap_).CheckConsistency();
    }
    return findings_;
  }

 private:
  // Comparing length with the room left, instead of adding it to block, avoids overflow: block
  // 0xFFFFFFF0 plus length 0x20 would wrap to 0x10 and seem to fit. Testing block < end first
  // keeps the subtraction from wrapping too.
  bool Inside(Address block, uint32_t length, Address end) const {
    return block < end && length <= end - block;
  }

  void WalkTopLevel() {
    Address end = heap_.HeapEnd();
    bool afterSubheap = false;
    for (Address block = heap_.FirstBlock(); block < end;) {
      BlockHeader header(block);
      uint32_t length = BlockLength(header);
      BlockKind kind = header.Kind();
      // A large block is judged by its real kind. A free block is not accepted here, since free
      // space belongs inside a subheap.
      bool known = kind == kSubheapBlockKind || kind == kNonrelocatableBlockKind || kind == kMovableBlockKind ||
                   (kind == kLargeBlockKind && (AllocatableBlock(block).RealKind() == kMovableBlockKind ||
                                                AllocatableBlock(block).RealKind() == kNonrelocatableBlockKind));
      // A length of zero has to end the walk, which would otherwise stay on this block forever.
      if (!known || length == 0 || !block.IsAligned(8)) {
        HEAP_FINDING("unrecognized block at %.8lx, first word %.8lx", Long(block.Value()),
                     Long(header.FlagsAndLength()));
        sound_ = false;
        return;
      }
      if (!Inside(block, length, end)) {
        if (kind == kSubheapBlockKind)
          HEAP_FINDING("consistency check failure: subheap %.8lx extends past heap bounds %.8lx", Long(block.Value()),
                       Long(end.Value()));
        else
          HEAP_FINDING("consistency check failure: nonrelocatable block %.8lx extends past subheap bounds %.8lx ",
                       Long(block.Value()), Long(end.Value()));
        sound_ = false;
        return;
      }
      if (kind == kSubheapBlockKind) {
        // afterSubheap still describes the preceding block during the check and is updated only
        // afterwards.
        CheckSubheap(Subheap(block), afterSubheap);
        afterSubheap = true;
      } else {
        CheckTopLevelAllocatable(block, afterSubheap);
        afterSubheap = false;
      }
      block += length;
    }
  }

  // At the top level the PreviousFree bit stands for a subheap directly before the block. In the
  // order subheap, A, B, the bit must be set in A and clear in B.
  void CheckTopLevelAllocatable(Address block, bool afterSubheap) {
    AllocatableBlock allocatable(block);
    AllocatableBlockCommonHeader common(allocatable.CommonHeaderAddress());
    if (allocatable.RealKind() == kNonrelocatableBlockKind) {
      if (common.PreviousFree() != afterSubheap)
        HEAP_FINDING("consistency check failure: PreviousFree bit set wrong in nonrelocatable block %.8lx, should be o%s",
                     Long(block.Value()), OnOff(afterSubheap));
      return;
    }
    // A relocatable block outside every subheap must be locked.
    if (!MovableBlock(block).Header().LockedBlock())
      HEAP_FINDING("consistency check - relocatable block %.8lx, should %shave a locked bit set", Long(block.Value()),
                   "");
    CheckRelocatable(block, afterSubheap);
  }

  // Serves both top-level blocks and blocks inside a subheap; the caller decides what counts as
  // previous free space. A large block must leave the small-length bits of its flags word at 0.
  void CheckRelocatable(Address block, bool previousFree) {
    MovableBlock movable(block);
    CommonHeader header = movable.Header();
    if (movable.IsLarge() && (header.Flags() & smallMovableLengthMask) != 0)
      HEAP_FINDING("consistency check failure: large movable block %.8lx physical length field in the flags header word "
                   "should be 0, found %.8lx",
                   Long(block.Value()), Long(header.Flags() & smallMovableLengthMask));
    if (header.PreviousFree() != previousFree)
      HEAP_FINDING("consistency check failure: PreviousFree bit set wrong in relocatable block %.8lx, should be %s",
                   Long(block.Value()), previousFree ? "set" : "clear");
    RAMReference handle = header.Handle();
    // A block with a nil handle has no locator that could point back at it.
    if (handle.IsNil()) return;
    if (!IsUsableReference(handle)) {
      HEAP_FINDING("consistency check failure: relocatable block %.8lx, handle %.8lx", Long(block.Value()),
                   Long(handle.Value()));
      return;
    }
    Locator locator = Locator::Of(handle);
    // The range test comes first because Kind and BlockPointer read the locator, which a damaged
    // handle could place outside committed memory. The locator must then lead back to this block's
    // data, so block and locator point at each other.
    if (!Board::AddressSpace::IsCommittedRange(locator.GetAddress(), Locator::size) ||
        locator.Kind() != Locator::kFastDispatchedRAM || locator.BlockPointer() != movable.Data())
      HEAP_FINDING("consistency check failure: relocatable block %.8lx, bad locator %.8lx", Long(block.Value()),
                   Long(locator.GetAddress().Value()));
  }

  void CheckSubheap(Subheap subheap, bool afterSubheap) {
    uint32_t length = subheap.Length();
    // The last word of a subheap repeats its own address: one that starts at 0x20001000 and ends
    // at 0x20001100 holds 0x20001000 at 0x200010FC.
    Address tail = subheap.End() - 4;
    if (Board::Load32(tail) != subheap.GetAddress().Value())
      HEAP_FINDING("consistency check failure: subheap %.8lx tail backpointer at %.8lx wrong: %.8lx",
                   Long(subheap.GetAddress().Value()), Long(tail.Value()), Long(Board::Load32(tail)));
    // Neighbouring subheaps must have been merged into one.
    if (afterSubheap)
      HEAP_FINDING("consistency check failure: subheap %.8lx not coalesced with previous subheap",
                   Long(subheap.GetAddress().Value()));
    // Counted before the sliver test, because the array count goes by length alone, while the tree
    // count below leaves slivers out.
    if (length >= SubheapArray::kShortestFiledLength) ++filedSubheaps_;
    if (subheap.IsSliver()) return;
    ++treeSubheaps_;
    CheckSubheapBlocks(subheap);
  }

  // Recomputes what the subheap records about itself. For a free block of 0x20 bytes, a movable
  // one of 0x40 and a free one of 0x10, the available space must be 0x30 and the last-block-free
  // mark must be set.
  void CheckSubheapBlocks(Subheap subheap) {
    Address end = subheap.BlocksEnd();
    bool previousFree = false;
    Address firstFree;
    uint32_t freeSum = 0;
    for (Address block = subheap.FirstBlock(); block <= subheap.LastBlockStart();) {
      BlockHeader header(block);
      uint32_t length = Subheap::BlockLength(header);
      bool relocatable = Subheap::IsRelocatable(header);
      if (length == 0 || !Inside(block, length, end)) {
        if (header.Kind() == kFreeBlockKind)
          HEAP_FINDING("consistency check failure: free block %.8lx extends past subheap bounds %.8lx ",
                       Long(block.Value()), Long(subheap.End().Value()));
        else
          HEAP_FINDING("consistency check failure: relocatable block %.8lx extends subheap bounds %.8lx ",
                       Long(block.Value()), Long(subheap.End().Value()));
        // Only this subheap's walk ends here. The top-level walk goes on to the next block, as the
        // subheap's own length was found to fit.
        sound_ = false;
        return;
      }
      if (header.Kind() == kFreeBlockKind) {
        // A free block ends in a word holding its own start address, like the subheap's tail word.
        Address tail = block + length - 4;
        if (Board::Load32(tail) != block.Value())
          HEAP_FINDING("consistency check failure: free block %.8lx tail backpointer at %.8lx wrong: %.8lx",
                       Long(block.Value()), Long(tail.Value()), Long(Board::Load32(tail)));
        if (previousFree)
          HEAP_FINDING("consistency check failure: free block %.8lx not coalesced with previous free block",
                       Long(block.Value()));
        if (firstFree.IsNil()) firstFree = block;
        freeSum += length;
        // Shorter free blocks count towards the free space but are not expected in the lookup
        // table.
        if (length >= FreeBlockLookupTable::kSmallestFiledLength) ++filedFreeBlocks_;
        previousFree = true;
      } else if (relocatable) {
        // The reverse of the top-level rule: a relocatable block within a subheap must not be
        // locked.
        if (MovableBlock(block).Header().LockedBlock())
          HEAP_FINDING("consistency check - relocatable block %.8lx, should %shave a locked bit set",
                       Long(block.Value()), "not ");
        CheckRelocatable(block, previousFree);
        previousFree = false;
      } else if (header.Kind() == kSubheapBlockKind) {
        previousFree = false;  // a reserve block
      } else {
        HEAP_FINDING("unrecognized block at %.8lx, first word %.8lx", Long(block.Value()),
                     Long(header.FlagsAndLength()));
        sound_ = false;
        return;
      }
      block += length;
    }
    if (subheap.AvailableSpace() != freeSum)
      HEAP_FINDING("consistency check failure: subheap %.8lx, available spaces says %.8lx, should be %.8lx",
                   Long(subheap.GetAddress().Value()), Long(subheap.AvailableSpace()), Long(freeSum));
    if (subheap.LastBlockFree() != previousFree)
      HEAP_FINDING("consistency check failure: subheap %.8lx, last block free wrong, should be %s",
                   Long(subheap.GetAddress().Value()), previousFree ? "true" : "false");
    // The cache may be nil, or lie at or before the first free block, but never past it, where a
    // free block would lie behind it. In a subheap without free blocks, any cache that is not nil
    // is a finding.
    FreeBlock cache = subheap.FirstSecondaryFreeBlockCache();
    if (!cache.IsNil() && (cache.GetAddress() < subheap.FirstBlock() || firstFree.IsNil() ||
                           cache.GetAddress() > firstFree))
      HEAP_FINDING("consistency check failure: subheap %.8lx, freeBlockCache %.8lx, outside subheap bounds or past "
                   "actual first free block %.8lx",
                   Long(subheap.GetAddress().Value()), Long(cache.GetAddress().Value()), Long(firstFree.Value()));
    // Reached only when the subheap was walked to its end.
    freeFound_ += freeSum;
  }

  // Runs only after a sound walk, whose counts it takes as the expected values.
  void CheckIndexes() {
    FreeBlockCheckParams params;
    params.full = true;
    // The length limit rises with the blocks area once that plus 8 exceeds the usual limit. The
    // comparison around it keeps the subtraction from wrapping.
    if (heap_.HeapEnd() > heap_.FirstBlock())
      params.lengthLimit = std::max(kFreeBlockLengthLimit, heap_.HeapEnd() - heap_.FirstBlock() + 8);
    FreeBlockLookupTable table = heap_.LookupTable();
    table.CheckConsistency(&params);
    // Tree nodes and list entries are added up. Counting stops as soon as the sum exceeds the
    // number found, so a list that loops back on itself still ends: with 5 blocks expected it
    // stops at 6, which is enough to show the mismatch.
    uint32_t filed = table.Tree().nTreeNodes();
    for (uint32_t index = 0; index < kFreeBlockArrayEntries; ++index)
      for (SmallSecondaryFreeBlock block = table.ListHead(index); !block.IsNil() && filed <= filedFreeBlocks_;
           block = block.Next())
        ++filed;
    // The counts are compared only if the table's own check found nothing, so that one fault is
    // not reported twice.
    if (params.failures == 0 && filed != filedFreeBlocks_)
      HEAP_FINDING("consistency check: free block lookup table contains %d free blocks, found %d filable free blocks",
                   int(filed), int(filedFreeBlocks_));
    // Adds its failures to the same params as the table check, so the next line collects both.
    heap_.Array().CheckConsistency(filedSubheaps_, &params);
    findings_ += params.failures;
    SubheapTree tree = heap_.Subheaps();
    if (!tree.validate() || tree.nTreeNodes() != treeSubheaps_)
      HEAP_FINDING("consistency check: subheap tree holds %d subheaps, found %d subheaps with blocks",
                   int(tree.nTreeNodes()), int(treeSubheaps_));
    // Steps by the block lengths without testing them again, which relies on the first walk having
    // found each one nonzero and within the heap. Looking up each subheap by its own address shows
    // that the search leads to it.
    for (Address block = heap_.FirstBlock(); block < heap_.HeapEnd(); block += BlockLength(BlockHeader(block))) {
      Subheap subheap(block);
      if (subheap.Kind() != kSubheapBlockKind || subheap.IsSliver()) continue;
      Subheap found = heap_.ContainingSubheap(block);
      if (!(found == subheap))
        HEAP_FINDING("consistency check failure: called containing subheap on subheap %.8lx, got %.8lx",
                     Long(block.Value()), Long(found.GetAddress().Value()));
    }
  }

  RAMHeap heap_;
  uint32_t level_;
  uint32_t findings_ = 0;
  // Never set back to true during a check, so one broken header anywhere rules out the comparisons
  // of levels 2 and 3.
  bool sound_ = true;
  uint32_t freeFound_ = 0;
  uint32_t filedFreeBlocks_ = 0;
  uint32_t filedSubheaps_ = 0;
  uint32_t treeSubheaps_ = 0;
};

#undef HEAP_FINDING

}  // namespace

// Returns the number of findings. A result of 0 can also mean that nothing was checked, as at
// level 0 and in the device build.
uint32_t RAMHeap::CheckConsistency(uint32_t level) const {
  if constexpr (!kSimulatorBuild) return 0;
  if (level == 0) return 0;
  return HeapChecker(*this, level).Run();
}
