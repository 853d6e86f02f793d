#include "Runtime/Vault/Vault.h"

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/ProcessorMode.h"

namespace {

// Copies words 0 to 30 with the marker naming the source. The masked section
// keeps interrupt-level code from seeing a half-written vault and holds an
// ordinary power loss back to its end; a reset can still cut the copy, and
// then the marker lets the next boot finish or drop it.
void CopyIntoVault(VaultRecord source) {
  ProcessorModeBits previous = SetSupervisorMode();
  MaskAllInterrupts();
  VaultRecord vault = TheVault();
  vault.SetWord(VaultRecord::vaultWriteInProgressOffset, source.GetAddress().Value());
  for (uint32_t offset = 0; offset < VaultRecord::copiedBytes; offset += 4)
    vault.SetWord(offset, source.Word(offset));
  vault.SetWord(VaultRecord::vaultWriteInProgressOffset, 0);
  // The board has no data cache to flush: the stores are in memory.
  RestoreMode(previous);
}

void DropWriteMarker() {
  ProcessorModeBits previous = SetSupervisorMode();
  MaskAllInterrupts();
  TheVault().SetWord(VaultRecord::vaultWriteInProgressOffset, 0);
  RestoreMode(previous);
}

}  // namespace

VaultRecord TheVault() { return VaultRecord(Board::kVaultAddress); }
VaultRecord VaultWorkingCopy() { return VaultRecord(Board::kVaultWorkingCopyAddress); }

uint32_t CalculateChecksum(VaultRecord record) {
  uint32_t sum = 0;
  for (uint32_t offset = 4; offset < VaultRecord::copiedBytes; offset += 4) sum += record.Word(offset);
  return sum;
}

bool VaultIsValid() { return CalculateChecksum(TheVault()) == TheVault().Checksum(); }

void ReadVaultFields(VaultRecord copy) {
  for (uint32_t offset = 0; offset < VaultRecord::size; offset += 4) copy.SetWord(offset, TheVault().Word(offset));
}

void WriteVaultFields(VaultRecord record) {
  record.SetWord(VaultRecord::checksumOffset, CalculateChecksum(record));
  CopyIntoVault(record);
}

void KillCardEmergencyInfo(uint32_t slot) {
  if (slot != 1 && slot != 2) return;
  VaultRecord copy = VaultWorkingCopy();
  ReadVaultFields(copy);
  for (uint32_t word = 0; word < 3; ++word) copy.SetCardEmergencyInfo(slot, word, 0);
  WriteVaultFields(copy);
}

namespace {

// A word replaced in place was cut off: the vault's words are the truth,
// old or new, and only the checksum is brought in line with them.
void FinishReplacingInPlace() {
  ProcessorModeBits previous = SetSupervisorMode();
  MaskAllInterrupts();
  VaultRecord vault = TheVault();
  vault.SetWord(VaultRecord::checksumOffset, CalculateChecksum(vault));
  vault.SetWord(VaultRecord::vaultWriteInProgressOffset, 0);
  RestoreMode(previous);
}

}  // namespace

void FinishWriteVaultFields() {
  uint32_t marker = TheVault().VaultWriteInProgress();
  if (marker == 0) return;
  if (marker == Board::kVaultAddress.Value()) {
    FinishReplacingInPlace();
    return;
  }
  // A marker that names no RAM is a damaged vault, not a record.
  Address source(marker);
  if (IsVaultSourceInRAM(source)) {
    VaultRecord record(source);
    if (CalculateChecksum(record) == record.Checksum()) {
      CopyIntoVault(record);
      return;
    }
  }
  DropWriteMarker();
}

bool IsVaultSourceInRAM(Address record) {
  const Board::Window* window = Board::AddressSpace::WindowOf(record);
  if (window == nullptr) return false;
  Address base = window->base;
  bool ram = base == Board::kSystemGlobals.base || base == Board::kMainRAM.base || base == Board::kActorStackArena.base;
  return ram && Board::AddressSpace::IsCommittedRange(record, VaultRecord::size);
}

void ReplaceVaultWord(uint32_t offset, uint32_t value) {
  // Only the checksummed words: the checksum and the marker are not fields.
  if (offset < VaultRecord::shutdownReasonOffset || offset >= VaultRecord::copiedBytes || offset % 4 != 0) return;
  ProcessorModeBits previous = SetSupervisorMode();
  MaskAllInterrupts();
  VaultRecord vault = TheVault();
  uint32_t old = vault.Word(offset);
  // A reset can still cut the section. While the word and its checksum
  // disagree, the marker names the vault itself, so that the next boot
  // sums the vault again; a vault that was not valid is left so.
  bool valid = VaultIsValid();
  if (valid) vault.SetWord(VaultRecord::vaultWriteInProgressOffset, Board::kVaultAddress.Value());
  vault.SetWord(offset, value);
  vault.SetWord(VaultRecord::checksumOffset, vault.Checksum() - old + value);
  if (valid) vault.SetWord(VaultRecord::vaultWriteInProgressOffset, 0);
  RestoreMode(previous);
}
