// A RAM heap: one range of battery-backed memory holding the locator array,
// the emergency buffer and the blocks area from firstBlock to heapEnd. The
// blocks area is a run of top-level blocks: subheaps (which hold the movable
// blocks and the free blocks), nonrelocatable blocks cut from subheap tops,
// and locked relocatable blocks. Two subheaps are never adjacent; a
// top-level block's PreviousFree says that a subheap precedes it.
//
// The heap record is a view over simulated memory (964 bytes): the Heap base
// (Heap.h), then
//   +28  emergencyBufferInUse (byte)     +32  emergencyBuffer
//   +36  emergencyBufferLength           +40  minimalEmergencyBufferLength
//   +44  firstBlock                      +48  freeSpace
//   +52  subheapTree (-> +56)            +56  subheapTreeRoot (root, count)
//   +64  clusterList                     +68  locatorPageDirectory (24 bytes)
//   +92  freeBlockLookupTable (144)      +236 subheapArray (600)
//   +836 resizedObject                   +840 resizedBlock
//   +844 memoryManagerCompactionLock (byte)
//   +848 compactionFunctions: 10 entries {compactor number, 0}
//   +928 numCompactionFunctions          +932 lastCompactionFunctionIndex
//   +936 locatorArraySizeVolumeHeaderAddress
//   +940 firstBlockVolumeHeaderAddress   +944 overlappedMoveTrackRec
//   +948 atomicWriteState                +952 shutdownStateAddress
//   +956 restartPurgingBlock             +960 locatorCompactionInfoVolumeHeaderAddress
//
// The memory manager never raises on a shortage: allocation answers nil or
// false after the lookup table, the compactors and the buffers were tried.
// Lengths given to the allocation and resizing operations are logical
// lengths; the rest take physical ones.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/FreeBlockLookupTable.h"
#include "Underpinnings/MemoryManager/Heap.h"
#include "Underpinnings/MemoryManager/OverlappedMove.h"
#include "Underpinnings/MemoryManager/Subheap.h"
#include "Underpinnings/MemoryManager/SubheapArray.h"
#include "Underpinnings/MemoryManager/SubheapTree.h"
#include "Underpinnings/ObjectFramework/AtomicWrite.h"
#include "Underpinnings/ObjectFramework/Locator.h"

// The compactors a heap can run, by the number its compactor list stores.
enum HeapCompactorNumber : uint32_t {
  kNoCompactor = 0,
  kHeapCompactor = 1,
  kHeapPurger = 2,
  kHeapExtraShadowDestroyer = 3,
  kRunGarbageCollectorNotTooSoon = 4,
  kRunEphemeralRecycling = 5,
};

class RAMHeap;
class PrimordialHeapProxy;
struct PageMappingRecord;

// Why an attach refused a volume's heap.
enum class HeapAttachFailure : uint32_t {
  kNone = 0,
  kProxyRefused,               // the header, or the renumbering, failed
  kNoShutdownState,            // no shutdown-state record with its two records
  kAtomicWriteNotFinished,     // the pending atomic write could not be replayed
  kOverlappedMoveNotFinished,  // the interrupted move could not be completed
  kLayoutDoesNotFit,           // the heap's stored layout is impossible
  kLocatorCompactionInterrupted,  // a compaction state this build cannot resume
  kDamagedBlocks,              // blocks of no known kind, even after repair
};

// What every compactor is given (a host record).
struct HeapCompactionParams {
  Address heap;
  uint32_t requestedLength;     // all ones: as much as possible
  Address compactedSubheap;     // nil: the whole heap
  RAMReference resizedObject;
};

inline constexpr uint32_t kAllOnes = 0xFFFFFFFF;
// Above this a movable block never grows.
inline constexpr uint32_t kLargestMovableBlock = 0x10000000;
// A full-size subheap (one that holds blocks) is longer than this.
inline constexpr uint32_t kFullSizeSubheapMinimum = 49;

// Walk functions answer 0 to go on; anything else stops the walk and is its
// result.
using HeapWalkFunction = uint32_t (*)(BlockHeader block, void* passThru);
using SubheapWalkFunction = uint32_t (*)(Subheap subheap, void* passThru);

