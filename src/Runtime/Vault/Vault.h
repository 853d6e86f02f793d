// The reboot vault: 128 bytes at 0x100 in low RAM that survive warm
// restarts, sleep and power-off while the memory keeps its contents. It
// tells the next boot why the system stopped and keeps the few settings
// needed before the object world exists. Big-endian words; flag bits are
// numbered from the most significant bit of their byte.
//
//   0   checksum                 wrapping sum of the 30 words at 4..123
//   4   shutdownReason           four characters ("POFF", "SLEE", ...), 0 for none
//   8   flags                    stateSaved 0x80, calibrationValid 0x40, dateTimeValid
//                                0x20, enteredBoot 0x10, updatingAll 0x08,
//                                reEnteredBoot 0x04, rebootedForOutOfMemory 0x02,
//                                informedGettingLowMemory 0x01
//   9   flags                    everBooted 0x80, canPreserveTransient 0x40,
//                                upsideDownScreen 0x20, the rest 0
//   10  reservedC  11 debuggingFlags
//   12  state                    processor state saved for the instant-on resume
//   16  calibration              four words: left, top, right, bottom
//   32  dateTimeHigh, dateTimeLow
//   40  reservedD  44 commonShutdownHook  48 exception  52 exceptionReason
//   56  reservedE (two words)    64 usp  68 deviceDependentBootHook
//   72  deviceIndependentBootHook  76 installHardwareExceptionVectorsHook
//   80  dummy  84 numEmergencyPowerDowns  88 reservedH (three words)
//   100 card1EmergencyInfo (three words)  112 card2EmergencyInfo
//   124 vaultWriteInProgress     the record being copied in, 0 when none;
//                                not covered by the checksum
//
// Every user reads the vault into a record, changes fields and writes the
// whole record back. The record must lie in RAM that outlives a reset (the
// system globals block, main RAM or an actor stack): a write cut short by a
// reset is finished at the next boot from the record it names.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"

class VaultRecord : public RecordView {
 public:
  static constexpr uint32_t size = 128;
  static constexpr RecordField<uint32_t> checksumOffset{0};
  static constexpr RecordField<uint32_t> shutdownReasonOffset{4};
  static constexpr RecordField<uint8_t> flags1Offset{8};
  static constexpr RecordField<uint8_t> flags2Offset{9};
  static constexpr RecordField<uint8_t> debuggingFlagsOffset{11};
  static constexpr RecordField<uint32_t> stateOffset{12};
  static constexpr RecordField<uint32_t, 4> calibrationOffset{16};  // left, top, right, bottom
  static constexpr RecordField<uint32_t> dateTimeHighOffset{32};
  static constexpr RecordField<uint32_t> dateTimeLowOffset{36};
  static constexpr RecordField<uint32_t> commonShutdownHookOffset{44};
  static constexpr RecordField<uint32_t> exceptionOffset{48};
  static constexpr RecordField<uint32_t> exceptionReasonOffset{52};
  static constexpr RecordField<uint32_t> uspOffset{64};
  static constexpr RecordField<uint32_t> deviceDependentBootHookOffset{68};
  static constexpr RecordField<uint32_t> deviceIndependentBootHookOffset{72};
  static constexpr RecordField<uint32_t> installHardwareExceptionVectorsHookOffset{76};
  static constexpr RecordField<uint32_t> numEmergencyPowerDownsOffset{84};
  static constexpr RecordField<uint32_t, 3> card1EmergencyInfoOffset{100};
  static constexpr RecordField<uint32_t, 3> card2EmergencyInfoOffset{112};
  static constexpr RecordField<uint32_t> vaultWriteInProgressOffset{124};
  // The words 0 to 30 that a write copies: everything but the marker.
  static constexpr uint32_t copiedBytes = 124;

  // Flags of byte 8.
  static constexpr uint8_t stateSaved = 0x80;
  static constexpr uint8_t calibrationValid = 0x40;
  static constexpr uint8_t dateTimeValid = 0x20;
  static constexpr uint8_t enteredBoot = 0x10;
  static constexpr uint8_t updatingAll = 0x08;
  static constexpr uint8_t reEnteredBoot = 0x04;
  static constexpr uint8_t rebootedForOutOfMemory = 0x02;
  static constexpr uint8_t informedGettingLowMemory = 0x01;
  // Flags of byte 9.
  static constexpr uint8_t everBooted = 0x80;
  static constexpr uint8_t canPreserveTransient = 0x40;
  static constexpr uint8_t upsideDownScreen = 0x20;

