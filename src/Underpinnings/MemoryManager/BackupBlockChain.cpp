#include "Underpinnings/MemoryManager/BackupBlockChain.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/Semaphore/MaskedSection.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/CompressedBackupBlockBitStream.h"

namespace {

// Past the stream bytes a block keeps four bytes of its own (DataSize is
// the physical length less the header, the links and these).
constexpr uint32_t kBlockBytesBeyondStream = 32;

}  // namespace

Address BackupBlock::DataPointer() const { return Locator::Of(handle_).BlockPointer(); }

uint32_t BackupBlock::DataSize() const {
  return MovableBlock::FromData(DataPointer()).PhysicalLength() - kBlockBytesBeyondStream;
}

RAMReference BackupBlock::StreamNext() const {
  return RAMReference(Board::Load32(DataPointer() + kStreamNextOffset));
}
RAMReference BackupBlock::StreamPrevious() const {
  return RAMReference(Board::Load32(DataPointer() + kStreamPreviousOffset));
}
void BackupBlock::SetStreamNext(RAMReference next) const {
  Board::Store32(DataPointer() + kStreamNextOffset, next.Value());
}
void BackupBlock::SetStreamPrevious(RAMReference previous) const {
  Board::Store32(DataPointer() + kStreamPreviousOffset, previous.Value());
}

void BackupBlock::CopyBackupBlockToBuffer(uint8_t** buffer) const {
  Address data = BackupData();
  uint32_t size = DataSize();
  for (uint32_t k = 0; k < size; ++k) (*buffer)[k] = Board::Load8(data + k);
  *buffer += size;
}

void BackupBlock::ComputeBackupChecksum() const { ::ComputeBackupChecksum(BackupData(), BackupDataEnd()); }
bool BackupBlock::CheckBackupChecksum() const { return IsBackupChecksumOK(BackupData(), BackupDataEnd()); }

void BackupBlockChain::InitChain(RAMReference handle) const {
  BackupBlock block(handle);
  block.SetStreamNext(handle);
  block.SetStreamPrevious(handle);
  SetRoot(handle);
  SetCurrent(handle);
}

void BackupBlockChain::LinkNewBackupBlock(RAMReference handle) const {
  BackupBlock current(Current());
  BackupBlock fresh(handle);
  RAMReference next = current.StreamNext();
  // The new block's own links first: until the two stores below it is not
  // reachable from the ring.
  fresh.SetStreamNext(next);
  fresh.SetStreamPrevious(current.Handle());
  MaskedSection masked;
  current.SetStreamNext(handle);
  BackupBlock(next).SetStreamPrevious(handle);
}

void BackupBlockChain::UnchainBackupBlock(RAMReference handle) const {
  BackupBlock block(handle);
  RAMReference next = block.StreamNext();
  RAMReference previous = block.StreamPrevious();
  MaskedSection masked;
  if (next == handle) {
    SetRoot(nilObject);
    SetCurrent(nilObject);
    return;
  }
  BackupBlock(previous).SetStreamNext(next);
  BackupBlock(next).SetStreamPrevious(previous);
  if (Root() == handle) SetRoot(next);
  if (Current() == handle) SetCurrent(previous);
}

void BackupBlockChain::MoveBackupBlockHeaderInChain(Address fromData, Address toData) const {
  Board::Store32(toData + BackupBlock::kStreamNextOffset,
                 Board::Load32(fromData + BackupBlock::kStreamNextOffset));
  Board::Store32(toData + BackupBlock::kStreamPreviousOffset,
                 Board::Load32(fromData + BackupBlock::kStreamPreviousOffset));
}

BackupBlockChain::Membership BackupBlockChain::IsMember(RAMReference handle) const {
  RAMReference root = Root();
  if (root.IsNil() || handle.IsNil()) return kNotInRing;
  bool pastCurrent = false;
  RAMReference block = root;
  // Bounded: a damaged ring must not loop for ever.
  for (uint32_t steps = 0; steps < 0x100000; ++steps) {
    if (block == handle) return pastCurrent ? kAfterCurrent : kUpToCurrent;
    if (block == Current()) pastCurrent = true;
    block = BackupBlock(block).StreamNext();
    if (block == root) break;
  }
  return kNotInRing;
}

uint32_t BackupBlockChain::DataSize() const {
  Address final = FinalBackupDataBlockHeader();
  if (!final.IsNil()) return MovableBlock::FromData(final + kLargeHeaderSize).PhysicalLength() - kBlockBytesBeyondStream;
  RAMReference root = Root();
  if (root.IsNil()) return 0;
  uint32_t total = 0;
  RAMReference block = root;
  do {
    total += BackupBlock(block).DataSize();
    block = BackupBlock(block).StreamNext();
  } while (block != root);
  return total;
}

void BackupBlockChain::CopyBackupToBuffer(uint8_t* buffer) const {
  Address final = FinalBackupDataBlockHeader();
  if (!final.IsNil()) {
    Address data = final + BackupBlock::kOverheadWithHeader;
    uint32_t size = DataSize();
    for (uint32_t k = 0; k < size; ++k) buffer[k] = Board::Load8(data + k);
    return;
  }
  RAMReference root = Root();
  if (root.IsNil()) return;
  RAMReference block = root;
  do {
    BackupBlock(block).CopyBackupBlockToBuffer(&buffer);
    block = BackupBlock(block).StreamNext();
  } while (block != root);
}

bool BackupBlockChain::CopyBufferToBackup(RAMHeap heap, const uint8_t* buffer, uint32_t size, Address ramEnd) const {
  uint32_t physical = (size + kBlockBytesBeyondStream + 7) & ~7u;
  Address header = heap.HeapEnd();
  if (ramEnd < header || ramEnd - header < physical) return false;
  Board::Store32(header, uint32_t(kLargeBlockKind) << BlockHeaderBits::kindPos | physical / 8);
  Board::Store32(header + 4, 0);
  Board::Store32(header + 8, uint32_t(kMovableBlockKind) << BlockHeaderBits::kindPos | BlockHeaderBits::lockedMask);
  Board::Store32(header + 12, 0);
  Address data = header + BackupBlock::kOverheadWithHeader;
  for (uint32_t k = 0; k < size; ++k) Board::Store8(data + k, buffer[k]);
  SetFinalBackupDataBlockHeader(header);
  return true;
}