class RAMHeap : public Heap {
 public:
  // Each field follows the one before it but for the two flag bytes, which
  // take a whole word each; the embedded records are runs of words.
  static constexpr RecordField<uint8_t> emergencyBufferInUseOffset{Heap::size};
  static constexpr RecordField<Address> emergencyBufferOffset{emergencyBufferInUseOffset + 4};
  static constexpr RecordField<uint32_t> emergencyBufferLengthOffset{emergencyBufferOffset.End()};
  static constexpr RecordField<uint32_t> minimalEmergencyBufferLengthOffset{emergencyBufferLengthOffset.End()};
  static constexpr RecordField<Address> firstBlockOffset{minimalEmergencyBufferLengthOffset.End()};
  static constexpr RecordField<uint32_t> freeSpaceOffset{firstBlockOffset.End()};
  static constexpr RecordField<Address> subheapTreeOffset{freeSpaceOffset.End()};
  // The subheap tree's record: root and node count.
  static constexpr RecordField<uint32_t, 2> subheapTreeRootOffset{subheapTreeOffset.End()};
  static constexpr RecordField<uint32_t> clusterListOffset{subheapTreeRootOffset.End()};
  static constexpr uint32_t kLocatorPageDirectorySize = 24;
  static constexpr RecordField<uint32_t, kLocatorPageDirectorySize / 4> locatorPageDirectoryOffset{
      clusterListOffset.End()};
  static constexpr RecordField<uint32_t, FreeBlockLookupTable::size / 4> freeBlockLookupTableOffset{
      locatorPageDirectoryOffset.End()};
  static constexpr RecordField<uint32_t, SubheapArray::size / 4> subheapArrayOffset{
      freeBlockLookupTableOffset.End()};
  static constexpr RecordField<uint32_t> resizedObjectOffset{subheapArrayOffset.End()};
  static constexpr RecordField<uint32_t> resizedBlockOffset{resizedObjectOffset.End()};
  static constexpr RecordField<uint8_t> memoryManagerCompactionLockOffset{resizedBlockOffset.End()};
  static constexpr uint32_t kMaxCompactionFunctions = 10;
  static constexpr uint32_t kCompactionFunctionEntrySize = 8;
  // Each entry: the compactor's number and a zero word.
  static constexpr RecordField<uint32_t, kMaxCompactionFunctions * kCompactionFunctionEntrySize / 4>
      compactionFunctionsOffset{memoryManagerCompactionLockOffset + 4};
  static constexpr RecordField<uint32_t> numCompactionFunctionsOffset{compactionFunctionsOffset.End()};
  static constexpr RecordField<uint32_t> lastCompactionFunctionIndexOffset{numCompactionFunctionsOffset.End()};
  static constexpr RecordField<Address> locatorArraySizeVolumeHeaderAddressOffset{
      lastCompactionFunctionIndexOffset.End()};
  static constexpr RecordField<Address> firstBlockVolumeHeaderAddressOffset{
      locatorArraySizeVolumeHeaderAddressOffset.End()};
  static constexpr RecordField<Address> overlappedMoveTrackRecOffset{firstBlockVolumeHeaderAddressOffset.End()};
  static constexpr RecordField<Address> atomicWriteStateOffset{overlappedMoveTrackRecOffset.End()};
  static constexpr RecordField<Address> shutdownStateAddressOffset{atomicWriteStateOffset.End()};
  static constexpr RecordField<Address> restartPurgingBlockOffset{shutdownStateAddressOffset.End()};
  static constexpr RecordField<Address> locatorCompactionInfoVolumeHeaderAddressOffset{
      restartPurgingBlockOffset.End()};
  static constexpr uint32_t size = locatorCompactionInfoVolumeHeaderAddressOffset.End();

  // The flag bits of the Heap flags word this record uses.
  static constexpr uint32_t kEntryCheckLevelMask = 0x3;
  static constexpr uint32_t kExitCheckLevelPos = 2;
  static constexpr uint32_t kExitCheckLevelMask = 0xC;
  static constexpr uint32_t kRepairFlagsMask = 0x3800;

  // The emergency buffer's levels: M (the main heap's extra reserve) and
  // L = M + 32768.
  static constexpr uint32_t kMainHeapReserve = 32768;
  static constexpr uint32_t kEmergencyBufferSlack = 4096;

  using Heap::Heap;

