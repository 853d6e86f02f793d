#include "Underpinnings/MemoryManager/PowerFailSafeBackupStream.h"

#include <optional>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/ResetTestPoints.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ObjectListBlocks.h"
#include "Underpinnings/Kernel/Semaphore/MaskedSection.h"
#include "Underpinnings/MemoryManager/BackupLocatorRecords.h"
#include "Underpinnings/MemoryManager/BackupStreamRecords.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/MemoryManager/LocatorPageSupply.h"
#include "Underpinnings/MemoryManager/Subheap.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"

static_assert(PowerFailSafeBackupStream::size <= Board::kBackupStreamSize);

namespace {

constexpr uint32_t kFirstBackupBlockLength = 0x30000;
constexpr ClassNumber kBackupClusterClass{1309};
constexpr uint32_t kBackupClusterLength = 76;
// Kind 2, class 1128, generation 0, no hitches.
constexpr uint32_t kBackupBlockLocatorFlags = 0x02000468;
// The restore gives the read part of its block back in pieces of at least this.
constexpr uint32_t kSmallestRelease = 1024;
// The final block's header and ring links, which a release moves up.
constexpr uint32_t kFinalBlockHead = BackupBlock::kOverheadWithHeader;
// A restored heap starts past the room kept for the RAM volume's header.
constexpr uint32_t kVolumeHeaderRoom = 256;

LocatorPageSupply SupplyOf(RAMHeap heap) { return LocatorPageSupply(heap.LocatorPageDirectoryAddress()); }

// A locator made deleted in place, keeping its generation.
void MakeDeletedInPlace(Locator locator) {
  locator.SetData(uint32_t(Locator::kDeleted));
  locator.SetFlagsAndClass((locator.FlagsAndClass() & Locator::generationMask) | Locator::kFreeLocatorFlags);
}

bool IsBackupBlockLocator(Locator locator) {
  return locator.Kind() == Locator::kFastDispatchedRAM &&
         (locator.FlagsAndClass() & Locator::classMask) == kBackupBlockClassNumber;
}

// One run of the backup or the restore: the record, the heap and the
// stream over the ring, opened once the ring has a block.
class BackupRun {
 public:
  BackupRun(PowerFailSafeBackupStream record, RAMHeap heap) : record(record), heap(heap) {}

  CompressedBackupBlockBitStream& Stream() {
    if (!stream_) stream_.emplace(BackupBlockChain(record.GetAddress()), heap);
    return *stream_;
  }
  void SetHeap(RAMHeap target) {
    heap = target;
    stream_.reset();
  }

  PowerFailSafeBackupStream record;
  RAMHeap heap;
  bool allowedToFreeBackupMemory = false;
  bool resumed = false;

