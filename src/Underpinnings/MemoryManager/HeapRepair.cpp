// The repair of a heap taken over at a restart, the unlocking that every
// attach does, and the announcement of what a repair lost.
//
// The repair trusts only what two sides confirm: a RAM-object locator and
// the block it leads to, whose handle leads back to the locator (and whose
// length does not run over another such block). Every other locator of
// that kind is deleted; every stretch of the blocks area
// that is not such a block (free blocks, subheap records and end marks,
// nonrelocatable blocks, garbage) becomes free space of one subheap over
// the whole area.
#include "Underpinnings/MemoryManager/HeapRepair.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ObjectListBlocks.h"
#include "Underpinnings/MemoryManager/FreeBlockCheck.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/MemoryManager/PowerFailSafeBackupStream.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"

using namespace BlockHeaderBits;

TAVEL_SYSTEM_GLOBAL constinit RAMReference iMainHeapWasRepaired;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCardHeapWasRepaired;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentPCCard;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCardSlotOneText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCardSlotTwoText;

namespace {

// Whether the word is the reference of a locator of the heap's array.
bool InLocatorArray(RAMHeap heap, uint32_t reference) {
  Address locator(reference - Locator::referenceOffset);
  Address array = heap.LocatorArray();
  return reference >= Locator::referenceOffset && locator >= array && locator - array < heap.LocatorArrayLength() &&
         (locator - array) % Locator::size == 0;
}

// While a backup prepares, its first block hangs on a locator outside the
// array (in the backup's record): the repair must keep that block too.
bool IsHeldEarlyBackupLocator(uint32_t reference) {
  PowerFailSafeBackupStream stream = gBackupStream();
  uint8_t status = stream.BackupStatus();
  return status >= PrepareSystemBackupPart1 && status <= PrepareSystemBackupPart3 &&
         reference == stream.EarlyLocator().Reference().Value();
}

// A valid connected relocatable block at the header: every word read lies
// in the blocks area, and its handle in the locator array.
bool ValidBlockAt(RAMHeap heap, Address header) {
  // Blocks end 8 bytes before the heap's end at the latest.
  Address end = heap.HeapEnd() - 8;
  if (header < heap.FirstBlock() || !header.IsAligned(8) || header >= end) return false;
  AllocatableBlock block(header);
  if (block.Kind() != kMovableBlockKind && block.Kind() != kLargeBlockKind) return false;
  uint32_t length = BlockLength(block);
  if (length < block.HeaderLength() || length > end - header) return false;
  uint32_t handle = Board::Load32(block.CommonHeaderAddress() + 4);
  return (InLocatorArray(heap, handle) || IsHeldEarlyBackupLocator(handle)) &&
         RelocatableBlock(header).IsValidConnectedBlock(heap);
}

// Damaged memory that looks like a movable block.
bool LooksMovable(Address header) {
  BlockKind kind = BlockHeader(header).Kind();
  return kind == kMovableBlockKind ||
         (kind == kLargeBlockKind && (Board::Load32(header + 8) >> kindPos) == kMovableBlockKind);
}

uint32_t LostFlagOf(Locator locator) {
  Locator::GenerationKind generation = locator.Generation();
  bool uncommitted = generation == Locator::kGenerationUncommitted || generation == Locator::kGenerationNone;
  return uncommitted ? kRepairDeletedUncommitted : kRepairDeletedCommitted;
}

uint32_t DeleteIfDamaged(RAMReference reference, void* raw) {
  RAMHeap heap(*static_cast<Address*>(raw));
  Locator locator = Locator::Of(reference);
  if (locator.Kind() != Locator::kFastDispatchedRAM || heap.LeadsToValidBlock(locator)) return 0;
  heap.SetFlags(heap.Flags() | LostFlagOf(locator));
  // The data word first: a reset between the two stores leaves a RAM-object
  // locator that leads nowhere, which the next repair deletes again, rather
  // than one that reads as free but lies on no free list.
  locator.SetData(uint32_t(Locator::kDeleted));
  locator.SetFlagsAndClass((locator.FlagsAndClass() & Locator::generationMask) | Locator::kFreeLocatorFlags);
  return 0;
}

void DeleteDamagedLocators(RAMHeap heap) {
  Address address = heap.GetAddress();
  DirectoryOf(heap).EachLocatorInHeap(&DeleteIfDamaged, &address);
}

// A run of damaged memory becomes one free block.
void FreeRun(Address start, Address end) {
  if (end <= start) return;
  if constexpr (kSimulatorBuild) DebugWarning("new free block at %.8lx, %.8lx long", Long(start.Value()), Long(end - start));
  InitFreeBlock(start, end - start);
}

// The clusters whose own locator was deleted leave the cluster list.
void ForgetDeletedClusters(RAMHeap heap) {
  RAMReference list = heap.ClusterList();
  if (!InLocatorArray(heap, list.Value()) || Locator::Of(list).Kind() != Locator::kFastDispatchedRAM) return;
  Address elements = Locator::Of(list).BlockPointer() + 4;
  uint32_t count = ObjectListCount(list);
  for (uint32_t index = 0; index < count; ++index) {
    uint32_t cluster = Board::Load32(elements + 4 * index);
    if (cluster == 0) continue;
    bool attached = InLocatorArray(heap, cluster) && Locator::Of(RAMReference(cluster)).Kind() != Locator::kUnattached;
    if (!attached) Board::Store32(elements + 4 * index, 0);
  }
}

struct SearchAfterParams {
  Address heap;
  Address after;
  Address best;
};

uint32_t KeepLowestAfter(RAMReference reference, void* raw) {
  auto& params = *static_cast<SearchAfterParams*>(raw);
  Locator locator = Locator::Of(reference);
  if (locator.Kind() != Locator::kFastDispatchedRAM || !RAMHeap(params.heap).LeadsToValidBlock(locator)) return 0;
  Address header = MovableBlock::FromData(locator.BlockPointer()).GetAddress();
  if (params.after < header && header < params.best) params.best = header;
  return 0;
}

// The headers of the blocks that the heap's locators confirm, in address
// order (a host table for the length of one repair).
uint32_t CollectValidHeader(RAMReference reference, void* raw) {
  auto& collected = *static_cast<std::pair<Address, std::vector<uint32_t>>*>(raw);
  Locator locator = Locator::Of(reference);
  if (locator.Kind() == Locator::kFastDispatchedRAM && RAMHeap(collected.first).LeadsToValidBlock(locator))
    collected.second.push_back(MovableBlock::FromData(locator.BlockPointer()).GetAddress().Value());
  return 0;
}

std::vector<uint32_t> ValidBlockHeaders(RAMHeap heap) {
  std::pair<Address, std::vector<uint32_t>> collected{heap.GetAddress(), {}};
  DirectoryOf(heap).EachLocatorInHeap(&CollectValidHeader, &collected);
  CollectValidHeader(gBackupStream().EarlyLocator().Reference(), &collected);
  std::sort(collected.second.begin(), collected.second.end());
  return std::move(collected.second);
}

// Whether another confirmed block starts inside the block: then the
// block's length is damaged, and keeping it would hide the other.
bool SwallowsAnother(const std::vector<uint32_t>& headers, Address block) {
  auto after = std::upper_bound(headers.begin(), headers.end(), block.Value());
  return after != headers.end() && *after - block.Value() < BlockLength(BlockHeader(block));
}

// The first confirmed block after `block`: what SearchLocatorsForBlockAfter
// finds, taken from the headers collected before the walk (the walk
// changes no locator and writes only below the block it stands on), so a
// run of damage costs a search of the table, not a walk of every locator.
Address NextValidHeaderAfter(const std::vector<uint32_t>& headers, Address block, Address end) {
  auto after = std::upper_bound(headers.begin(), headers.end(), block.Value());
  return after != headers.end() && Address(*after) < end ? Address(*after) : end;
}

struct UnlockParams {
  Address heap;
  bool unlocked;
};

uint32_t UnlockOne(RAMReference reference, void* raw) {
  auto& params = *static_cast<UnlockParams*>(raw);
  RAMHeap heap(params.heap);
  Locator locator = Locator::Of(reference);
  if (locator.Kind() != Locator::kFastDispatchedRAM) return 0;
  if (!heap.LeadsToValidBlock(locator)) {
    params.unlocked = false;
    return 1;
  }
  CommonHeader header = CommonHeader::OfData(locator.BlockPointer());
  if (locator.WriteHitch() && header.Observed()) {
    header.SetObserved(false);
    locator.SynchronizeWriteHitch();
  }
  if (!heap.SetBlockLocked(reference, false)) {
    params.unlocked = false;
    return 1;
  }
  return 0;
}

}  // namespace