  // Fields ---------------------------------------------------------------------------------
  bool EmergencyBufferInUse() const { return Byte(emergencyBufferInUseOffset) != 0; }
  void SetEmergencyBufferInUse(bool inUse) const { SetByte(emergencyBufferInUseOffset, inUse ? 1 : 0); }
  Address EmergencyBuffer() const { return AddressAt(emergencyBufferOffset); }
  uint32_t EmergencyBufferLength() const { return Word(emergencyBufferLengthOffset); }
  uint32_t MinimalEmergencyBufferLength() const { return Word(minimalEmergencyBufferLengthOffset); }
  Address FirstBlock() const { return AddressAt(firstBlockOffset); }
  uint32_t FreeSpace() const { return Word(freeSpaceOffset); }
  SubheapTree Subheaps() const { return SubheapTree(AddressAt(subheapTreeOffset)); }
  RAMReference ClusterList() const { return RAMReference(Word(clusterListOffset)); }
  void SetClusterList(RAMReference list) const { SetWord(clusterListOffset, list.Value()); }
  Address LocatorPageDirectoryAddress() const { return address_ + locatorPageDirectoryOffset; }
  FreeBlockLookupTable LookupTable() const { return FreeBlockLookupTable(address_ + freeBlockLookupTableOffset); }
  SubheapArray Array() const { return SubheapArray(address_ + subheapArrayOffset); }
  RAMReference ResizedObject() const { return RAMReference(Word(resizedObjectOffset)); }
  RAMReference ResizedBlock() const { return RAMReference(Word(resizedBlockOffset)); }
  bool CompactionLock() const { return Byte(memoryManagerCompactionLockOffset) != 0; }
  void SetCompactionLock(bool locked) const { SetByte(memoryManagerCompactionLockOffset, locked ? 1 : 0); }
  uint32_t NumCompactionFunctions() const { return Word(numCompactionFunctionsOffset); }
  uint32_t LastCompactionFunctionIndex() const { return Word(lastCompactionFunctionIndexOffset); }
  HeapCompactorNumber CompactionFunction(uint32_t index) const {
    return HeapCompactorNumber(Word(compactionFunctionsOffset + kCompactionFunctionEntrySize * index));
  }
  OverlappedMoveTrackingRecord OverlappedMoveTrackRec() const {
    return OverlappedMoveTrackingRecord(AddressAt(overlappedMoveTrackRecOffset));
  }
  AtomicWriteState AtomicWriteStateRecord() const { return AtomicWriteState(AddressAt(atomicWriteStateOffset)); }
  Address ShutdownStateAddress() const { return AddressAt(shutdownStateAddressOffset); }
  Address RestartPurgingBlock() const { return AddressAt(restartPurgingBlockOffset); }
  void SetRestartPurgingBlock(Address block) const { SetAddressAt(restartPurgingBlockOffset, block); }

  bool IsMainRAMHeap() const;
  // M: 32768 for the main RAM heap, 0 for any other.
  uint32_t ExtraReserve() const { return IsMainRAMHeap() ? kMainHeapReserve : 0; }
  // The container of the heap's volume roster, nil without one.
  RAMReference HeapContainer() const;

  // Set-up (HeapInitialization.cpp) ------------------------------------------------------------
  // Common set-up: the record over [begin, begin + size) with the locator
  // array, the emergency buffer before firstBlock, and empty indexes.
  void SetUpCommon(Address heapBegin, uint32_t heapSize, uint32_t locatorArrayLength, uint32_t locatorPageReserve,
                   Address firstBlock) const;
  // A heap for a new volume: the emergency buffer sized for the page
  // reserve, one subheap over the rest.
  static RAMHeap NewVolumeHeap(Address record, Address heapBegin, uint32_t heapSize, uint32_t locatorPages);
  // An empty heap with a locator array of the given length, the target of a
  // restore: one subheap from firstBlock to the end.
  static RAMHeap RestoreTargetHeap(Address record, Address heapBegin, uint32_t heapSize, uint32_t locatorArrayLength,
                                   Address firstBlock);
  void RegisterCompactor(HeapCompactorNumber compactor) const;
  // Takes over the heap of an existing volume image: finishes the atomic
  // write and the overlapped move a reset interrupted, moves the image's
  // pointers to where it lies now, rebuilds the indexes kept only in memory
  // and unlocks every block, repairing the heap when asked or when a block
  // cannot be unlocked. *ok is false, with the heap not usable, when the
  // image or its records cannot be trusted; `failure`, when given, tells why.
  static RAMHeap AttachedHeap(Address record, PrimordialHeapProxy& proxy, bool repair, bool* ok,
                              HeapAttachFailure* failure = nullptr);
  // The first part of every attach alone: the pending atomic write and the
  // interrupted move finished. A backup's final move needs only this: the
  // heap it covers is given up, and attaching it would undo the move.
  static HeapAttachFailure FinishInterruptedWork(PrimordialHeapProxy& proxy);
  // The heap record over the proxy's heap with its indexes rebuilt from the
  // blocks, after the repair when asked. Refuses (none, with nothing of the
  // image written) a heap whose layout does not fit the image; a walk that
  // meets a block of no known kind answers kDamagedBlocks.
  HeapAttachFailure AttachHeap(PrimordialHeapProxy& proxy, bool repair) const;
  // The indexes kept only in memory (the subheap array and tree, the free
  // blocks' lookup table and trees, the free space) made empty and rebuilt
  // from a walk of the blocks; false when the walk met a block of no known
  // kind. A reset can cut their update short anywhere.
  bool RebuildBlockIndexes() const;
  void EmptyBlockIndexes() const;

