#include "Runtime/Vault/Vault.h"

#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/ProcessorMode.h"

namespace {

// Copies words 0 to 30 with the marker naming the source; the masked section
// keeps a power loss from falling inside (it is delivered at the section's
// end), and a reset cannot come from within.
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

void FinishWriteVaultFields() {
  uint32_t marker = TheVault().VaultWriteInProgress();
  if (marker == 0) return;
  // A marker that names no committed memory is a damaged vault, not a record.
  Address source(marker);
  if (!Board::AddressSpace::IsCommittedRange(source, VaultRecord::size)) {
    TheVault().SetWord(VaultRecord::vaultWriteInProgressOffset, 0);
    return;
  }
  VaultRecord record(source);
  if (CalculateChecksum(record) == record.Checksum()) {
    CopyIntoVault(record);
  } else {
    TheVault().SetWord(VaultRecord::vaultWriteInProgressOffset, 0);
  }
}
