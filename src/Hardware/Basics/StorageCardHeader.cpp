#include "Hardware/Basics/StorageCardHeader.h"

#include "Platform/Board/ProcessorMode.h"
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

uint32_t StorageCardHeader::UniqueID() const { return Board::Load32(address_ + uniqueIDOffset); }
uint32_t StorageCardHeader::DateModified() const { return Board::Load32(address_ + datedWordsOffset); }
uint32_t StorageCardHeader::TimeModified() const { return Board::Load32(address_ + datedWordsOffset + 4); }

uint32_t StorageCardHeader::CardNameLength() const {
  const uint32_t length = Board::Load16(address_ + cardNameLengthOffset);
  return length > kStorageCardNameCapacity ? kStorageCardNameCapacity : length;
}

uint16_t StorageCardHeader::CardNameCharacter(uint32_t index) const {
  return index < kStorageCardNameCapacity ? Board::Load16(address_ + cardNameOffset + 2 * index) : 0;
}

void StorageCardHeader::StoreCrc() const { Board::Store32(address_ + crcOffset, ComputedCrc()); }

// A rewrite of the checked words and the checksum after them is one masked
// section: a power loss between them would leave a card full of data whose
// header no longer checks, and the user would be offered to erase it.
void StorageCardHeader::SetTakesNewObjects(bool takes) const {
  const ProcessorModeBits previous = SetSupervisorMode();
  MaskAllInterrupts();
  const uint32_t flags = CardFlags();
  Board::Store32(address_ + cardFlagsOffset,
                 takes ? flags | kStorageCardTakesNewObjectsFlag : flags & ~kStorageCardTakesNewObjectsFlag);
  StoreCrc();
  RestoreMode(previous);
}

void StorageCardHeader::SetModified(uint32_t date, uint32_t time) const {
  const ProcessorModeBits previous = SetSupervisorMode();
  MaskAllInterrupts();
  Board::Store32(address_ + datedWordsOffset, date);
  Board::Store32(address_ + datedWordsOffset + 4, time);
  StoreCrc();
  RestoreMode(previous);
}

void StorageCardHeader::SetName(const uint16_t* characters, uint32_t count) const {
  if (count > kStorageCardNameCapacity) count = kStorageCardNameCapacity;
  for (uint32_t i = 0; i < count; ++i) Board::Store16(address_ + cardNameOffset + 2 * i, characters[i]);
  Board::Store16(address_ + cardNameLengthOffset, static_cast<uint16_t>(count));
}

uint32_t ManufactureStorageCardUniqueID(const uint8_t hardwareID[6], uint32_t localTime) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < 6; i += 2) sum += uint32_t{hardwareID[i]} << 8 | hardwareID[i + 1];
  return sum << 16 | (localTime & 0xFFFF);
}