  // Repair (HeapRepair.cpp) ---------------------------------------------------------------------
  // Deletes the locators whose blocks cannot be trusted, turns every stretch
  // of the blocks area that is no valid relocatable block into free space
  // and makes the whole blocks area one subheap; flag bits 11 to 13 tell
  // what was lost.
  void RepairHeap() const;
  // The lowest block header above `address` that a RAM-object locator of
  // the heap leads to, nil when none does.
  Address SearchLocatorsForBlockAfter(Address address) const;
  // Clears Observed (and resynchronises the write hitch) where a block is
  // observed, and unlocks every locked block; false when a block could not
  // be unlocked or a locator does not lead to a sound block.
  bool UnlockBlocksAndClearObservedBits() const;
  // Whether the data pointer leads to a valid connected relocatable block
  // of the blocks area (read only where the words lie in the heap).
  bool LeadsToValidBlock(Locator locator) const;

  // Locking (BlockLocking.cpp) ------------------------------------------------------------------
  // Locks or unlocks the object block of the handle; false when no room
  // could be found, with the block unchanged.
  bool SetBlockLocked(RAMReference handle, bool lock) const;
  bool LockBlockByCopying(RAMReference handle) const;
  bool UnlockBlockByCopying(RAMReference handle) const;
  bool LockBlockByCopyingAllowUnlockInPlace(RAMReference handle) const;
  // Splits the block's subheap around it; false, with nothing changed but
  // the order of the blocks after it, when the subheap lacks the room for
  // the fillers and a trailing subheap (96 bytes).
  bool LockBlockInPlaceAllowUnlockInPlace(RAMReference handle) const;
  void UnlockBlockInPlace(RAMReference handle) const;

  // Free-block primitives (RAMHeapSpace.cpp) -------------------------------------------------
  Address NewFreeBlock(Subheap subheap, Address address, uint32_t length) const;
  FreeBlock SetFreeBlockLength(Subheap subheap, FreeBlock block, uint32_t newLength) const;
  Subheap NewSubheap(Address address, uint32_t length) const;
  // New length 0 removes the subheap; a shrink answers the first address
  // after its new end (the subheap's address for 0); nil on failure.
  Address SetSubheapLength(Subheap subheap, uint32_t newLength, bool noCompaction) const;
  uint32_t CoalesceSubheaps(Subheap before, Subheap after, Address space, uint32_t length) const;
  Subheap ContainingSubheap(Address address) const { return Subheaps().ContainingSubheap(address); }

  // Relocatable blocks (RAMHeapAllocation.cpp) ----------------------------------------------
  RAMReference NewRelocatableBlock(Locator locator, uint32_t length, uint32_t flags, ClassNumber classNumber) const;
  // The block's header address, nil when there is no room.
  Address NewUnlocatedRelocatableBlock(uint32_t length, uint32_t flags) const;
  RAMReference NewLargestRelocatableBlockWithoutMoving(Locator locator, uint32_t flags, ClassNumber classNumber) const;
  Address GetRelocatableSpace(uint32_t physicalLength, bool compactAllowed) const;
  void DestroyRelocatableBlock(RAMReference handle) const;
  uint32_t DestroyUnlocatedRelocatableBlock(Address header) const;
  void EarlyDestroyRelocatableBlock(Locator locator) const;
  uint32_t DestroyMovableBlock(Address header, uint32_t length) const;
  bool SetRelocatableBlockLength(RAMReference handle, uint32_t length) const;
  bool SetRelocatableBlockLength(Address header, uint32_t length) const;
  // The new data address, nil when the block cannot have that length.
  Address SetMovableBlockLength(Address header, Locator locator, uint32_t physicalLength) const;

  // Locators and clusters (RAMHeapLocators.cpp) ---------------------------------------------
  // A new object block with a new locator on an uncrowded page of the
  // cluster.
  RAMReference NewRelocatableBlock(uint32_t length, uint32_t flags, RAMReference cluster,
                                   ClassNumber classNumber) const;
  // A locator of the cluster (its data word is the caller's); nil when no
  // page can be had.
  Locator AllocateLocator(ClassNumber classNumber, RAMReference cluster) const;
  // `count` consecutive locators of the cluster, unattached of the kind and
  // generation, on pages of their own; the first one's reference or nil.
  RAMReference AllocateLocatorRange(RAMReference cluster, uint32_t count, Locator::UnattachedLocatorKind kind,
                                    Locator::GenerationKind generation) const;
  // Imaginary locators (standing for objects of absent volumes); their
  // pages belong to the volume cluster, so that every page walk sees them.
  Locator AllocateImaginaryLocators(uint32_t count) const;
  void AllocateLocatorPages(PageMappingRecord* records, uint32_t count) const;
  RAMReference NewRawVolumeCluster() const;
  RAMReference NewRawCluster(ClassNumber classNumber, uint32_t fieldsLength) const;
  RAMReference NewChangesCluster(ClassNumber classNumber, uint32_t fieldsLength, RAMReference locator) const;
  void DeleteRawCluster(RAMReference handle) const;
  void ClearClusterFields(RAMReference handle, uint32_t length) const;
  void LinkClusterToPages(RAMReference handle, int32_t firstPage, int32_t lastPage) const;
  // Rebuilds the cluster list from the pages' clusters (up to the list's
  // room); answers the new count and reports the volume cluster.
  uint32_t ReconstructClusterList(RAMReference* volumeCluster) const;
  RAMReference FindTransientCluster() const;
  // The cluster of the heap's first page (locator 0 of page 0), nil before
  // there is one.
  RAMReference VolumeCluster() const;
  uint32_t EachHeapCluster(uint32_t (*function)(RAMReference cluster, void* passThru), void* passThru) const;
  uint32_t EachHeapClusterIncludingVolumeCluster(uint32_t (*function)(RAMReference cluster, void* passThru),
                                                 void* passThru) const;
  void EarlyDeleteNonKeepBlocks(bool deleteUncommitted) const;
  void FinishEarlyDeletingTransient() const;

