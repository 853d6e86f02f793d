#include "Hardware/Basics/StorageCardHeader.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Checksum/Crc32Table.h"

uint32_t StorageCardHeader::Signature() const { return Board::Load32(address_ + signatureOffset); }
uint32_t StorageCardHeader::Version() const { return Board::Load32(address_ + versionOffset); }
uint32_t StorageCardHeader::Crc() const { return Board::Load32(address_ + crcOffset); }
// The system's CalcCRC32 (Utilities) over the checked bytes, computed here
// with the shared step: the device's low services lie below the shared
// libraries.
uint32_t StorageCardHeader::ComputedCrc() const {
  return Crc32Over(kCrc32Start, checkedBytes, [this](uint32_t i) { return Board::Load8(address_ + i); });
}

bool StorageCardHeader::IsCurrent() const {
  return Signature() == kStorageCardSignature && Version() == kStorageCardHeaderVersion && Crc() == ComputedCrc();
}

bool StorageCardHeader::IsNewer() const {
  return Signature() == kStorageCardSignature && Version() > kStorageCardHeaderVersion && Crc() == ComputedCrc();
}

bool StorageCardHeader::IsBlank() const {
  for (uint32_t i = 0; i < kStorageCardHeaderSize; i += 4)
    if (Board::Load32(address_ + i) != 0) return false;
  return true;
}

uint32_t StorageCardHeader::OffsetToVolumeHeader() const {
  return Board::Load32(address_ + offsetToVolumeHeaderOffset);
}
uint32_t StorageCardHeader::CardFlags() const { return Board::Load32(address_ + cardFlagsOffset); }

void StorageCardHeader::WriteCurrent(uint32_t cardFlags, uint32_t uniqueID) const {
  for (uint32_t i = 0; i < kStorageCardHeaderSize; i += 4) Board::Store32(address_ + i, 0);
  Board::Store32(address_ + signatureOffset, kStorageCardSignature);
  Board::Store32(address_ + versionOffset, kStorageCardHeaderVersion);
  Board::Store32(address_ + offsetToVolumeHeaderOffset, kStorageCardHeaderSize);
  Board::Store32(address_ + cardFlagsOffset, cardFlags);
  Board::Store32(address_ + uniqueIDOffset, uniqueID);
  Board::Store32(address_ + crcOffset, ComputedCrc());
}