 private:
  std::optional<CompressedBackupBlockBitStream> stream_;
};

void SetStatus(PowerFailSafeBackupStream record, uint8_t status) { record.SetBackupStatus(status); }

// The backup ------------------------------------------------------------------------------------

uint32_t DeleteOneIfNotInUse(RAMReference reference, void* params) {
  BackupRun& run = *static_cast<BackupRun*>(params);
  Locator locator = Locator::Of(reference);
  if (!IsBackupBlockLocator(locator)) return 0;
  BackupBlockChain::Membership member = run.record.IsMember(reference);
  if (member == BackupBlockChain::kUpToCurrent) return 0;
  // A locator taken without its block yet (a reset between the two) has
  // nothing to give back.
  if (!run.heap.LeadsToValidBlock(locator)) {
    MakeDeletedInPlace(locator);
    return 0;
  }
  if (member == BackupBlockChain::kAfterCurrent) run.record.UnchainBackupBlock(reference);
  run.heap.DestroyRelocatableBlock(reference);
  return 0;
}

uint32_t UndoPrepPart3(RAMReference reference, void* params) {
  BackupRun& run = *static_cast<BackupRun*>(params);
  Locator locator = Locator::Of(reference);
  if (!IsBackupBlockLocator(locator)) return 0;
  if (run.record.IsMember(reference) == BackupBlockChain::kNotInRing) MakeDeletedInPlace(locator);
  return 0;
}

bool WritesAllowed(BackupRun& run) {
  if (run.Stream().Overrun()) {
    run.record.SetErrorStatus(BackupCaughtCannotAllocateMainMemory);
    return false;
  }
  return true;
}

// False when the first block cannot be had: the heap is as it was.
bool Init1BackupStreamForBackup(BackupRun& run) {
  PowerFailSafeBackupStream record = run.record;
  record.SetFinalBackupDataBlockHeader(kNilAddress);
  record.SetLastLocatorToBackup(run.heap.EmergencyBuffer());
  SetStatus(record, PrepareSystemBackupPart1);
  Locator early = record.EarlyLocator();
  early.SetFlagsAndClass(0);
  early.SetData(0);
  RAMReference first = run.heap.NewRelocatableBlock(early, kFirstBackupBlockLength, 0, ClassNumber(kBackupBlockClassNumber));
  if (first.IsNil()) {
    MaskedSection masked;
    record.SetErrorStatus(BackupCaughtCannotAllocateMainMemory);
    SetStatus(record, BackupRestoreComplete);
    return false;
  }
  early.SetFlagsAndClass(early.FlagsAndClass() & ~Locator::generationMask);
  record.InitChain(first);
  CompressedBackupBlockBitStream& stream = run.Stream();
  stream.SetAllowedToAllocateBackupBlock(false);
  stream.SwitchToBackupBlockBegin(first);
  uint32_t classBits = SignificantClassBits(record.LargestClassNumber());
  record.SetNrOfSignificantClassBits(classBits);
  WriteBackupStreamHeader(stream, run.heap, BackupStreamHeaderOf(run.heap, record.SizeOfFreeSpace(), classBits));
  return true;
}

void Init2BackupStreamForBackup(BackupRun& run) {
  {
    MaskedSection masked;
    run.record.SavePosition(run.Stream().SaveCurrentPosition());
    SetStatus(run.record, PrepareSystemBackupPart2);
  }
  // With the tree empty every locator page the backup takes comes from the
  // emergency buffer, above the part backed up.
  HeapTreeRecord<LocatorPage> tree(SupplyOf(run.heap).GetAddress());
  tree.SetRoot(LocatorPage());
  tree.SetCount(0);
  RAMReference cluster = run.heap.NewRawCluster(kBackupClusterClass, kBackupClusterLength);
  BlockClusterFields(cluster).SetFlags(BlockClusterFields(cluster).Flags() | BlockClusterFields::kKeep);
  run.record.SetBackupCluster(cluster);
}

void Init3BackupStreamForBackup(BackupRun& run) {
  PowerFailSafeBackupStream record = run.record;
  SetStatus(record, PrepareSystemBackupPart3);
  LocatorPageDirectory directory = DirectoryOf(run.heap);
  int32_t page = directory.FindUncrowdedPage(record.BackupCluster());
  Locator locator = directory.AllocateLocator(page, ClassNumber(kBackupBlockClassNumber));
  locator.SetFlagsAndClass(kBackupBlockLocatorFlags);
  RAMReference handle = locator.Reference();
  {
    MaskedSection masked;
    Address data = Locator::Of(record.Root()).BlockPointer();
    locator.SetData(data.Value());
    Board::Store32(data - 4, handle.Value());
    locator.SynchronizeWriteHitch();
    record.InitChain(handle);
  }
  run.Stream().ReenterBlock(handle);
  record.CheckPoint(run.Stream(), Locator());
  directory.EachLocatorInCluster(UndoPrepPart3, record.BackupCluster(), &run);
}

// The page directory block, the cluster list and the clusters of that list
// (and every storage volume cluster) are what the heap's own structure
// needs until the end: their blocks stay.
bool KeepsBlock(RAMHeap heap, Locator locator) {
  RAMReference reference = locator.Reference();
  if (reference == SupplyOf(heap).PageDirectoryArray() || reference == heap.ClusterList()) return true;
  if ((locator.FlagsAndClass() & Locator::classMask) == kStorageVolumeClusterClass.Value()) return true;
  return InClusterList(heap, reference);
}

bool AfterWrittenRecord(Locator locator, void* context) {
  BackupRun& run = *static_cast<BackupRun*>(context);
  if (!WritesAllowed(run)) return false;
  bool written = locator.Kind() == Locator::kFastDispatchedRAM && locator.Generation() != Locator::kGenerationUncommitted &&
                 !IsBackupBlockLocator(locator);
  if (written && !KeepsBlock(run.heap, locator))
    KillBlock(run.record, run.Stream(), run.heap, locator);
  else
    run.record.CheckPoint(run.Stream(), locator);
  return true;
}

// False when the stream could not grow: rolled back to the last checkpoint.
bool WriteHeapToBackupStream(BackupRun& run) {
  SetStatus(run.record, SystemBackupInProgress);
  CompressedBackupBlockBitStream& stream = run.Stream();
  stream.SetAllowedToAllocateBackupBlock(true);
  BackupPageWalkParams params{.stream = &stream,
                              .heap = run.heap,
                              .classBits = run.record.NrOfSignificantClassBits(),
                              .lastLocator = run.record.LastLocator(),
                              .lastLocatorToBackup = run.record.LastLocatorToBackup(),
                              .afterRecord = AfterWrittenRecord,
                              .context = &run};
  SupplyOf(run.heap).EachPageInHeap(WriteEmptyLocatorPageToBitStream, &params, WriteNonEmptyLocatorPageToBitStream,
                                    &params);
  if (stream.Overrun()) {
    stream.RollbackToPosition(run.record.LastPosition());
    run.record.SetErrorStatus(BackupCaughtCannotAllocateMainMemory);
    return false;
  }
  run.record.CheckPoint(stream, Locator(run.record.LastLocatorToBackup()));
  return true;
}

void Finish1BackupStreamForBackup(BackupRun& run) {
  SetStatus(run.record, FinishSystemBackupPart1);
  CompressedBackupBlockBitStream& stream = run.Stream();
  // Word-aligned, so that the checksum the merge writes last is a word of
  // its own after the stream's bytes.
  stream.FillPadding(4);
  stream.WriteULong(0);
  stream.AdjustActualLength();
  run.record.SetBackupSubStatus(BlockIsOriginal);
}

// The merge's recovery of a step a reset cut short.
void RecoverMergeStep(BackupRun& run) {
  PowerFailSafeBackupStream record = run.record;
  BackupBlock root(record.Root());
  switch (record.BackupSubStatus()) {
    case BlockMightBeResized:
    case BlockIsValid:
      run.heap.SetRelocatableBlockLength(root.Handle(), record.OldLogicalLength());
      break;
    case NextBlockHasBeenMoved: {
      RAMReference next = root.StreamNext();
      uint32_t logical = MovableBlock::FromData(BackupBlock(next).DataPointer()).LogicalLength();
      run.heap.SetRelocatableBlockLength(next, logical - record.IncrementalSize());
      break;
    }
    default:
      return;
  }
  record.SetBackupSubStatus(BlockIsOriginal);
}

// Grows the root by as much of the next block as fits; 0 when not even 8 bytes do.
uint32_t GrowRoot(BackupRun& run, RAMReference root, uint32_t wanted) {
  uint32_t increment = wanted;
  while (increment >= 8 && !run.heap.SetRelocatableBlockLength(root, run.record.OldLogicalLength() + increment)) {
    increment = (increment / 2) & ~7u;
    if constexpr (kSimulatorBuild)
      if (increment < 512) ReportFailedCheck(__FILE__, __LINE__, "out of memory merging backup-blocks");
    run.record.SetIncrementalSize(increment);
  }
  return increment < 8 ? 0 : increment;
}

// False when the root could not grow at all: the ring stays as it is.
bool FinishCompress(BackupRun& run) {
  PowerFailSafeBackupStream record = run.record;
  OverlappedMoveTrackingRecord tracking = run.heap.OverlappedMoveTrackRec();
  RecoverMergeStep(run);
  for (;;) {
    BackupBlock root(record.Root());
    RAMReference nextHandle = root.StreamNext();
    if (nextHandle == root.Handle()) break;
    uint32_t rootSize = root.DataSize();
    uint32_t nextSize = BackupBlock(nextHandle).DataSize();
    {
      MaskedSection masked;
      record.SetIncrementalSize(nextSize);
      record.SetOldLogicalLength(MovableBlock::FromData(root.DataPointer()).LogicalLength());
      record.SetBackupSubStatus(BlockMightBeResized);
    }
    uint32_t increment = GrowRoot(run, root.Handle(), nextSize);
    if (increment == 0) {
      record.SetBackupSubStatus(BlockIsOriginal);
      record.SetErrorStatus(BackupCaughtCannotAllocateMainMemory);
      return false;
    }
    BackupBlock next(nextHandle);
    for (uint32_t k = 0; k < increment; k += 8) Board::CopyDoubleWord(next.BackupData() + k, root.BackupData() + rootSize + k);
    if (increment == nextSize) {
      {
        MaskedSection masked;
        record.UnchainBackupBlock(nextHandle);
        record.SetBackupSubStatus(BlockIsOriginal);
      }
      run.heap.DestroyRelocatableBlock(nextHandle);
      continue;
    }
    record.SetBackupSubStatus(BlockIsValid);
    AtomicCopyDoublewordsForBackup(tracking, run.heap.AtomicWriteStateRecord(), nilObject,
                                   next.BackupData() + increment, next.BackupData(), nextSize - increment,
                                   BlockHasBeenMovedBackupFunction);
    tracking.ClearMoveInProgress();
    uint32_t logical = MovableBlock::FromData(next.DataPointer()).LogicalLength();
    run.heap.SetRelocatableBlockLength(nextHandle, logical - increment);
    record.SetBackupSubStatus(BlockIsOriginal);
  }
  BackupBlock(record.Root()).ComputeBackupChecksum();
  return true;
}

void FinalPreparation(BackupRun& run) {
  PowerFailSafeBackupStream record = run.record;
  OverlappedMoveTrackingRecord tracking = run.heap.OverlappedMoveTrackRec();
  RAMReference root = record.Root();
  MovableBlock block = MovableBlock::FromData(BackupBlock(root).DataPointer());
  uint32_t length = block.PhysicalLength();
  Address destination = run.heap.HeapEnd() - length;
  AtomicCopyDoublewordsForBackup(tracking, run.heap.AtomicWriteStateRecord(), root, block.GetAddress(), destination,
                                 length, HeapHasBeenKilledBackupFunction);
  tracking.ClearMoveInProgress();
}

void RollBackToLastCheckpoint(BackupRun& run) {
  BitStreamPosition last = run.record.LastPosition();
  // A reset after the first block went onto its new locator but before the
  // checkpoint leaves the saved position naming the early locator: the
  // block is the ring's root now.
  if (run.record.IsMember(last.handle) == BackupBlockChain::kNotInRing) last.handle = run.record.Root();
  run.Stream().RollbackToPosition(last);
}

// The restore -----------------------------------------------------------------------------------

void InitBackupStreamForRestore(BackupRun& run) {
  PowerFailSafeBackupStream record = run.record;
  Locator early = record.EarlyLocator();
  Address header = record.FinalBackupDataBlockHeader();
  Address data = header + kLargeHeaderSize;
  record.SetBackupBlockLocator(early.GetAddress());
  early.SetFlagsAndClass(kBackupBlockLocatorFlags);
  Board::Store32(data - 4, early.Reference().Value());
  early.SetData(data.Value());
  record.InitChain(early.Reference());
}

// Whether a walk of the heap's blocks meets a block at `header`.
struct BlockSearch {
  Address header;
  bool found;
};
uint32_t NoteBlockAt(BlockHeader block, void* raw) {
  auto& search = *static_cast<BlockSearch*>(raw);
  if (block.GetAddress() != search.header) return 0;
  search.found = true;
  return 1;
}
uint32_t NoteBlockAtInSubheap(BlockHeader block, void* raw) {
  return Subheap(block.GetAddress()).Walk(&NoteBlockAt, nullptr, nullptr, raw, true);
}
bool IsBlockOfHeap(RAMHeap heap, Address header) {
  BlockSearch search{header, false};
  heap.Walk(&NoteBlockAt, nullptr, &NoteBlockAtInSubheap, &search);
  return search.found;
}

// A record read after the last checkpoint took a block a reset then
// orphaned: read again, it takes another, so the first goes back now.
void BeforeRead(Locator locator, void* context) {
  BackupRun& run = *static_cast<BackupRun*>(context);
  if (!run.resumed) return;
  run.resumed = false;
  // Only a block the cut run carved for this record goes: the locator may
  // still hold what the memory held before the restore (the temporary
  // heap's objects), whose block pointer can lead to a header lying inside
  // the rebuilt heap's free space.
  if (locator.Kind() != Locator::kFastDispatchedRAM || !run.heap.LeadsToValidBlock(locator)) return;
  const Address header = MovableBlock::FromData(locator.BlockPointer()).GetAddress();
  if (IsBlockOfHeap(run.heap, header)) run.heap.DestroyUnlocatedRelocatableBlock(header);
}

// Gives the piece at the heap's end back. The merge's outcome is noted
// first: once the heap's end lies over the piece, a reset anywhere in the
// merge is mended by RedoEndMerge, and the piece is done with only when
// blockToBeFreed is cleared.
void Release(BackupRun& run, Address header) {
  if (run.heap.HeapEnd() == header) {
    run.record.SetReleaseMerge(run.heap.PlanEndMerge(header));
    run.heap.AddNonEmptyPrimaryBlockToHeapAndDelete(header);
  }
  run.record.SetBlockToBeFreed(kNilAddress);
}

bool AfterReadRecord(Locator locator, void* context) {
  BackupRun& run = *static_cast<BackupRun*>(context);
  PowerFailSafeBackupStream record = run.record;
  if ((locator.FlagsAndClass() & Locator::classMask) == kStorageVolumeClusterClass.Value() &&
      locator.Kind() == Locator::kFastDispatchedRAM && locator.BlockPointer() >= run.heap.FirstBlock() &&
      locator.BlockPointer() <= run.heap.HeapEnd())
    record.SetStorageVolumeClusterLocator(locator.Reference().Value());
  record.CheckPoint(run.Stream(), locator);
  if (run.allowedToFreeBackupMemory) {
    Address cut = record.FreeAlreadyReadData(run.Stream());
    if (!cut.IsNil()) Release(run, cut);
  }
  return true;
}

bool SetupHeapFromBackupStream(BackupRun& run, Address mainRAM, RAMHeap holder) {
  PowerFailSafeBackupStream record = run.record;
  CompressedBackupBlockBitStream& stream = run.Stream();
  stream.SwitchToBackupBlockBegin(record.EarlyLocator().Reference());
  BackupStreamHeader header = ReadBackupStreamHeaderFields(stream);
  Address heapStart = mainRAM + kVolumeHeaderRoom;
  Address final = record.FinalBackupDataBlockHeader();
  if (stream.Overrun() || header.classBits > 20 || header.pageDirectory.IsNil() || final <= heapStart ||
      header.locatorArrayLength % kLocatorPageSize != 0 || header.firstBlock < heapStart ||
      header.firstBlock >= final || header.firstBlock - heapStart < header.locatorArrayLength)
    return false;
  // A stream that does not describe a heap here changes nothing; from here
  // on the set-up is repeated whole after a reset.
  SetStatus(record, PrepareSystemRestore);
  record.SetStorageVolumeClusterLocator(0);
  record.SetNrOfSignificantClassBits(header.classBits);
  RAMHeap heap = RAMHeap::RestoreTargetHeap(holder.GetAddress(), heapStart, final - heapStart,
                                            header.locatorArrayLength, header.firstBlock);
  if (heap.IsNil()) return false;
  BitStreamPosition afterFields = stream.Position();
  record.SetMyRAMHeap(heap);
  run.SetHeap(heap);
  CompressedBackupBlockBitStream& reader = run.Stream();
  reader.SetPosition(afterFields);
  heap.SetClusterList(header.clusterList);
  AllocatableBlockCommonHeader(AllocatableBlock(final).CommonHeaderAddress()).SetPreviousFree(true);
  LocatorPageSupply supply = SupplyOf(heap);
  if (!ReadLocatorAndBlockFromBitStream(reader, Locator::Of(header.pageDirectory), header.classBits, heap))
    return false;
  if (!header.clusterList.IsNil() &&
      !ReadLocatorAndBlockFromBitStream(reader, Locator::Of(header.clusterList), header.classBits, heap))
    return false;
  supply.AttachPageDirectory(heap, heapStart, header.locatorArrayLength, header.pageDirectory);
  supply.RebuildFreePageTree(true);
  record.CheckPoint(reader, Locator());
  return !reader.Overrun();
}

bool ReadHeapFromBackupStream(BackupRun& run) {
  SetStatus(run.record, SystemRestoreInProgress);
  CompressedBackupBlockBitStream& stream = run.Stream();
  BackupPageWalkParams params{.stream = &stream,
                              .heap = run.heap,
                              .classBits = run.record.NrOfSignificantClassBits(),
                              .lastLocator = run.record.LastLocator(),
                              .afterRecord = AfterReadRecord,
                              .beforeRead = BeforeRead,
                              .context = &run};
  SupplyOf(run.heap).EachPageInHeap(ReadEmptyLocatorPageFromBitStream, &params, ReadNonEmptyLocatorPageFromBitStream,
                                    &params);
  return !params.failed && !stream.Overrun();
}

// The rest of the final block becomes free space, exactly once: it is
// released as the read pieces were.
void FinishBackupStreamForRestore(BackupRun& run) {
  PowerFailSafeBackupStream record = run.record;
  if (record.BackupStatus() != FinishSystemRestore) {
    MaskedSection masked;
    SetStatus(record, FinishSystemRestore);
    record.SetBackupSubStatus(BlockIsOriginal);
    record.SetBlockToBeFreed(record.FinalBackupDataBlockHeader());
  }
  if (!record.BlockToBeFreed().IsNil()) Release(run, record.BlockToBeFreed());
  MaskedSection masked;
  record.SetRoot(nilObject);
  record.SetCurrent(nilObject);
  record.SetBackupSubStatus(BlockIsOriginal);
  SetStatus(record, InternalSystemRestoreComplete);
}

// A reset between carving a record's block and pointing its locator at it
// leaves a block that no locator leads to: the record is read again into a
// new block, so such blocks are found (unlocked movable blocks whose back
// reference does not lead back to them) and freed.
struct OrphanSearch {
  RAMHeap heap;
  std::vector<Address> found;
};

uint32_t NoteOrphan(BlockHeader block, void* raw) {
  auto& search = *static_cast<OrphanSearch*>(raw);
  MovableBlock movable(block.GetAddress());
  if (movable.Header().LockedBlock()) return 0;
  Address locator = Locator::Of(movable.Header().Handle()).GetAddress();
  Address array = search.heap.LocatorArray();
  bool inArray = locator >= array && locator < array + search.heap.LocatorArrayLength() && locator.IsAligned(8);
  if (!inArray || !search.heap.LeadsToValidBlock(Locator(locator)) ||
      Locator(locator).BlockPointer() != movable.Data())
    search.found.push_back(block.GetAddress());
  return 0;
}

uint32_t NoteOrphansInSubheap(BlockHeader block, void* raw) {
  return Subheap(block.GetAddress()).Walk(&NoteOrphan, nullptr, nullptr, raw, true);
}

void FreeOrphanedBlocks(RAMHeap heap) {
  OrphanSearch search{heap, {}};
  heap.Walk(&NoteOrphan, nullptr, &NoteOrphansInSubheap, &search);
  for (Address header : search.found) heap.DestroyUnlocatedRelocatableBlock(header);
}

// Whether the heap's end was moved over the block a release or the
// finishing step gives back, its merge perhaps cut short.
bool HeapEndOverGivenBackBlock(BackupRun& run) {
  Address piece = run.record.BlockToBeFreed();
  return !piece.IsNil() && run.heap.HeapEnd() > piece;
}

}  // namespace