  // Nonrelocatable blocks (RAMHeapAllocation.cpp) -------------------------------------------
  Address NewNonrelocatableBlock(uint32_t length, uint32_t flags, RAMReference cluster, ClassNumber classNumber) const;
  uint32_t DestroyNonrelocatableBlock(Address data) const;
  uint32_t DestroyNonrelocatableHeader(Address header) const;
  uint32_t ReleaseNonrelocatableSpace(Address header, uint32_t length) const;
  Address GetNonrelocatableSpace(uint32_t physicalLength, uint32_t* foundLength, uint32_t* consumed, bool atEnd) const;
  // A nonrelocatable block cut from the top of the subheap given rather
  // than of the one the subheap array chooses (for code that must place a
  // block, such as a test's ballast); nil when that subheap cannot give it.
  Address NewNonrelocatableBlockIn(Subheap subheap, uint32_t length, uint32_t flags, RAMReference cluster,
                                   ClassNumber classNumber) const;
  void DeleteAllNonrelocatableBlocks() const;

  // Growth (RAMHeap.cpp) ----------------------------------------------------------------------
  void AddFreeMemoryToHeap(Address address, uint32_t length) const;
  bool AddNonEmptyPrimaryBlockToHeap(Address header) const;
  void AddNonEmptyPrimaryBlockToHeapAndDelete(Address header) const;
  // Giving back the block at the heap's end (RAMHeapSpace.cpp) merges it into the subheap
  // before it (or makes it a subheap of its own). The merge's outcome is
  // planned before the heap's end moves over the block, so that a reset
  // partway through it can be mended: the subheap, and where the free block
  // it ends with begins (bit 0 set: the subheap is new or was a sliver, its
  // flags and reserve start at zero).
  struct EndMerge {
    Address subheap;
    uint32_t freeStart = 0;
  };
  EndMerge PlanEndMerge(Address header) const;
  // Repeats the merge's stores that the block walk reads (the subheap's
  // length and its last free block, up to the heap's end); the indexes and
  // the free-space counts are then to be rebuilt (RebuildBlockIndexes).
  void RedoEndMerge(EndMerge merge) const;

  // Walks and statistics (RAMHeap.cpp) ---------------------------------------------------------
  uint32_t Walk(HeapWalkFunction function, void* passThru) const;
  // Absent members skip their blocks; a block of any other kind stops the
  // walk and is answered.
  uint32_t Walk(HeapWalkFunction relocatable, HeapWalkFunction nonrelocatable, HeapWalkFunction subheap,
                void* passThru) const;
  uint32_t WalkFullSizeSubheaps(SubheapWalkFunction function, void* passThru, Subheap excluded) const;
  void EachNonrelocatableBlock(void (*function)(NonrelocatableBlock block, void* passThru), void* passThru) const;
  Address SafeNextBlock(Address header) const;
  static uint32_t BlockLength(Address header) { return ::BlockLength(BlockHeader(header)); }
  void HeapStatistics(HeapStatisticParams* params) const;
  uint32_t PurgeableSpace() const;
  void HeapDump(uint32_t level) const;
  void Scramble() const;

  // Volume header words (RAMHeap.cpp) ----------------------------------------------------------
  void SetLocatorArraySizeVolumeHeaderAddress(Address word) const;
  void SetFirstBlockVolumeHeaderAddress(Address word) const;
  void SetLocatorCompactionInfoVolumeHeaderAddress(Address word) const;
  void SetOverlappedTrackingRecordVolumeHeaderAddress(Address record) const;
  void SetAtomicWriteStateRecordAddress(Address record) const;
  void SetVolumeShutdownStateAddress(Address word) const;
  Address GetLocatorCompactionInfoInVolumeHeader() const;
  void UpdateLocatorArraySizeInVolumeHeader() const;
  void UpdateFirstBlockOffsetInVolumeHeader() const;
  void SetVolumeShutdownState(uint32_t state) const;

