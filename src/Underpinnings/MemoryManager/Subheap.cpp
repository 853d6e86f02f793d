/*
 * Lays out a subheap's header word, tail and end mark, and steps through the blocks between its
 * record and the end mark. Attaching, totalling and statistics hand the Walk methods a function
 * for the blocks; a non-zero answer ends the walk and becomes its result. The static methods get
 * their state through a void pointer, which they read and update for the caller. PurgeOneSubheap
 * does its own stepping, because a purge can change the blocks around it.
 */
#include "Underpinnings/MemoryManager/Subheap.h"

#include "Boot/PlatformSpecification.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/FreeBlockCheck.h"
#include "Underpinnings/MemoryManager/FreeBlockLookupTable.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/MemoryManager/SubheapArray.h"
#include "Underpinnings/MemoryManager/SubheapTree.h"
#include "Underpinnings/ObjectFramework/AutoPurgeable.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Locator.h"

using namespace BlockHeaderBits;

namespace {

// Purge (0x87), the operation of AutoPurgeable that the purge walk sends.

}  // namespace

// The length must be a multiple of 8: the header stores length / 8, while the tail is placed from
// the full length. For 48 bytes the header word is 0x20000006, the tail lies at +44 and the end
// mark at +40, right after the record.
void Subheap::SetUpBlock(uint32_t length) const {
  SetFlagsAndLength((uint32_t(kSubheapBlockKind) << kindPos) | (length / 8));
  Board::Store32(address_ + length - 4, address_.Value());
  if (length >= kSubheapOverhead) {
    SetFirstSecondaryFreeBlockCache(FreeBlock());
    Board::Store32(address_ + length - 8, 0);
  }
}

BlockHeader Subheap::SafeNextBlock(BlockHeader block) const {
  Address next = block.GetAddress() + BlockLength(block);
  return next <= LastBlockStart() ? BlockHeader(next) : BlockHeader();
}

namespace {

// One step of a safe walk: the block must move the walk on and end inside
// the blocks.
bool SafeStep(Subheap subheap, Address block, uint32_t length) {
  // Lengths are multiples of 8, so this catches a length of 0, which would hold the walk on the
  // same block for ever.
  if (length < 8) {
    if constexpr (kSimulatorBuild) {
      NoteDebugMessageLocation(__FILE__, __LINE__);
      DebugNote("stuck in heapwalk");
    }
    return false;
  }
  if (subheap.BlocksEnd() - block < length || block > subheap.BlocksEnd()) {
    if constexpr (kSimulatorBuild) {
      NoteDebugMessageLocation(__FILE__, __LINE__);
      DebugNote("attempt to examine block outside subheap bounds");
    }
    return false;
  }
  return true;
}

}  // namespace

uint32_t Subheap::Walk(uint32_t (*function)(BlockHeader, void*), void* passThru, bool safe) const {
  Address last = LastBlockStart();
  for (Address block = FirstBlock(); block <= last;) {
    // The length is read before the call, so the function may overwrite this header; the next
    // block must still start at block + length.
    uint32_t length = BlockLength(BlockHeader(block));
    if (safe && !SafeStep(*this, block, length)) return block.Value();
    if (uint32_t result = function(BlockHeader(block), passThru)) return result;
    block += length;
  }
  return 0;
}

uint32_t Subheap::Walk(uint32_t (*relocatable)(BlockHeader, void*), uint32_t (*free)(BlockHeader, void*),
                       uint32_t (*reserve)(BlockHeader, void*), void* passThru, bool safe) const {
  Address last = LastBlockStart();
  for (Address block = FirstBlock(); block <= last;) {
    BlockHeader header(block);
    uint32_t length = BlockLength(header);
    if (safe && !SafeStep(*this, block, length)) return block.Value();
    uint32_t (*operation)(BlockHeader, void*) = nullptr;
    // This test comes first because a large block is relocatable only by its third word. A large
    // block of another real kind falls through to the unknown case, which stops the walk even when
    // safe is false.
    if (IsRelocatable(header)) {
      operation = relocatable;
    } else if (header.Kind() == kFreeBlockKind) {
      operation = free;
    } else if (header.Kind() == kSubheapBlockKind) {
      operation = reserve;
    } else {
      if constexpr (kSimulatorBuild) {
        NoteDebugMessageLocation(__FILE__, __LINE__);
        DebugNote("unknown block at %.8lx", Long(block.Value()));
      }
      return block.Value();
    }
    if (operation != nullptr)
      if (uint32_t result = operation(header, passThru)) return result;
    block += length;
  }
  return 0;
}

