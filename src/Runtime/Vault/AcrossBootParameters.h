// The record in the system's data that carries a full backup or restore across its
// restarts: the class that does the work and is called back after each
// restart, and where the backup goes (a package on the card in a slot).
// Like the vault it outlives every restart but a power-on. Big-endian:
//
//   0   backupClass               the class number
//   4   backupPackageName         32 UTF-16 units
//   68  backupPackageNameLength   16 bits, at most 32
//   70  backupCardSlotNumber      16 bits
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Board/RecordView.h"

class AcrossBootParameters : public RecordView {
 public:
  static constexpr uint32_t size = 128;
  static constexpr uint32_t kMaxNameLength = 32;
  static constexpr RecordField<uint32_t> backupClassOffset{0};
  static constexpr RecordField<uint16_t, kMaxNameLength> backupPackageNameOffset{4};
  static constexpr RecordField<uint16_t> backupPackageNameLengthOffset{68};
  static constexpr RecordField<uint16_t> backupCardSlotNumberOffset{70};

  using RecordView::RecordView;

  uint32_t BackupClass() const { return Word(backupClassOffset); }
  void SetBackupClass(uint32_t classNumber) const { SetWord(backupClassOffset, classNumber); }
  // The name as stored, its length limited to the record's room.
  std::u16string BackupPackageName() const;
  // Keeps the first 32 units of a longer name.
  void SetBackupPackageName(const std::u16string& name) const;
  uint16_t BackupCardSlotNumber() const { return Halfword(backupCardSlotNumberOffset); }
  void SetBackupCardSlotNumber(uint16_t slot) const { SetHalfword(backupCardSlotNumberOffset, slot); }
};
static_assert(RecordFieldsFit(AcrossBootParameters::size, AcrossBootParameters::backupClassOffset,
                              AcrossBootParameters::backupPackageNameOffset,
                              AcrossBootParameters::backupPackageNameLengthOffset,
                              AcrossBootParameters::backupCardSlotNumberOffset));

AcrossBootParameters TheAcrossBootParameters();
