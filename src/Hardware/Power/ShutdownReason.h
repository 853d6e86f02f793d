// The shutdown reason and exception the vault keeps for the next boot.
#pragma once

#include <cstdint>

#include "Runtime/Vault/Vault.h"

// The four-character reasons, as the vault keeps them.
inline constexpr uint32_t kBackupReason = FourCharacterCode("BK 1");
inline constexpr uint32_t kRestoreReason = FourCharacterCode("RS 1");
inline constexpr uint32_t kRestoreSecondHalfReason = FourCharacterCode("RS 2");
inline constexpr uint32_t kRestoreAbortedLateReason = FourCharacterCode("RSAL");
inline constexpr uint32_t kRestoreAbortedEarlyReason = FourCharacterCode("RSAE");
inline constexpr uint32_t kEmergencyShutdown = FourCharacterCode("EMER");
inline constexpr uint32_t kResetShutdown = FourCharacterCode("RSET");
inline constexpr uint32_t kSleepShutdown = FourCharacterCode("SLEE");        // the sleep timer, or SleepNow
inline constexpr uint32_t kPowerOffShutdown = FourCharacterCode("POFF");     // the user asked for sleep
inline constexpr uint32_t kSilentShutdown = FourCharacterCode("SLNT");
inline constexpr uint32_t kPowerOff2Shutdown = FourCharacterCode("POF2");    // restart, then power down
inline constexpr uint32_t kBatteryOutShutdown = FourCharacterCode("BATT");   // the main battery is out

// The system reaches these as intrinsics 0x375 and 0x376 (the core enters
// them in its intrinsic table); the words are stored as they come.

// Stores a four-character shutdown reason in the vault.
void SetShutdownReason(uint32_t reason);
// Records the exception and its reason code for the next boot (the vault's
// exception and exceptionReason), with "EXPT" as the shutdown reason, so
// that the next boot reports the exception.
inline constexpr uint32_t kExceptionShutdown = 0x45585054;  // "EXPT"
void SetShutdownExceptionAndReason(uint32_t exception, uint32_t reason);
// The shutdown reason, before the object runtime exists.
void EarlySetShutdownReason(uint32_t reason);

// The vault read into its working copy, changed there and written back.
template <class Change>
void ChangeVault(Change change) {
  VaultRecord copy = VaultWorkingCopy();
  ReadVaultFields(copy);
  change(copy);
  WriteVaultFields(copy);
}
// The vault's canPreserveTransient bit: whether the next wake-up may resume.
void SetCanPreserveTransient(bool canPreserve);