bool RAMHeap::LeadsToValidBlock(Locator locator) const {
  Address data = locator.BlockPointer();
  Address first = FirstBlock();
  if (!data.IsAligned(8) || data < first + kSmallHeaderSize || data >= HeapEnd()) return false;
  if (Board::Load32(data - 4) != locator.Reference().Value()) return false;
  // FromData reads the flags word's low byte, inside the small header.
  Address header = Board::Load8(data - 5) != 0 ? data - kSmallHeaderSize : data - kLargeHeaderSize;
  return ValidBlockAt(*this, header);
}

Address RAMHeap::SearchLocatorsForBlockAfter(Address address) const {
  SearchAfterParams params{GetAddress(), address, HeapEnd()};
  DirectoryOf(*this).EachLocatorInHeap(&KeepLowestAfter, &params);
  KeepLowestAfter(gBackupStream().EarlyLocator().Reference(), &params);
  return params.best < HeapEnd() ? params.best : kNilAddress;
}

void RAMHeap::RepairHeap() const {
  DeleteDamagedLocators(*this);
  const std::vector<uint32_t> headers = ValidBlockHeaders(*this);

  // The blocks area as one subheap: its blocks from after the record to
  // before the end mark.
  Address end = HeapEnd() - 8;
  Address runStart;
  Address firstValidBlock;
  Address lastBlock;
  for (Address block = FirstBlock() + kSubheapRecordSize; block < end;) {
    TAVEL_CHECK_TEXT(lastBlock.IsNil() || block > lastBlock, "block > lastBlock");
    lastBlock = block;
    if (ValidBlockAt(*this, block) && !SwallowsAnother(headers, block)) {
      if (firstValidBlock.IsNil()) firstValidBlock = block;
      RelocatableBlock(block).Header().SetLockedBlock(false);
      if (!runStart.IsNil()) {
        FreeRun(runStart, block);
        runStart = kNilAddress;
      }
      block += BlockLength(block);
      continue;
    }
    if (LooksMovable(block)) SetFlags(Flags() | kRepairFoundMovableDamage);
    if (runStart.IsNil()) runStart = block;
    block = NextValidHeaderAfter(headers, block, end);
  }
  if (!runStart.IsNil()) FreeRun(runStart, end);
  TAVEL_CHECK_TEXT(!firstValidBlock.IsNil(), "firstValidBlock != nil");

  // Nonrelocatable blocks and the records of the other subheaps lie in the
  // free space now.
  Subheap whole(FirstBlock());
  whole.SetUpBlock(HeapEnd() - FirstBlock());
  whole.SetFlags(0);
  whole.SetReserve(0);
  // No locator may lead into memory that became free.
  DeleteDamagedLocators(*this);
  ForgetDeletedClusters(*this);
  DirectoryOf(*this).RelinkFreeLocators();
  DirectoryOf(*this).RepairCrowdedFlags();
}

