#include "Hardware/Basics/StorageCardHeader.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Utilities/Checksums.h"

uint32_t StorageCardHeader::Signature() const { return Board::Load32(address_ + signatureOffset); }
uint32_t StorageCardHeader::Version() const { return Board::Load32(address_ + versionOffset); }
uint32_t StorageCardHeader::Crc() const { return Board::Load32(address_ + crcOffset); }
uint32_t StorageCardHeader::ComputedCrc() const { return CalcCRC32(address_, checkedBytes); }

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