ResetPoint& CheckpointResetPoint(bool restore) {
  return TheResetPoint(restore ? SystemResetPoint::kRestoreHeap : SystemResetPoint::kBackupHeap);
}

void RegisterBackupResetPoints() {
  if constexpr (kSimulatorBuild) {
    CheckpointResetPoint(false);
    CheckpointResetPoint(true);
  }
}

PowerFailSafeBackupStream gBackupStream() { return PowerFailSafeBackupStream(Board::kBackupStreamAddress); }

void ClearBackupStream() {
  for (uint32_t offset = 0; offset < Board::kBackupStreamSize; offset += 4)
    Board::Store32(Board::kBackupStreamAddress + offset, 0);
}

Locator PowerFailSafeBackupStream::EarlyLocator() const {
  return Locator(Address((SpaceForEarlyFirstBackupBlockLocator().Value() + 7) & ~7u));
}

BitStreamPosition PowerFailSafeBackupStream::LastPosition() const {
  BitStreamPosition position;
  position.handle = RAMReference(Word(lastPositionHandleOffset));
  position.byteOffset = Word(lastPositionByteOffsetOffset);
  position.bitPos = Byte(lastPositionBitPosOffset);
  return position;
}

void PowerFailSafeBackupStream::SavePosition(BitStreamPosition position) const {
  SetWord(lastPositionHandleOffset, position.handle.Value());
  SetWord(lastPositionByteOffsetOffset, position.byteOffset);
  SetByte(lastPositionBitPosOffset, position.bitPos);
}