  using RecordView::RecordView;
  // The vault is read and written whole, word by word.
  using RecordView::SetWord;
  using RecordView::Word;

  uint32_t Checksum() const { return Word(checksumOffset); }
  uint32_t ShutdownReason() const { return Word(shutdownReasonOffset); }
  void SetShutdownReason(uint32_t reason) const { SetWord(shutdownReasonOffset, reason); }
  uint32_t Exception() const { return Word(exceptionOffset); }
  void SetException(uint32_t exception) const { SetWord(exceptionOffset, exception); }
  uint32_t ExceptionReason() const { return Word(exceptionReasonOffset); }
  void SetExceptionReason(uint32_t reason) const { SetWord(exceptionReasonOffset, reason); }
  uint32_t VaultWriteInProgress() const { return Word(vaultWriteInProgressOffset); }
  uint8_t DebuggingFlags() const { return Byte(debuggingFlagsOffset); }
  void SetDebuggingFlags(uint8_t flags) const { SetByte(debuggingFlagsOffset, flags); }
  uint32_t State() const { return Word(stateOffset); }
  void SetState(uint32_t state) const { SetWord(stateOffset, state); }
  // The touch calibration box: left, top, right, bottom (signed words).
  int32_t Calibration(uint32_t side) const { return int32_t(Word(calibrationOffset + 4 * side)); }
  void SetCalibration(uint32_t side, int32_t value) const { SetWord(calibrationOffset + 4 * side, uint32_t(value)); }
  uint32_t DateTimeHigh() const { return Word(dateTimeHighOffset); }
  uint32_t DateTimeLow() const { return Word(dateTimeLowOffset); }
  void SetDateTime(uint32_t high, uint32_t low) const {
    SetWord(dateTimeHighOffset, high);
    SetWord(dateTimeLowOffset, low);
  }
  uint32_t CommonShutdownHook() const { return Word(commonShutdownHookOffset); }
  void SetCommonShutdownHook(uint32_t hook) const { SetWord(commonShutdownHookOffset, hook); }
  uint32_t Usp() const { return Word(uspOffset); }
  void SetUsp(uint32_t usp) const { SetWord(uspOffset, usp); }
  uint32_t DeviceDependentBootHook() const { return Word(deviceDependentBootHookOffset); }
  void SetDeviceDependentBootHook(uint32_t hook) const { SetWord(deviceDependentBootHookOffset, hook); }
  uint32_t DeviceIndependentBootHook() const { return Word(deviceIndependentBootHookOffset); }
  void SetDeviceIndependentBootHook(uint32_t hook) const { SetWord(deviceIndependentBootHookOffset, hook); }
  uint32_t InstallHardwareExceptionVectorsHook() const { return Word(installHardwareExceptionVectorsHookOffset); }
  void SetInstallHardwareExceptionVectorsHook(uint32_t hook) const {
    SetWord(installHardwareExceptionVectorsHookOffset, hook);
  }
  uint32_t NumEmergencyPowerDowns() const { return Word(numEmergencyPowerDownsOffset); }
  void SetNumEmergencyPowerDowns(uint32_t count) const { SetWord(numEmergencyPowerDownsOffset, count); }
  // Slot 1 or 2; word 0 the emergency address, 1 the unique ID, 2 the time
  // modified.
  uint32_t CardEmergencyInfo(uint32_t slot, uint32_t word) const { return Word(CardInfoOffset(slot, word)); }
  void SetCardEmergencyInfo(uint32_t slot, uint32_t word, uint32_t value) const {
    SetWord(CardInfoOffset(slot, word), value);
  }

  bool Flag1(uint8_t mask) const { return (Byte(flags1Offset) & mask) != 0; }
  void SetFlag1(uint8_t mask, bool on) const { SetFlagBits(flags1Offset, mask, on); }
  bool Flag2(uint8_t mask) const { return (Byte(flags2Offset) & mask) != 0; }
  void SetFlag2(uint8_t mask, bool on) const { SetFlagBits(flags2Offset, mask, on); }

