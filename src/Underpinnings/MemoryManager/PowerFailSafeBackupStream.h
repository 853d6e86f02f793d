// The record of a backup or restore of main RAM under way, gBackupStream:
// the one instance, in a slot of the system globals block, so that it keeps
// its contents across every restart; only a power-on (or a vault found
// invalid, ClearBackupStream) starts it at zero again. Its fields, in the
// order the stream's layers declare them, words big-endian and aligned:
//
//   +0   finalBackupDataBlockHeader  the finished stream's block, outside the heap
//   +4   compressedByteRoot          +8 compressedByteHandle  +12 backupWalkParams
//   +16  compressedByteOffset        +20 compressedByteEndOffset
//   +24  compressedBitPos (byte)     +28 backupCluster
//   +32  lastPosition: handle, offset, bit position (byte at +40)
//   +44  lastLocator                 +48 lastLocatorToBackup
//   +52  backupStatus (byte)         +53 backupSubStatus (byte)
//   +56  errorStatus                 +60 userOperation (byte)
//   +64  oldLogicalLength            +68 incrementalSize
//   +72  nrOfSignificantClassBits    +76 storageVolumeClusterLocator
//   +80  myRAMHeap                   +84 backupBlockLocator
//   +88  blockToBeFreed              +92 largestClassNumber
//   +96  backupSize                  +100 sizeOfFreeSpace
//   +104 spaceForEarlyFirstBackupBlockLocator (16 bytes)
//
// The slot's last 8 bytes, after the record, hold the restore's own note of
// a release under way (the subheap the released piece merges into and where
// its free block begins), written before the heap's end moves over the
// piece, so that a reset inside the merge is mended by doing it again.
//
// The backup at boot (HeapBackup) takes the heap apart into the stream
// step by step, each step recorded by its status before it starts and each
// locator record followed by a checkpoint, so that the next boot, finding
// the status, rolls the stream back to the last checkpoint and goes on from
// there. The restore (HeapRestore) rebuilds a heap below the stream's one
// block the same way, giving the block's read bytes to the heap as it goes.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/MemoryManager/BackupBlockChain.h"
#include "Underpinnings/MemoryManager/CompressedBackupBlockBitStream.h"
#include "Underpinnings/MemoryManager/OverlappedMove.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"

enum BackupStatusType : uint8_t {
  NoBackupInProgress = 0,
  BackupRestoreComplete = 1,
  BackupTriggered = 2,
  BackupStarted = 3,
  NormalBackup = 4,
  PrepareSystemBackupPart1 = 5,
  PrepareSystemBackupPart2 = 6,
  PrepareSystemBackupPart3 = 7,
  SystemBackupInProgress = 8,
  FinishSystemBackupPart1 = 9,
  FinishSystemBackupPart2 = 10,
  FinishSystemBackupPart3 = 11,
  InSystemBackup = 12,
  InternalSystemBackupComplete = 13,
  RestoreTriggered = 14,
  RestoreStarted = 15,
  SystemRestoreTriggered = 16,
  SystemRestoreStarted = 17,
  NormalRestore = 18,
  PrepareSystemRestore = 19,
  SystemRestoreInProgress = 20,
  FinishSystemRestore = 21,
  InternalSystemRestoreComplete = 22,
  VolumeHeaderRestored = 23,
  InSystemRestore = 24,
};

enum BackupErrorType : uint32_t {
  NoError = 0,
  BackupCaughtCannotAllocateMainMemory = 1,
  BackupCaughtCannotAllocatePCcardMemory = 2,
  BackupCaughtUnknownException = 4,
  BackupEarlyAbort = 8,
  BackupLateAbort = 16,
  UnusedBackupRestoreError1 = 32,
  RestoreEarlyAbort = 64,
  RestoreLateAbort = 128,
  BackupRestoreLateAbort = 144,
  BackupRestoreAbortedMask = 216,
  PCCardStolen = 256,
};

enum BackupUserOperation : uint8_t {
  NoBackupRestoreInProgress = 0,
  UserTriggeredBackup = 66,   // 'B'
  UserTriggeredRestore = 82,  // 'R'
};

enum BackupSubstatusType : uint8_t {
  BlockIsOriginal = 0,
  BlockMightBeResized = 1,
  BlockIsValid = 2,
  NextBlockHasBeenMoved = 3,
};