void PowerFailSafeBackupStream::CheckPoint(const CompressedBackupBlockBitStream& stream, Locator locator) const {
  {
    MaskedSection masked;
    SetAddressAt(lastLocatorOffset, locator.GetAddress());
    SavePosition(stream.SaveCurrentPosition());
  }
  // The simulator forces its reset just after the checkpoint: the next
  // boot takes the work up from there.
  if constexpr (kSimulatorBuild) {
    CheckpointResetPoint(BackupStatus() >= RestoreTriggered).Pass();
    if (Board::WarmResetPosted()) Board::RaiseWarmReset();
  }
}

Address PowerFailSafeBackupStream::FreeAlreadyReadData(CompressedBackupBlockBitStream& stream) const {
  BitStreamPosition position = stream.Position();
  uint32_t offset = position.byteOffset;
  if (offset < kSmallestRelease) return kNilAddress;
  Address header = FinalBackupDataBlockHeader();
  uint32_t cut = offset & ~7u;
  Address moved = header + cut;
  uint32_t oldLength = Board::Load32(header) & BlockHeaderBits::largeLengthMask;
  {
    MaskedSection masked;
    for (uint32_t k = 0; k < kFinalBlockHead; k += 4) Board::Store32(moved + k, Board::Load32(header + k));
    uint32_t kind = Board::Load32(header) & ~BlockHeaderBits::largeLengthMask;
    Board::Store32(header, kind | cut / 8);
    Board::Store32(moved, kind | (oldLength - cut / 8));
    Locator::Of(RAMReference(Board::Load32(moved + kLargeHeaderSize - 4))).SetData((moved + kLargeHeaderSize).Value());
    SetFinalBackupDataBlockHeader(moved);
    position.byteOffset = offset - cut;
    stream.SetPosition(position);
    stream.ReenterBlock(position.handle);
    SavePosition(stream.SaveCurrentPosition());
    SetBlockToBeFreed(header);
  }
  return header;
}

