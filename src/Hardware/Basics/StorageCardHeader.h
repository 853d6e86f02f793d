// The storage card header (OrvikTavelStorageCardHeader): 176 bytes, all
// words big-endian, at byte 88 of a storage card's common memory, after the
// card information structure. Its checksum covers bytes 0 to 39 (CalcCRC32);
// the name after them is not covered.
//
//   0  signature             'OTAV'
//   4  version               0x00020001
//   8  offsetToVolumeHeader  from the header's start; 176 as this system writes it
//  12  cardFlags             bit 31 writable RAM with a battery, bit 30 takes new objects
//  16  uniqueID
//  20  dateModified
//  24  timeModified
//  28  lowEmergencyBufferNumber, 32 outEmergencyBufferNumber, 36 reserved
//  40  crc
//  44  pad (16 bits), 46 cardNameLength (16 bits, at most 64)
//  48  cardName              64 16-bit characters
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Platform/Board/RecordView.h"

inline constexpr uint32_t kStorageCardHeaderOffset = 88;
inline constexpr uint32_t kStorageCardHeaderSize = 176;
inline constexpr uint32_t kStorageCardSignature = 0x4F544156;  // 'OTAV'
inline constexpr uint32_t kStorageCardHeaderVersion = 0x00020001;
// The flag of a card whose memory is writable RAM kept by a battery, and of
// one that takes new objects.
inline constexpr uint32_t kStorageCardWritableRAMFlag = 0x80000000;
inline constexpr uint32_t kStorageCardTakesNewObjectsFlag = 0x40000000;
// The most characters a card's name holds.
inline constexpr uint32_t kStorageCardNameCapacity = 64;

// A new card's identity: the sum of the three 16-bit big-endian halves of
// the device's six-byte hardware ID in the upper half, the low 16 bits of
// the local time in the lower.
uint32_t ManufactureStorageCardUniqueID(const uint8_t hardwareID[6], uint32_t localTime);

class StorageCardHeader {
 public:
  static constexpr RecordField<uint32_t> signatureOffset{0};
  static constexpr RecordField<uint32_t> versionOffset{signatureOffset.End()};
  static constexpr RecordField<uint32_t> offsetToVolumeHeaderOffset{versionOffset.End()};
  static constexpr RecordField<uint32_t> cardFlagsOffset{offsetToVolumeHeaderOffset.End()};
  static constexpr RecordField<uint32_t> uniqueIDOffset{cardFlagsOffset.End()};
  // The date, time, two emergency buffer numbers and a reserved word.
  static constexpr RecordField<uint32_t, 5> datedWordsOffset{uniqueIDOffset.End()};
  static constexpr RecordField<uint32_t> crcOffset{datedWordsOffset.End()};
  static constexpr RecordField<uint16_t> cardNameLengthOffset{46};
  static constexpr RecordField<uint16_t, 64> cardNameOffset{cardNameLengthOffset.End()};
  // The checksum covers the words before it.
  static constexpr uint32_t checkedBytes = crcOffset;

  explicit StorageCardHeader(Address address) : address_(address) {}
  // The header of the card memory that starts at the address.
  static StorageCardHeader OfCardMemory(Address cardBase) {
    return StorageCardHeader(cardBase + kStorageCardHeaderOffset);
  }

  Address GetAddress() const { return address_; }
  uint32_t Signature() const;
  uint32_t Version() const;
  uint32_t Crc() const;
  // The checksum bytes 0 to 39 should carry.
  uint32_t ComputedCrc() const;

  // Signature, exact version and checksum: the header a card is mounted by.
  bool IsCurrent() const;
  // Signature and checksum, with a later version.
  bool IsNewer() const;
  // All 176 bytes zero: a card never initialised.
  bool IsBlank() const;

  uint32_t OffsetToVolumeHeader() const;
  uint32_t CardFlags() const;
  uint32_t UniqueID() const;
  uint32_t DateModified() const;
  uint32_t TimeModified() const;
  // The name's length as stored, never more than the name holds (a damaged
  // card's larger count is read as 64), and its characters.
  uint32_t CardNameLength() const;
  uint16_t CardNameCharacter(uint32_t index) const;
  // Where the card's volume header lies.
  Address VolumeHeader() const { return address_ + OffsetToVolumeHeader(); }

  // Writes a current header: the signature, the version, the volume header
  // right after the header, the flags and the unique number, every other
  // byte zero (no date, no name), and the checksum over the first 40 bytes.
  void WriteCurrent(uint32_t cardFlags, uint32_t uniqueID) const;

  // The rewrites of a mounted card. Each changes the checked words and then
  // the checksum with interrupts masked, so that a power loss finds the
  // header either as it was or as rewritten; the name lies outside the
  // checked bytes.
  // Sets or clears the takes-new-objects flag.
  void SetTakesNewObjects(bool takes) const;
  // The date and time of the last change.
  void SetModified(uint32_t date, uint32_t time) const;
  // The first 64 characters of the name and their count.
  void SetName(const uint16_t* characters, uint32_t count) const;

 private:
  void StoreCrc() const;

  Address address_;
};
static_assert(RecordFieldsFit(kStorageCardHeaderSize, StorageCardHeader::signatureOffset,
                              StorageCardHeader::versionOffset, StorageCardHeader::offsetToVolumeHeaderOffset,
                              StorageCardHeader::cardFlagsOffset, StorageCardHeader::uniqueIDOffset,
                              StorageCardHeader::datedWordsOffset, StorageCardHeader::crcOffset,
                              StorageCardHeader::cardNameLengthOffset, StorageCardHeader::cardNameOffset));
static_assert(StorageCardHeader::uniqueIDOffset == 16 && StorageCardHeader::crcOffset == 40 &&
              StorageCardHeader::cardNameOffset == 48 && StorageCardHeader::cardNameOffset.End() == 176 &&
              kStorageCardHeaderSize == 176);
