// What a boot shows and does depends on why the system stopped: whether the
// screen is cleared (or the old picture left standing), whether the device
// beeps, whether the display is switched on, whether the boot scene replaces
// the current scene and whether the owner's password is asked for.
//
// The decisions are a pure function of the shutdown reason and a few facts
// read once at boot, so that every caller (the boot logo, finish booting)
// decides alike and the whole table can be tested at once.
#pragma once

#include <cstdint>

#include "Runtime/Vault/Vault.h"

// The four-character shutdown reasons the decisions tell apart; every other
// code (and any code beginning with "TB") falls into the "every other
// reason" rows.
namespace shutdown_reason {
constexpr uint32_t Code(const char (&c)[5]) { return FourCharacterCode(c); }
inline constexpr uint32_t kPOFF = Code("POFF");  // power off
inline constexpr uint32_t kPOF2 = Code("POF2");  // woke only to go back to sleep
inline constexpr uint32_t kSLEE = Code("SLEE");  // sleep
inline constexpr uint32_t kSLNT = Code("SLNT");  // silent restart
inline constexpr uint32_t kBATT = Code("BATT");  // battery
inline constexpr uint32_t kEMER = Code("EMER");  // emergency power-down
inline constexpr uint32_t kEXPT = Code("EXPT");  // an exception restarted the system
inline constexpr uint32_t kBK1 = Code("BK 1");   // prolonged backup
inline constexpr uint32_t kRS1 = Code("RS 1");   // full restore
inline constexpr uint32_t kRS2 = Code("RS 2");   // restore, second stage
inline constexpr uint32_t kRSAE = Code("RSAE");
inline constexpr uint32_t kRSAL = Code("RSAL");
inline constexpr uint32_t kRSET = Code("RSET");  // an orderly restart
// Whether the code is one of the "TB" family.
constexpr bool IsTBCode(uint32_t reason) { return (reason >> 16) == ((uint32_t('T') << 8) | uint32_t('B')); }
}  // namespace shutdown_reason

// Which exception the vault recorded with an "EXPT" reason, as far as the
// decisions care.
enum class RecordedException : uint8_t {
  kOther,               // any exception the user is told of
  kSilent,              // iSilentException
  kSilentWithMessage,   // iSilentExceptionWithMessage
};

struct BootFacts {
  uint32_t reason = 0;
  // The error status of the power-fail-safe backup stream.
  uint32_t backupStatus = 0;
  // The vault's reEnteredBoot: the last boot did not finish.
  bool reEnteredBoot = false;
  // A wake-up source woke the device (BootWakeCondition).
  bool wakeCondition = false;
  RecordedException exception = RecordedException::kOther;
  // The backup stream's user operation is a restore the user asked for.
  bool userTriggeredRestore = false;
};

struct BootDecisions {
  bool clearScreen = false;
  bool beep = false;
  bool enableDisplay = false;
  bool goToBootScene = false;
  bool showPasswordScene = false;
  bool operator==(const BootDecisions&) const = default;
};

BootDecisions DecideBoot(const BootFacts& facts);

// The wake condition as the I/O chip shows it: bit 22 or 23 of its
// interrupt status register 0x110, or bit 31 of its register 0x1C4.
bool BootWakeCondition();