bool InClusterList(RAMHeap heap, RAMReference reference) {
  RAMReference list = heap.ClusterList();
  if (list.IsNil()) return false;
  for (uint32_t index = ObjectListCount(list); index >= 1; --index)
    if (ObjectListAt(list, index) == reference.Value()) return true;
  return false;
}

void KillBlock(PowerFailSafeBackupStream record, const CompressedBackupBlockBitStream& stream, RAMHeap heap,
               Locator locator) {
  record.CheckPoint(stream, locator);
  Address header = MovableBlock::FromData(locator.BlockPointer()).GetAddress();
  MakeDeletedInPlace(locator);
  heap.DestroyUnlocatedRelocatableBlock(header);
}

void CallBackupFunction(uint32_t number, OverlappedMoveTrackingRecord tracking) {
  PowerFailSafeBackupStream record = gBackupStream();
  if (number == BlockHasBeenMovedBackupFunction) {
    record.SetBackupSubStatus(NextBlockHasBeenMoved);
  } else if (number == HeapHasBeenKilledBackupFunction) {
    MaskedSection masked;
    if (!record.Root().IsNil()) {
      Address data = tracking.NewBlockPointer();
      Locator::Of(record.Root()).SetData(data.Value());
      MovableBlock block = MovableBlock::FromData(data);
      block.Header().SetLockedBlock(true);
      record.SetFinalBackupDataBlockHeader(block.GetAddress());
      record.SetRoot(nilObject);
      record.SetCurrent(nilObject);
    }
    SetStatus(record, InternalSystemBackupComplete);
  }
}