  // Emergency buffer (EmergencyBuffer.cpp) -----------------------------------------------------
  Address GrabEmergencyBuffer(uint32_t length) const;
  bool ResizeEmergencyBuffer(uint32_t length) const;
  bool GrowEmergencyBufferIfNeeded(uint32_t length) const;
  void ShrinkEmergencyBuffer(uint32_t length) const;
  void RightsizeEmergencyBuffer() const;
  Address GetPagesFromEmergencyBuffer(uint32_t bytes) const;
  void ReturnPagesToEmergencyBuffer(uint32_t bytes) const;
  bool LowOnMemoryBufferAvailable() const;
  bool CanAllocateLowOnMemoryBuffer() const;
  bool AllocateLowOnMemoryBuffer() const;
  void ReleaseLowOnMemoryBuffer() const;
  uint32_t BytesNeededToRecoverLowOnMemoryBuffer() const;
  bool OutOfMemoryBufferAvailable() const;
  bool CanAllocateOutOfMemoryBuffer() const;
  bool AllocateOutOfMemoryBuffer() const;
  void ReleaseOutOfMemoryBuffer() const;

  // Compaction (Compaction.cpp) -----------------------------------------------------------------
  FreeBlock FullCompactAndFreeBlockLookup(uint32_t length) const;
  FreeBlock CompactAndFreeBlockLookup(uint32_t length, Subheap subheap) const;
  FreeBlock RunCompactors(uint32_t length, Subheap subheap) const;
  uint32_t PurgeHeap(uint32_t length) const;
  void RunCompactor(HeapCompactorNumber compactor, HeapCompactionParams* params) const;
  void HeapCompactor(HeapCompactionParams* params) const;
  void HeapPurger(HeapCompactionParams* params) const;
  // The object-level compactors; all but the first act on whole-heap
  // requests only (a compaction for one subheap is a resize).
  void HeapExtraShadowDestroyer(HeapCompactionParams* params) const;
  void RunGarbageCollectorNotTooSoon(HeapCompactionParams* params) const;
  void RunGarbageCollector(HeapCompactionParams* params) const;
  void RunEphemeralRecycling(HeapCompactionParams* params) const;
  // Every compactor once, the collector however recently it ran.
  void RunAllCompactors() const;
  // The extra-shadow destroyer, the collector and ephemeral recycling, under
  // the compaction lock; nothing when it is held.
  void RunHousekeepersOnHeap() const;
  // Registers the compactors beyond the heap's own, in their order.
  void RegisterObjectCompactors(bool mainHeap) const;
  static uint32_t CompactOneSubheap(Subheap subheap, void* params);
  FreeBlock CompactSubheap(Subheap subheap, uint32_t length, bool toEnd, bool noEject) const;
  FreeBlock HeavyCompact(Subheap subheap, uint32_t length) const;
  FreeBlock CompactSubheapBeforeBlock(Subheap subheap, Address block) const;
  FreeBlock CompactSubheapAfterBlock(Subheap subheap, uint32_t length, Address block) const;
  Subheap MoveSubheapTop(Subheap subheap, uint32_t delta) const;

  // Ejection and moves (Compaction.cpp) --------------------------------------------------------
  // The bytes the subheap's available space gained (0 when the block moved
  // inside it), or -1 when no free block could take it.
  int32_t EjectMovableBlock(Subheap subheap, Address block) const;
  bool EjectAll(Subheap subheap) const;
  FreeBlock EjectAfter(Subheap subheap, Address block, uint32_t length) const;
  Address MoveBlockBy(Address block, int32_t delta) const;
  Address MoveBlockTo(Address block, Address destination) const;
  // Copies a block's `length` bytes from source to destination (overlap
  // safe, through the tracking record, or by the object itself when it
  // tracks its moves) and points its locator, when it has one, at
  // `newData`.
  void MoveBlockBytes(RAMReference handle, Address source, Address destination, uint32_t length,
                      Address newData) const;
  void OverlappingCopyDoubleWords(RAMReference reference, Address source, Address destination, uint32_t bytes) const;

  // Consistency checks (HeapCheck.cpp, simulator build) ---------------------------------------
  void SetHeapChecks(uint32_t level) const;
  void SetHeapChecksOnExit(uint32_t level) const;
  uint32_t EntryCheckLevel() const { return Flags() & kEntryCheckLevelMask; }
  uint32_t ExitCheckLevel() const { return (Flags() & kExitCheckLevelMask) >> kExitCheckLevelPos; }
  // Checks at the level given; answers the number of findings reported.
  uint32_t CheckConsistency(uint32_t level) const;