// The walk's result is dropped: if a bad block stops it, the sum gathered up to there is stored.
void Subheap::SetUpAvailableSpace() const {
  uint32_t total = 0;
  if (Length() > kSubheapOverhead) Walk(nullptr, &FreeBlock::SetUpAvailableSpace, nullptr, &total, true);
  SetAvailableSpace(total);
}

// Adds to the total without clearing it, so one counter can run over several subheaps. A non-zero
// result means that the walk stopped early.
uint32_t Subheap::PurgeableSpace(uint32_t* runningTotal) const {
  if (Length() <= kSubheapOverhead) return 0;
  return Walk(&RelocatableBlock::PurgeableSpace, nullptr, nullptr, runningTotal, true);
}

// Rewrites the header and tail from the length, files the subheap, then walks its blocks. The
// parameters' subheap fields start afresh for each subheap with a full record, while freeSpace
// runs on across subheaps.
uint32_t Subheap::AttachBlock(Subheap subheap, void* attachHeapParameters) {
  auto& parameters = *static_cast<AttachHeapParameters*>(attachHeapParameters);
  uint32_t length = subheap.Length();
  subheap.SetFlagsAndLength((uint32_t(kSubheapBlockKind) << kindPos) | (length / 8));
  Board::Store32(subheap.End() - 4, subheap.GetAddress().Value());
  SubheapArray(parameters.subheapArray).AddSubheap(subheap, length, -1);
  if (length < kSubheapOverhead) {
    parameters.previousFree = 1;
    return 0;
  }
  SubheapTree(parameters.subheapTree).insertNode(subheap);
  parameters.subheapAvailableSpace = 0;
  parameters.subheapFirstFreeBlockCache = kNilAddress;
  // A subheap without blocks has no last block, let alone a free one.
  parameters.subheapLastIsFree = length > kSubheapOverhead ? 1 : 0;
  parameters.previousFree = 0;
  uint32_t result = subheap.Walk(&RelocatableBlock::AttachBlock, &FreeBlock::AttachBlock, nullptr, &parameters, true);
  // Only a slow attach stores the gathered values; otherwise the fields already in the record
  // stand, and freeSpace is summed from those.
  if (parameters.slowAttach != 0) {
    subheap.SetAvailableSpace(parameters.subheapAvailableSpace);
    subheap.SetLastBlockFree(parameters.subheapLastIsFree != 0);
    subheap.SetFirstSecondaryFreeBlockCache(FreeBlock(parameters.subheapFirstFreeBlockCache));
  }
  parameters.freeSpace += subheap.AvailableSpace();
  // A subheap counts as free space for the block after it.
  parameters.previousFree = 1;
  return result;
}

uint32_t Subheap::HeapStatistics(Subheap subheap, void* heapStatisticParams) {
  auto& parameters = *static_cast<HeapStatisticParams*>(heapStatisticParams);
  ++parameters.subheapCount;
  if (subheap.Length() <= kSubheapOverhead) return 0;
  subheap.Walk(&RelocatableBlock::HeapStatistics, nullptr, nullptr, heapStatisticParams, true);
  return 0;
}