bool HeapBackup(RAMHeap heap) {
  PowerFailSafeBackupStream record = gBackupStream();
  BackupRun run(record, heap);
  uint8_t status = record.BackupStatus();
  if (status >= SystemBackupInProgress && status <= FinishSystemBackupPart3)
    DirectoryOf(heap).EachLocatorInCluster(DeleteOneIfNotInUse, record.BackupCluster(), &run);
  if (status >= PrepareSystemBackupPart1 && status <= FinishSystemBackupPart1) RollBackToLastCheckpoint(run);
  switch (status) {
    case BackupStarted:
      if (!Init1BackupStreamForBackup(run)) return false;
      [[fallthrough]];
    case PrepareSystemBackupPart2:
      Init2BackupStreamForBackup(run);
      [[fallthrough]];
    case PrepareSystemBackupPart3:
      Init3BackupStreamForBackup(run);
      [[fallthrough]];
    case SystemBackupInProgress:
      if (!WriteHeapToBackupStream(run)) return false;
      [[fallthrough]];
    case FinishSystemBackupPart1:
      Finish1BackupStreamForBackup(run);
      [[fallthrough]];
    case FinishSystemBackupPart2:
      SetStatus(record, FinishSystemBackupPart2);
      if (!FinishCompress(run)) return false;
      [[fallthrough]];
    case FinishSystemBackupPart3:
      SetStatus(record, FinishSystemBackupPart3);
      FinalPreparation(run);
      break;
    default:
      break;
  }
  return record.BackupStatus() == InternalSystemBackupComplete;
}

