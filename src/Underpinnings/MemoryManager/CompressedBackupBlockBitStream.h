// The bit stream of a heap backup and the compression of block contents.
//
// Bits fill each stream byte from bit 0 up; a field of 1 to 7 bits goes
// bit by bit, least significant first; a wider field goes as whole bytes of
// its value, least significant first, at the current bit position (a byte
// may straddle two stream bytes), then its remaining bits. A ULong is a
// 32-bit field.
//
// A block's bytes are written as one data block: compressed, as tokens of
// one complete prefix code (a code per byte value, per repeat count 2 to
// 17, and fixed codes for "same as four bytes back", the repeat-count
// flags and "uncompressed block"), or raw after the uncompressed-block code
// when compressing would not save its 11 bits.
//
// The stream runs either over one range of simulated memory or over the
// ring of backup blocks (BackupBlockChain.h), always read and written
// through the memory API. Over the ring, a write past the current block's
// end allocates the next block (when allowed) and a read past it moves to
// the next block of the ring.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/MemoryManager/BackupBlockChain.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"

// The sum of every word of a finished stream, the checksum word included.
inline constexpr uint32_t kBackupChecksumConstant = 0x7A5E1BAC;

// Stores in the last word of [begin, end) what makes the sum of all its
// words the constant; the check recomputes the sum.
void ComputeBackupChecksum(Address begin, Address end);
bool IsBackupChecksumOK(Address begin, Address end);

enum ReadCompressedTokenType : uint8_t {
  ReadCompressedTokenSameAs4Before = 0,
  ReadCompressedTokenDataByte = 1,
  ReadCompressedTokenCodedCount = 2,
  ReadCompressedTokenShortRepeatCountFlag = 3,
  ReadCompressedTokenMediumRepeatCountFlag = 4,
  ReadCompressedTokenLargeRepeatCountFlag = 5,
  ReadCompressedTokenUncompressedBlock = 6,
  ReadCompressedTokenUnknown = 7,
};

// A point of the stream: the block (nil over a range), the byte offset in
// its stream bytes and the bit in that byte. bitsBefore, the stream bits of
// the blocks before it, is the host's bookkeeping.
struct BitStreamPosition {
  uint32_t byteOffset = 0;
  uint8_t bitPos = 0;
  RAMReference handle;
  uint64_t bitsBefore = 0;
};

class CompressedBackupBlockBitStream {
 public:
  // The stream over [begin, end); writes past the end are dropped and
  // reads past it read 0, both counted as an overrun.
  CompressedBackupBlockBitStream(Address begin, Address end) : begin_(begin), end_(end) {}
  // The stream over the chain's ring from the start of its current block.
  CompressedBackupBlockBitStream(BackupBlockChain chain, RAMHeap heap);

  BitStreamPosition Position() const { return position_; }
  void SetPosition(BitStreamPosition position) { position_ = position; }
  // Bits from the start of the stream to the position.
  uint64_t BitsWritten() const {
    return position_.bitsBefore + uint64_t(position_.byteOffset) * 8 + position_.bitPos;
  }
  bool Overrun() const { return overrun_; }

  // The ring ---------------------------------------------------------------------------------
  bool OverRing() const { return ring_; }
  BackupBlockChain Chain() const { return chain_; }
  // Whether a write past the current block may allocate the next one.
  void SetAllowedToAllocateBackupBlock(bool allowed) { allowedToAllocate_ = allowed; }
  BitStreamPosition SaveCurrentPosition() const { return position_; }
  // Back to a saved point; over the ring, every block after the point's
  // block is unchained and destroyed.
  void RollbackToPosition(BitStreamPosition position);
  // Makes the block current at offset 0; the first form starts a new byte.
  void SwitchToBackupBlockBegin(RAMReference handle);
  // The block made current at the position's offset and bit, its bounds
  // read anew (its data may have moved, or it hangs on a new locator).
  void ReenterBlock(RAMReference handle);
  // Zero bits up to the byte boundary, then zero bytes until the offset in
  // the current block is a multiple of the alignment (1, 2 or 4).
  void FillPadding(uint32_t alignment);
  // The current block's logical length cut to just after the bytes used.
  void AdjustActualLength();
  // A new block of the ring after the current one, made current: the
  // largest free block that needs no move, on a locator of the backup
  // cluster; false when none can be had.
  bool NewBackupBlock();

  void WriteBits(uint32_t value, uint32_t count);
  uint32_t ReadBits(uint32_t count);
  void WriteULong(uint32_t value) { WriteBits(value, 32); }
  uint32_t ReadULong() { return ReadBits(32); }
  // A 16-bit field, sign-extended when read.
  int32_t ReadShort() { return int16_t(ReadBits(16)); }

  // One block's bytes as a data block; answers whether it went compressed.
  bool WriteDataBlock(Address source, uint32_t length);
  // The bytes of a data block into [dest, destEnd).
  void ReadCompressBlock(Address dest, Address destEnd);

  // The encoder's steps, for WriteDataBlock and its tests.
  void InitWriteCompressBlock(bool compress);
  void WriteCompressBlockByte(uint8_t byte);
  // Writes the pending repeat count; answers the bits the block's data
  // took before it (what decides between compressed and raw).
  uint64_t FinishWriteCompressBlock();
  void WriteCompressedRepeatCount(uint32_t count);
  ReadCompressedTokenType ReadCompressedToken(uint32_t* value);

 private:
  void WriteBit(uint32_t bit);
  uint32_t ReadBit();
  // The bits a byte of the block at a time; `counted`: their stores were
  // already taken as made, so they go to memory without the store hook.
  void WriteBitsByBytes(uint32_t value, uint32_t count, bool counted);
  // Over the ring, the next block when the position reached the current
  // block's end; false when there is none (an overrun).
  bool AdvanceForWrite();
  bool AdvanceForRead();
  void EnterBlock(RAMReference handle, uint64_t bitsBefore);
  void WriteCode(uint32_t length, uint32_t value) { WriteBits(value, length); }

  Address begin_;
  Address end_;
  BitStreamPosition position_;
  bool overrun_ = false;
  bool ring_ = false;
  BackupBlockChain chain_{Address()};
  RAMHeap heap_{Address()};
  bool allowedToAllocate_ = true;
  // The encoder's state for the block being written.
  bool compressThisObject_ = true;
  uint32_t nrOfUniqueBlockBytes_ = 0;
  uint32_t nrOfRepeatedBytes_ = 0;
  uint8_t blockByteBuffer_[4] = {};
  BitStreamPosition positionOfThisObject_;
};