  // Field writers kept for the heap's own modules.
  void SetFreeSpace(uint32_t bytes) const { SetWord(freeSpaceOffset, bytes); }
  void SetFirstBlock(Address block) const { SetAddressAt(firstBlockOffset, block); }
  void SetEmergencyBuffer(Address buffer) const { SetAddressAt(emergencyBufferOffset, buffer); }
  void SetEmergencyBufferLength(uint32_t length) const { SetWord(emergencyBufferLengthOffset, length); }
  void SetMinimalEmergencyBufferLength(uint32_t length) const { SetWord(minimalEmergencyBufferLengthOffset, length); }
  void SetResizedObject(RAMReference object) const { SetWord(resizedObjectOffset, object.Value()); }
  void SetResizedBlock(RAMReference object) const { SetWord(resizedBlockOffset, object.Value()); }

 private:
  void SetLastCompactionFunctionIndex(uint32_t index) const { SetWord(lastCompactionFunctionIndexOffset, index); }
  void SetNumCompactionFunctions(uint32_t count) const { SetWord(numCompactionFunctionsOffset, count); }

  // Unfiles a subheap from the array and, when it holds blocks, the tree;
  // FileSubheap does the reverse.
  void UnfileSubheap(Subheap subheap) const;
  void FileSubheap(Subheap subheap) const;
  // The block after `block` in the subheap, nil at its end.
  static Address NextInSubheap(Subheap subheap, Address block);
  // Frees [address, address + length) of the subheap as one free block, or,
  // for length 0, makes the block after it lose PreviousFree.
  void FreeRegion(Subheap subheap, Address address, uint32_t length) const;
  // PreviousFree lives in the CommonHeader of a movable block (its first word
  // when small, its third when large); reserve blocks have none.
  static void SetMovablePreviousFree(Address block, bool on) {
    if (Subheap::IsRelocatable(BlockHeader(block))) MovableBlock(block).Header().SetPreviousFree(on);
  }
  // The top-level block after one, nil at heapEnd.
  Address NextTopLevelBlock(Address block) const;
  // Sets PreviousFree of the top-level block at the address when it is
  // allocatable.
  void MarkPreviousSubheap(Address block, bool previousIsSubheap) const;

  // Locking in place: the subheap ends at `end`, its blocks from `topFree`
  // on one free block (none when it reaches the end mark); the part above
  // becomes a subheap (or a sliver) of its own.
  void ShortenSubheapBelow(Subheap subheap, Address end, Address topFree) const;
  void SetUpTrailingSubheap(Subheap trailing, uint32_t length, bool lastBlockFree) const;

  // The top `amount` bytes of the subheap, cut off (nil when it cannot give
  // them); `consumed` is what its available space lost.
  Address TakeSubheapTop(Subheap subheap, uint32_t amount, uint32_t* foundLength, uint32_t* consumed) const;
  // Writes the block's header in the space and keeps PreviousFree and the
  // free space in step.
  Address DressNonrelocatableBlock(Address space, uint32_t length, uint32_t flags, RAMReference cluster,
                                   ClassNumber classNumber, uint32_t foundLength, uint32_t consumed) const;
  bool GrowSubheapTop(Subheap subheap, uint32_t newLength) const;
  bool ShrinkSubheapTop(Subheap subheap, uint32_t newLength, bool noCompaction) const;
  Address ShrinkSubheapToSliver(Subheap subheap, uint32_t newLength, bool noCompaction) const;

  Address GrowMovableBlock(Subheap subheap, Address block, uint32_t physicalLength) const;
  Address ShrinkMovableBlock(Subheap subheap, Address block, uint32_t physicalLength) const;
  Address MoveMovableBlockTo(Subheap subheap, Address block, FreeBlock target, uint32_t physicalLength) const;
  Address RewriteMovableHeader(Address block, uint32_t oldLength, uint32_t newLength) const;
  // The block now spans its new length with its data placed for its old
  // header: a small block that becomes large moves up by 8 first.
  Address FinishGrowth(Address block, uint32_t oldLength, uint32_t newLength) const;

  FreeBlock ReleaseReserveAndLookAgain(uint32_t length) const;
  // Resizes the emergency buffer; when that fails, compacts for the room
  // and tries once more.
  bool ResizeWithOneRetry(uint32_t length) const;
  // The memory flags of the volume's storage volume cluster.
  bool VolumeClusterOutOfMemory() const;
  void SetVolumeClusterPendingLowOnMemory() const;
};

static_assert(RecordFieldsFit(
    RAMHeap::size, RAMHeap::volumeRosterOffset, RAMHeap::emergencyBufferInUseOffset, RAMHeap::emergencyBufferOffset,
    RAMHeap::emergencyBufferLengthOffset, RAMHeap::minimalEmergencyBufferLengthOffset, RAMHeap::firstBlockOffset,
    RAMHeap::freeSpaceOffset, RAMHeap::subheapTreeOffset, RAMHeap::subheapTreeRootOffset, RAMHeap::clusterListOffset,
    RAMHeap::locatorPageDirectoryOffset, RAMHeap::freeBlockLookupTableOffset, RAMHeap::subheapArrayOffset,
    RAMHeap::resizedObjectOffset, RAMHeap::resizedBlockOffset, RAMHeap::memoryManagerCompactionLockOffset,
    RAMHeap::compactionFunctionsOffset, RAMHeap::numCompactionFunctionsOffset,
    RAMHeap::lastCompactionFunctionIndexOffset, RAMHeap::locatorArraySizeVolumeHeaderAddressOffset,
    RAMHeap::firstBlockVolumeHeaderAddressOffset, RAMHeap::overlappedMoveTrackRecOffset,
    RAMHeap::atomicWriteStateOffset, RAMHeap::shutdownStateAddressOffset, RAMHeap::restartPurgingBlockOffset,
    RAMHeap::locatorCompactionInfoVolumeHeaderAddressOffset));
