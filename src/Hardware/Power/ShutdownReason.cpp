#include "Hardware/Power/ShutdownReason.h"

#include "Runtime/Vault/Vault.h"

static_assert(kExceptionShutdown == FourCharacterCode("EXPT"));

// The power manager's own copy of the reason comes with the power manager;
// until then the vault is the only place that keeps it.
void SetShutdownReason(uint32_t reason) { EarlySetShutdownReason(reason); }

void SetShutdownExceptionAndReason(uint32_t exception, uint32_t reason) {
  ChangeVault([&](VaultRecord copy) {
    copy.SetShutdownReason(kExceptionShutdown);
    copy.SetException(exception);
    copy.SetExceptionReason(reason);
  });
}

void EarlySetShutdownReason(uint32_t reason) {
  ChangeVault([&](VaultRecord copy) { copy.SetShutdownReason(reason); });
}

void SetCanPreserveTransient(bool canPreserve) {
  ChangeVault([&](VaultRecord copy) { copy.SetFlag2(VaultRecord::canPreserveTransient, canPreserve); });
}