bool RAMHeap::UnlockBlocksAndClearObservedBits() const {
  UnlockParams params{GetAddress(), true};
  DirectoryOf(*this).EachLocatorInHeap(&UnlockOne, &params);
  return params.unlocked;
}

// Announcements ---------------------------------------------------------------------------------

namespace {

// The slot number of the card that holds the heap: its slot, then the
// slot's number.
uint32_t SlotNumberOf(RAMReference card) {
  ArgumentWord slot = ObjectMethod(card.Value(), kCardSlotOperation);
  return uint32_t(ObjectMethod(slot, kCardSlotNumberOperation));
}

void SetCurrentCardText(RAMReference text) {
  if (!iCurrentPCCard.IsNil()) Intrinsic(kSetIndexicalIntrinsic, iCurrentPCCard.Value(), Arguments(text.Value()));
}

}  // namespace

uint32_t AnnounceHeapRepairs(RAMHeap heap, void*) {
  // A system without the announcements bound (an image that lacks them)
  // cannot tell, but must not send to nil either.
  if ((heap.Flags() & kRepairDeletedCommitted) != 0) {
    if (heap.IsMainRAMHeap()) {
      if (!iMainHeapWasRepaired.IsNil()) ObjectMethod(iMainHeapWasRepaired.Value(), kAnnounceOperation);
    } else if (!iCardHeapWasRepaired.IsNil()) {
      // A heap without a container (its roster not linked) has no slot to name.
      RAMReference card = heap.HeapContainer();
      if (!card.IsNil()) ObjectMethod(iCardHeapWasRepaired.Value(), kSetTargetOperation, Arguments(card.Value()));
      switch (card.IsNil() ? 0 : SlotNumberOf(card)) {
        case 1:
          SetCurrentCardText(iCardSlotOneText);
          break;
        case 2:
          SetCurrentCardText(iCardSlotTwoText);
          break;
        default:
          if constexpr (kSimulatorBuild)
            ReportFailedCheck(__FILE__, __LINE__, "unknown slot number in AnnounceHeapRepairs");
          break;
      }
      ObjectMethod(iCardHeapWasRepaired.Value(), kAnnounceOperation);
    }
  }
  heap.SetFlags(heap.Flags() & ~RAMHeap::kRepairFlagsMask);
  return 1;
}