 private:
  static constexpr uint32_t CardInfoOffset(uint32_t slot, uint32_t word) {
    return (slot == 2 ? card2EmergencyInfoOffset : card1EmergencyInfoOffset) + 4 * (word % 3);
  }
  void SetFlagBits(uint32_t offset, uint8_t mask, bool on) const {
    uint8_t bits = Byte(offset);
    SetByte(offset, on ? uint8_t(bits | mask) : uint8_t(bits & ~mask));
  }
};

static_assert(RecordFieldsFit(VaultRecord::size, VaultRecord::checksumOffset, VaultRecord::shutdownReasonOffset,
                              VaultRecord::flags1Offset, VaultRecord::flags2Offset, VaultRecord::debuggingFlagsOffset,
                              VaultRecord::stateOffset,
                              VaultRecord::calibrationOffset, VaultRecord::dateTimeHighOffset,
                              VaultRecord::dateTimeLowOffset, VaultRecord::commonShutdownHookOffset,
                              VaultRecord::exceptionOffset, VaultRecord::exceptionReasonOffset, VaultRecord::uspOffset,
                              VaultRecord::deviceDependentBootHookOffset,
                              VaultRecord::deviceIndependentBootHookOffset,
                              VaultRecord::installHardwareExceptionVectorsHookOffset,
                              VaultRecord::numEmergencyPowerDownsOffset, VaultRecord::card1EmergencyInfoOffset,
                              VaultRecord::card2EmergencyInfoOffset, VaultRecord::vaultWriteInProgressOffset) &&
              VaultRecord::vaultWriteInProgressOffset.End() == VaultRecord::size &&
              VaultRecord::copiedBytes == VaultRecord::vaultWriteInProgressOffset && VaultRecord::size == 128);

// The vault itself, and the system's working copy of it (in the system
// globals block) for read-change-write.
VaultRecord TheVault();
VaultRecord VaultWorkingCopy();

// The wrapping sum of words 1 to 30 of the record.
uint32_t CalculateChecksum(VaultRecord record);
bool VaultIsValid();
// Copies all 128 bytes of the vault into the record.
void ReadVaultFields(VaultRecord copy);
// Stores the record's checksum, then copies it into the vault in a masked
// section, with the in-progress marker set around the copy.
void WriteVaultFields(VaultRecord record);
// At the boot, before anything else reads the vault: a write cut short is
// redone when its source record is intact, else dropped. The marker is an
// address that survived a reset: it is followed only when the 128 bytes it
// names lie in RAM (the system globals block, main RAM or the actor stacks),
// and dropped otherwise. A marker naming the vault itself is what a word
// replaced in place leaves (ReplaceVaultWord): the checksum is summed again
// over the words as they are, and the marker dropped.
void FinishWriteVaultFields();
// Whether a record of the vault's size at the address lies in RAM that a
// vault write may copy from.
bool IsVaultSourceInRAM(Address record);
// Forgets what the vault keeps of the card in slot 1 or 2, so that a card
// seen before a planned restart is not taken for the same card after it.
// Any other slot changes nothing.
void KillCardEmergencyInfo(uint32_t slot);

// Changes one word of words 1 to 30 of the vault in place and keeps the
// checksum valid by subtracting the old word from it and adding the new one,
// for code that must not disturb the rest of the vault (the power-on of the
// simulated device marks the vault this way). The word is stored first, then
// the checksum, in a masked section; a reset that cuts them apart finds the
// marker naming the vault, and the next boot's FinishWriteVaultFields sums
// the vault again, so that it is valid with the word old or new. Any other
// offset (the checksum, the marker, an unaligned one) changes nothing.
void ReplaceVaultWord(uint32_t offset, uint32_t value);

// Four-character codes as the vault keeps them ("POFF" = 0x504F4646).
constexpr uint32_t FourCharacterCode(const char (&code)[5]) {
  return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
         (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}
static_assert(FourCharacterCode("POFF") == 0x504F4646);
