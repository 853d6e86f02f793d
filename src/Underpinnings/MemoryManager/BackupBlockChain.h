// The ring of backup blocks that carries a heap backup's stream while it is
// written, and the blocks themselves.
//
// A backup block is a large relocatable block of class BackupBlock whose
// data area holds, from the data pointer: a word the stream leaves alone,
// streamNext and streamPrevious (handles of the ring's neighbours), then
// the stream bytes (DataSize: the physical length less 32). The blocks form
// a circular doubly linked list; a one-block ring links a block to itself,
// and the stream is the bytes of the blocks from the root on.
//
// The chain's own fields are the first 32 bytes of the backup record
// (PowerFailSafeBackupStream.h), so that they outlive a reset:
//   +0  finalBackupDataBlockHeader  the one block holding a finished stream
//   +4  compressedByteRoot          +8  compressedByteHandle (current block)
//   +12 backupWalkParams (host side, unused here)
//   +16 compressedByteOffset        +20 compressedByteEndOffset
//   +24 compressedBitPos (byte)     +28 backupCluster
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr uint32_t kBackupBlockClassNumber = 1128;

class BackupBlock {
 public:
  static constexpr uint32_t kOverhead = 12;            // data pointer to the stream bytes
  static constexpr uint32_t kOverheadWithHeader = 28;  // block header to the stream bytes
  static constexpr uint32_t kStreamNextOffset = 4;
  static constexpr uint32_t kStreamPreviousOffset = 8;

  explicit BackupBlock(RAMReference handle) : handle_(handle) {}
  RAMReference Handle() const { return handle_; }

  // The block is found through its locator each time: it may have moved.
  Address DataPointer() const;
  Address BackupData() const { return DataPointer() + kOverhead; }
  uint32_t DataSize() const;
  Address BackupDataEnd() const { return BackupData() + DataSize(); }
  RAMReference StreamNext() const;
  RAMReference StreamPrevious() const;
  void SetStreamNext(RAMReference next) const;
  void SetStreamPrevious(RAMReference previous) const;

  // The stream bytes into host memory at *buffer, advancing it.
  void CopyBackupBlockToBuffer(uint8_t** buffer) const;
  void ComputeBackupChecksum() const;
  bool CheckBackupChecksum() const;

 private:
  RAMReference handle_;
};

class BackupBlockChain : public RecordView {
 public:
  static constexpr RecordField<Address> finalBackupDataBlockHeaderOffset{0};
  static constexpr RecordField<uint32_t> compressedByteRootOffset{4};
  static constexpr RecordField<uint32_t> compressedByteHandleOffset{8};
  static constexpr RecordField<uint32_t> backupWalkParamsOffset{12};
  static constexpr RecordField<uint32_t> compressedByteOffsetOffset{16};
  static constexpr RecordField<uint32_t> compressedByteEndOffsetOffset{20};
  static constexpr RecordField<uint8_t> compressedBitPosOffset{24};
  static constexpr RecordField<uint32_t> backupClusterOffset{28};
  static constexpr uint32_t size = 32;

  // Where IsMember finds a block.
  enum Membership : uint32_t { kNotInRing = 0, kAfterCurrent = 1, kUpToCurrent = 2 };

  using RecordView::RecordView;

  Address FinalBackupDataBlockHeader() const { return AddressAt(finalBackupDataBlockHeaderOffset); }
  void SetFinalBackupDataBlockHeader(Address header) const {
    SetAddressAt(finalBackupDataBlockHeaderOffset, header);
  }
  RAMReference Root() const { return RAMReference(Word(compressedByteRootOffset)); }
  void SetRoot(RAMReference handle) const { SetWord(compressedByteRootOffset, handle.Value()); }
  RAMReference Current() const { return RAMReference(Word(compressedByteHandleOffset)); }
  void SetCurrent(RAMReference handle) const { SetWord(compressedByteHandleOffset, handle.Value()); }
  RAMReference BackupCluster() const { return RAMReference(Word(backupClusterOffset)); }
  void SetBackupCluster(RAMReference cluster) const { SetWord(backupClusterOffset, cluster.Value()); }

  // A one-block ring rooted at the handle, which becomes current too.
  void InitChain(RAMReference handle) const;
  // Links the block after the current one (not made current).
  void LinkNewBackupBlock(RAMReference handle) const;
  // Unlinks the block; a root gives its place to its successor, the last
  // block leaves no ring.
  void UnchainBackupBlock(RAMReference handle) const;
  // The ring's links copied to a block's new data area.
  void MoveBackupBlockHeaderInChain(Address fromData, Address toData) const;
  Membership IsMember(RAMReference handle) const;
  // The final block's stream bytes when there is one, else the ring's sum.
  uint32_t DataSize() const;
  // The stream bytes of the final block (or of the ring) into host memory.
  void CopyBackupToBuffer(uint8_t* buffer) const;
  // A final block of size + 32 bytes placed right at the heap's end (outside
  // it), locked, holding the bytes; false when the space above the heap
  // cannot hold it.
  bool CopyBufferToBackup(RAMHeap heap, const uint8_t* buffer, uint32_t size, Address ramEnd) const;
};
static_assert(RecordFieldsFit(BackupBlockChain::size, BackupBlockChain::finalBackupDataBlockHeaderOffset,
                              BackupBlockChain::compressedByteRootOffset, BackupBlockChain::compressedByteHandleOffset,
                              BackupBlockChain::backupWalkParamsOffset, BackupBlockChain::compressedByteOffsetOffset,
                              BackupBlockChain::compressedByteEndOffsetOffset, BackupBlockChain::compressedBitPosOffset,
                              BackupBlockChain::backupClusterOffset));