// The stored offsets as they have always been.
static_assert(RAMHeap::emergencyBufferInUseOffset == 28 && RAMHeap::emergencyBufferOffset == 32 &&
              RAMHeap::firstBlockOffset == 44 && RAMHeap::subheapTreeOffset == 52 &&
              RAMHeap::subheapTreeRootOffset == 56 && RAMHeap::clusterListOffset == 64 &&
              RAMHeap::locatorPageDirectoryOffset == 68 && RAMHeap::freeBlockLookupTableOffset == 92 &&
              RAMHeap::subheapArrayOffset == 236 && RAMHeap::resizedObjectOffset == 836 &&
              RAMHeap::memoryManagerCompactionLockOffset == 844 && RAMHeap::compactionFunctionsOffset == 848 &&
              RAMHeap::numCompactionFunctionsOffset == 928 && RAMHeap::locatorArraySizeVolumeHeaderAddressOffset == 936 &&
              RAMHeap::overlappedMoveTrackRecOffset == 944 && RAMHeap::atomicWriteStateOffset == 948 &&
              RAMHeap::restartPurgingBlockOffset == 956 &&
              RAMHeap::locatorCompactionInfoVolumeHeaderAddressOffset == 960 && RAMHeap::size == 964);

// Every allocation and free cuts or makes a free block: inline, so that the
// heap, subheap and table views stay in registers across the filing.

// A length taken from a damaged block can claim more than the subheap
// holds: the free block's tail is kept within the subheap, never stored
// beyond the heap.
inline uint32_t WithinSubheap(Subheap subheap, Address address, uint32_t length) {
  const uint32_t room = (subheap.End().Value() - address.Value()) & ~7u;
  return length <= room ? length : room;
}

inline Address RAMHeap::NewFreeBlock(Subheap subheap, Address address, uint32_t length) const {
  length = WithinSubheap(subheap, address, length);
  uint32_t filedLength = InitFreeBlock(address, length);
  LookupTable().InsertNode(FreeBlock(address), filedLength);
  Address next = address + length;
  if (next <= subheap.LastBlockStart())
    SetMovablePreviousFree(next, true);
  else
    subheap.SetLastBlockFree(true);
  FreeBlock cache = subheap.FirstSecondaryFreeBlockCache();
  if (!cache.IsNil() && address < cache.GetAddress()) subheap.SetFirstSecondaryFreeBlockCache(FreeBlock(address));
  return address;
}

inline FreeBlock RAMHeap::SetFreeBlockLength(Subheap subheap, FreeBlock block, uint32_t newLength) const {
  FreeBlockLookupTable table = LookupTable();
  uint32_t oldLength = block.Length();
  table.DetachNode(block, oldLength);
  oldLength = WithinSubheap(subheap, block.GetAddress(), oldLength);
  if (newLength > oldLength) newLength = oldLength;
  FreeBlock cache = subheap.FirstSecondaryFreeBlockCache();
  if (newLength != 0) {
    // The top part stays free: allocation takes the low end.
    FreeBlock rest(block.GetAddress() + (oldLength - newLength));
    uint32_t filedLength = InitFreeBlock(rest.GetAddress(), newLength);
    table.InsertNode(rest, filedLength);
    if (cache == block || cache.GetAddress() > rest.GetAddress()) subheap.SetFirstSecondaryFreeBlockCache(rest);
    return rest;
  }
  if (cache == block || subheap.AvailableSpace() == oldLength)
    subheap.SetFirstSecondaryFreeBlockCache(FreeBlock());
  FreeRegion(subheap, block.GetAddress() + oldLength, 0);
  return FreeBlock();
}

// A run of pages a volume's integration asks for (a host record).
struct PageMappingRecord {
  uint32_t nPages;
  Address ramPages;  // the first page made, nil on failure
  Address romPages;
  bool allocateNew;
};

// Records of the heap's walks (host records passed by pointer).
struct EjectOneParams {
  Address heap;
  Address subheap;
  Address firstEjectedBlock;
  uint32_t ejectedLength;
};

struct PurgeParams {
  HeapCompactionParams* compactionParams;
  PurgeLevelType purgeLevel;
};
