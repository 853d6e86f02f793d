#include "Hardware/Basics/WellKnownReset.h"

#include "Platform/Board/BoardReset.h"
#include "Runtime/Vault/Vault.h"

WellKnownResetOnHostRoutine gWellKnownResetOnHost = nullptr;

void WellKnownReset(uint32_t flag) {
  if (flag == kResetClearingEnteredBoot) {
    VaultRecord copy = VaultWorkingCopy();
    ReadVaultFields(copy);
    copy.SetFlag1(VaultRecord::enteredBoot, false);
    WriteVaultFields(copy);
  }
  if (gWellKnownResetOnHost != nullptr) gWellKnownResetOnHost();
  Board::RaiseWarmReset();
}