class PowerFailSafeBackupStream : public BackupBlockChain {
 public:
  static constexpr RecordField<uint32_t> lastPositionHandleOffset{32};
  static constexpr RecordField<uint32_t> lastPositionByteOffsetOffset{36};
  static constexpr RecordField<uint8_t> lastPositionBitPosOffset{40};
  static constexpr RecordField<Address> lastLocatorOffset{44};
  static constexpr RecordField<Address> lastLocatorToBackupOffset{48};
  static constexpr RecordField<uint8_t> backupStatusOffset{52};
  static constexpr RecordField<uint8_t> backupSubStatusOffset{53};
  static constexpr RecordField<uint32_t> errorStatusOffset{56};
  static constexpr RecordField<uint8_t> userOperationOffset{60};
  static constexpr RecordField<uint32_t> oldLogicalLengthOffset{64};
  static constexpr RecordField<uint32_t> incrementalSizeOffset{68};
  static constexpr RecordField<uint32_t> nrOfSignificantClassBitsOffset{72};
  static constexpr RecordField<uint32_t> storageVolumeClusterLocatorOffset{76};
  static constexpr RecordField<Address> myRAMHeapOffset{80};
  static constexpr RecordField<Address> backupBlockLocatorOffset{84};
  static constexpr RecordField<Address> blockToBeFreedOffset{88};
  static constexpr RecordField<uint32_t> largestClassNumberOffset{92};
  static constexpr RecordField<uint32_t> backupSizeOffset{96};
  static constexpr RecordField<uint32_t> sizeOfFreeSpaceOffset{100};
  static constexpr RecordField<uint32_t, 4> spaceForEarlyFirstBackupBlockLocatorOffset{104};
  static constexpr uint32_t spaceForEarlyFirstBackupBlockLocatorSize = spaceForEarlyFirstBackupBlockLocatorOffset.width;
  static constexpr uint32_t size = 120;
  static constexpr RecordField<Address> releaseMergeSubheapOffset{120};
  static constexpr RecordField<uint32_t> releaseMergeFreeStartOffset{124};

  using BackupBlockChain::BackupBlockChain;

  uint8_t BackupStatus() const { return Byte(backupStatusOffset); }
  void SetBackupStatus(uint8_t status) const { SetByte(backupStatusOffset, status); }
  uint32_t ErrorStatus() const { return Word(errorStatusOffset); }
  // Or-s the bits in.
  void SetErrorStatus(uint32_t error) const { SetWord(errorStatusOffset, ErrorStatus() | error); }
  void ClearErrorStatus() const { SetWord(errorStatusOffset, NoError); }

  uint8_t BackupSubStatus() const { return Byte(backupSubStatusOffset); }
  void SetBackupSubStatus(uint8_t status) const { SetByte(backupSubStatusOffset, status); }
  uint8_t UserOperation() const { return Byte(userOperationOffset); }
  void SetUserOperation(uint8_t operation) const { SetByte(userOperationOffset, operation); }
  uint32_t LargestClassNumber() const { return Word(largestClassNumberOffset); }
  void SetLargestClassNumber(uint32_t number) const { SetWord(largestClassNumberOffset, number); }
  uint32_t SizeOfFreeSpace() const { return Word(sizeOfFreeSpaceOffset); }
  void SetSizeOfFreeSpace(uint32_t size) const { SetWord(sizeOfFreeSpaceOffset, size); }
  uint32_t BackupSize() const { return Word(backupSizeOffset); }
  void SetBackupSize(uint32_t size) const { SetWord(backupSizeOffset, size); }
  RAMHeap MyRAMHeap() const { return RAMHeap(AddressAt(myRAMHeapOffset)); }
  void SetMyRAMHeap(RAMHeap heap) const { SetAddressAt(myRAMHeapOffset, heap.GetAddress()); }
  uint32_t StorageVolumeClusterLocator() const { return Word(storageVolumeClusterLocatorOffset); }
  void SetStorageVolumeClusterLocator(uint32_t reference) const {
    SetWord(storageVolumeClusterLocatorOffset, reference);
  }
  Address SpaceForEarlyFirstBackupBlockLocator() const {
    return address_ + spaceForEarlyFirstBackupBlockLocatorOffset;
  }
  void ClearSpaceForEarlyFirstBackupBlockLocator() const {
    for (uint32_t offset = 0; offset < spaceForEarlyFirstBackupBlockLocatorSize; offset += 4)
      SetWord(spaceForEarlyFirstBackupBlockLocatorOffset + offset, 0);
  }
  // The locator kept in that room, at its first 8-byte boundary.
  Locator EarlyLocator() const;

  BitStreamPosition LastPosition() const;
  Address LastLocator() const { return AddressAt(lastLocatorOffset); }
  Address LastLocatorToBackup() const { return AddressAt(lastLocatorToBackupOffset); }
  void SetLastLocatorToBackup(Address page) const { SetAddressAt(lastLocatorToBackupOffset, page); }
  uint32_t OldLogicalLength() const { return Word(oldLogicalLengthOffset); }
  void SetOldLogicalLength(uint32_t length) const { SetWord(oldLogicalLengthOffset, length); }
  uint32_t IncrementalSize() const { return Word(incrementalSizeOffset); }
  void SetIncrementalSize(uint32_t size) const { SetWord(incrementalSizeOffset, size); }
  uint32_t NrOfSignificantClassBits() const { return Word(nrOfSignificantClassBitsOffset); }
  void SetNrOfSignificantClassBits(uint32_t bits) const { SetWord(nrOfSignificantClassBitsOffset, bits); }
  Address BackupBlockLocator() const { return AddressAt(backupBlockLocatorOffset); }
  void SetBackupBlockLocator(Address locator) const { SetAddressAt(backupBlockLocatorOffset, locator); }
  Address BlockToBeFreed() const { return AddressAt(blockToBeFreedOffset); }
  void SetBlockToBeFreed(Address header) const { SetAddressAt(blockToBeFreedOffset, header); }
  RAMHeap::EndMerge ReleaseMerge() const {
    return {AddressAt(releaseMergeSubheapOffset), Word(releaseMergeFreeStartOffset)};
  }
  void SetReleaseMerge(RAMHeap::EndMerge merge) const {
    SetAddressAt(releaseMergeSubheapOffset, merge.subheap);
    SetWord(releaseMergeFreeStartOffset, merge.freeStart);
  }