bool HeapRestore(Address mainRAM, RAMHeap holder) {
  PowerFailSafeBackupStream record = gBackupStream();
  uint8_t status = record.BackupStatus();
  if (record.FinalBackupDataBlockHeader() <= mainRAM + kVolumeHeaderRoom) return false;
  BackupRun run(record, RAMHeap());
  InitBackupStreamForRestore(run);
  if (status >= SystemRestoreInProgress) {
    run.SetHeap(record.MyRAMHeap());
    run.allowedToFreeBackupMemory = true;
    // The rebuilt heap's free-block indexes are updated by unjournaled
    // stores: a reset inside an allocation or a free of the read step
    // leaves them half changed, while the block headers still describe the
    // blocks. They are made again from the blocks, once a merge of a piece
    // given back that a reset cut short is done again (the walk crosses
    // the merged subheap by its length and its last free block).
    if (HeapEndOverGivenBackBlock(run)) run.heap.RedoEndMerge(record.ReleaseMerge());
    if (!run.heap.RebuildBlockIndexes()) return false;
    FreeOrphanedBlocks(run.heap);
    if (!record.BlockToBeFreed().IsNil()) Release(run, record.BlockToBeFreed());
    if (status != FinishSystemRestore) {
      run.Stream().RollbackToPosition(record.LastPosition());
      run.resumed = true;
    }
  }
  switch (status) {
    case SystemRestoreStarted:
    case PrepareSystemRestore:
      if (!SetupHeapFromBackupStream(run, mainRAM, holder)) return false;
      run.allowedToFreeBackupMemory = true;
      [[fallthrough]];
    case SystemRestoreInProgress:
      if (!ReadHeapFromBackupStream(run)) return false;
      [[fallthrough]];
    case FinishSystemRestore:
      FinishBackupStreamForRestore(run);
      break;
    default:
      break;
  }
  return record.BackupStatus() == InternalSystemRestoreComplete;
}