// Sends Purge to the objects whose blocks have at least the wanted level: with purgeLevel 2, a
// block of level 2 qualifies and one of level 1 does not. A non-zero result ends the purge, either
// because a large enough free block exists or because a block has length 0.
uint32_t Subheap::PurgeOneSubheap(Subheap subheap, void* purgeParams) {
  auto& parameters = *static_cast<PurgeParams*>(purgeParams);
  RAMHeap heap(parameters.compactionParams->heap);
  heap.SetRestartPurgingBlock(kNilAddress);
  // The end is taken once: purging may merge the subheap with others.
  Address last = subheap.LastBlockStart();
  Address block = subheap.FirstBlock();
  while (subheap.GetAddress() <= block && block <= last) {
    if (IsRelocatable(BlockHeader(block))) {
      CommonHeader common = MovableBlock(block).Header();
      if (common.PurgeLevel() >= parameters.purgeLevel) {
        RAMReference object = common.Handle();
        Address subheapAddress = subheap.GetAddress();
        ObjectMethod(object.Value(), kPurgeOperation);
        // The purge may have merged this subheap into another, so it is found again from its old
        // address before its record is used.
        subheap = heap.ContainingSubheap(subheapAddress);
        if (subheap.IsNil()) return 0;
        if (parameters.compactionParams->requestedLength < heap.LookupTable().LargestFreeBlockSize())
          return subheap.FirstBlock().Value();
        if (IsUsableReference(object) && Locator::Of(object).Kind() != Locator::kUnattached) {
          // This block survived its purge, so the walk can return to it. If A survives and B after
          // it is freed, the walk goes back to A, steps over it without purging it again and meets
          // whatever now follows.
          heap.SetRestartPurgingBlock(block);
        } else {
          // The block was freed and may have been merged: go on after the
          // last block known to stay.
          Address restart = heap.RestartPurgingBlock();
          block = restart.IsNil() ? subheap.FirstBlock() : restart;
        }
      }
    }
    uint32_t length = BlockLength(BlockHeader(block));
    if (length == 0) return block.Value();
    block += length;
  }
  return 0;
}

// The length is read first, because ejecting may change the header. A failed ejection returns
// before the totals are touched, so they cover only blocks already dealt with. A reserve block
// adds no length but can still become firstEjectedBlock.
uint32_t Subheap::EjectOne(BlockHeader block, void* ejectOneParams) {
  auto& parameters = *static_cast<EjectOneParams*>(ejectOneParams);
  RAMHeap heap(parameters.heap);
  Subheap subheap(parameters.subheap);
  uint32_t length = BlockLength(block);
  if (IsRelocatable(block)) {
    if (heap.EjectMovableBlock(subheap, block.GetAddress()) < 0) return block.GetAddress().Value();
    parameters.ejectedLength += length;
  } else if (block.Kind() == kFreeBlockKind) {
    heap.LookupTable().DetachNode(FreeBlock(block.GetAddress()));
    parameters.ejectedLength += length;
  }
  if (parameters.firstEjectedBlock.IsNil()) parameters.firstEjectedBlock = block.GetAddress();
  return 0;
}

uint32_t Subheap::Scramble(Subheap subheap, void* heapAddress) {
  RAMHeap heap(*static_cast<Address*>(heapAddress));
  if (subheap.Length() <= kSubheapOverhead) return 0;
  Address first = subheap.FirstBlock();
  if (IsRelocatable(BlockHeader(first))) {
    uint32_t length = BlockLength(BlockHeader(first));
    if (heap.EjectMovableBlock(subheap, first) >= 0) {
      uint32_t freed = length;
      BlockHeader next(first + length);
      // The bound must be tested first: the end mark is 0 and would read as a free block of length
      // 0. With a first block of 64 bytes and a free one of 32 after it, the new free block gets
      // 96.
      if (first + length <= subheap.LastBlockStart() && next.Kind() == kFreeBlockKind) {
        heap.LookupTable().DetachNode(FreeBlock(next.GetAddress()));
        freed += BlockLength(next);
      }
      heap.NewFreeBlock(subheap, first, freed);
      // No block can start below the first one, so the cache may name it without a search.
      subheap.SetFirstSecondaryFreeBlockCache(FreeBlock(first));
    }
  }
  heap.HeavyCompact(subheap, kAllOnes);
  return 0;
}