  // Masked: everything up to the locator (nil: nothing yet) is done, and
  // the next record begins at the stream's position.
  void CheckPoint(const CompressedBackupBlockBitStream& stream, Locator locator) const;
  void SavePosition(BitStreamPosition position) const;
  // The restore's release step: once 1,024 bytes of the final block are
  // read, the read part is cut off; answers its header, or nil.
  Address FreeAlreadyReadData(CompressedBackupBlockBitStream& stream) const;
};

// The fields the stream's own code reads and writes; the others are the
// layers' that are not built yet.
static_assert(
    RecordFieldsFit(PowerFailSafeBackupStream::size, BackupBlockChain::finalBackupDataBlockHeaderOffset,
                    BackupBlockChain::backupClusterOffset, PowerFailSafeBackupStream::backupStatusOffset, PowerFailSafeBackupStream::backupSubStatusOffset,
                    PowerFailSafeBackupStream::errorStatusOffset, PowerFailSafeBackupStream::userOperationOffset,
                    PowerFailSafeBackupStream::storageVolumeClusterLocatorOffset,
                    PowerFailSafeBackupStream::myRAMHeapOffset, PowerFailSafeBackupStream::largestClassNumberOffset,
                    PowerFailSafeBackupStream::backupSizeOffset, PowerFailSafeBackupStream::sizeOfFreeSpaceOffset,
                    PowerFailSafeBackupStream::spaceForEarlyFirstBackupBlockLocatorOffset) &&
    PowerFailSafeBackupStream::spaceForEarlyFirstBackupBlockLocatorOffset.End() == PowerFailSafeBackupStream::size &&
    RecordFieldsFit(PowerFailSafeBackupStream::size, PowerFailSafeBackupStream::lastPositionHandleOffset,
                    PowerFailSafeBackupStream::lastPositionByteOffsetOffset,
                    PowerFailSafeBackupStream::lastPositionBitPosOffset, PowerFailSafeBackupStream::lastLocatorOffset,
                    PowerFailSafeBackupStream::lastLocatorToBackupOffset,
                    PowerFailSafeBackupStream::oldLogicalLengthOffset, PowerFailSafeBackupStream::incrementalSizeOffset,
                    PowerFailSafeBackupStream::nrOfSignificantClassBitsOffset,
                    PowerFailSafeBackupStream::backupBlockLocatorOffset,
                    PowerFailSafeBackupStream::blockToBeFreedOffset) &&
    PowerFailSafeBackupStream::size == 120 &&
    PowerFailSafeBackupStream::releaseMergeFreeStartOffset.End() <= Board::kBackupStreamSize);

// The simulator's reset points, passed just after each checkpoint of a
// backup and of a restore: a test sets a countdown to force a reset at the
// n-th checkpoint. Registered at the simulator's start.
class ResetPoint;
inline constexpr const char* kBackupCheckpointResetPoint = "backup heap";
inline constexpr const char* kRestoreCheckpointResetPoint = "restore heap";
ResetPoint& CheckpointResetPoint(bool restore);
void RegisterBackupResetPoints();

// The one stream.
PowerFailSafeBackupStream gBackupStream();
// Zeroes the whole record (the low-level boot's, when the vault is invalid).
void ClearBackupStream();

// The backup of the heap at boot, begun at status BackupStarted or resumed
// at the status found; true once the stream is one block at the heap's top
// (InternalSystemBackupComplete). False, with BackupCaughtCannotAllocate-
// MainMemory recorded and the heap whole, when the first backup block
// cannot be had.
bool HeapBackup(RAMHeap heap);
// The restore at boot from the final block, begun at SystemRestoreStarted
// or resumed; the heap record is built in `holder`, the heap from mainRAM +
// 256 up to the final block. True once the heap is whole again
// (InternalSystemRestoreComplete); false when the stream cannot be read.
bool HeapRestore(Address mainRAM, RAMHeap holder);

// Whether the reference is one of the heap's cluster list.
bool InClusterList(RAMHeap heap, RAMReference reference);
// A written block given up at once: the locator checkpointed, made deleted
// in place, then its block destroyed.
void KillBlock(PowerFailSafeBackupStream record, const CompressedBackupBlockBitStream& stream, RAMHeap heap,
               Locator locator);

// What an overlapped move runs when it ends (BackupFunctionNumber); the
// tracking record is the move's.
void CallBackupFunction(uint32_t number, OverlappedMoveTrackingRecord record);
inline bool CheckBackupFunctionNumber(uint32_t number) { return number < PastLastBackupFunction; }
