// The power manager's sleep side: the attempt to sleep with its collection,
// the checks that interrupt the collection, the restart that powers down,
// and sleeping with the resume after the wake-up.
//   Power_TryToSleep     (userRequested): the user's request records 'POFF';
//                        the attempt runs soon, sleeping after it
//   RunSoonTryToGCAndSleep  the attempt's three values in an 8-byte locked
//                        buffer; without memory for it they travel packed
//                        in the run-soon parameter itself (the power button
//                        then still puts the device to sleep)
//   DoTryToGCAndSleep    (parameter): a device that may not sleep postpones
//                        it; a due collection (not in low-power mode) runs,
//                        before sleep the compaction and then the restart
//                        that powers down, otherwise on the fly soon; the
//                        power button during it goes on to sleep, other
//                        activity abandons the attempt and postpones sleep
//   CheckScavengeButtons the scavenging's interruption check, at most once
//                        in 100 ms: the power button, the option button
//                        (unless the device must power down), sleep
//                        refused, abortIdle, the touch server busy
//   RestartAndThenPowerDown  everything committed, 'POF2', a reset
//   ShutDownProperly     (power, canPreserve): commits, the monitor off, the
//                        sources reset, PowerDown and SleepNow, again while
//                        SleepNow asks for it; a failure on the way
//                        postpones sleep (a minute of activity) and is
//                        raised again
//   Power_SleepNow       (canPreserve): the device goes to sleep through
//                        the power supply's Shutdown; the wake-up lands in
//                        its catch of iWarmStartException. True when the
//                        wake-up was only for sources that want to sleep
//                        again (no PoweringUp sent), false once awake
#pragma once

#include <cstdint>

#include "Hardware/Power/ShutdownReason.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

// Raised by the scavenging's check: the power button (go on to sleep), and
// any other activity (abandon the attempt). Nil until bound; a nil one is
// not raised (the check then only keeps its time).
extern RAMReference iInterruptAndSleep;
extern RAMReference iInterruptTryToSleep;
// The announcement shown while memory is scavenged (nil: none shown).
extern RAMReference iScavengingMemoryAnnouncement;
// Set by the power button's press while a power-off is pending.
extern uint8_t powerButtonAlreadyPushed;
// Now at which the scavenging next asks whether sleep is still allowed.
extern uint32_t nextCanSleepTime;
// Set by DiscardTransientOnPowerUp: the next wake-up does not resume.
extern uint8_t discardTransientOnNextBoot;

namespace power_sleep_operations {
// Sent to the option button (iOptionButton) as to the power button.
inline constexpr OperationNumber kButtonPushed{19335};
inline constexpr OperationNumber kBusy{134};            // the touch server's
inline constexpr OperationNumber kOutOfMemory{0x80c};   // iSystem's
inline constexpr OperationNumber kRetract{0x3ee};
inline constexpr OperationNumber kAnnounce{0x3ed};
inline constexpr OperationNumber kSetDisplayEnabled{19650};  // 0x4cc2: iDisplayServer's
inline constexpr OperationNumber kShutdown{19648};           // 0x4cc0: iPowerSupply's, never returns
}  // namespace power_sleep_operations

extern RAMReference iOptionButton;
extern RAMReference iDisplayServer;


void Power_TryToSleep(RAMReference self, bool userRequested);
// A host that powers the simulated device off itself (the desktop
// simulator, whose power-off is the host's) takes the requests for sleep:
// with its routine installed, TryToSleep records the reason and hands the
// request over instead of running the attempt. Nil: the device's own.
using HostSleep = void (*)(bool userRequested);
void SetHostSleep(HostSleep sleep);
void Power_RunSoonTryToGCAndSleep(RAMReference self, bool userRequested, bool sleepAfter);
// The run-soon parameter of an attempt whose values did not get a buffer:
// bit 0 marks it (a buffer's address is word-aligned), bit 1 user-requested,
// bit 2 sleep after; the power manager is iPower.
inline constexpr uint32_t kPackedAttempt = 1;
inline constexpr uint32_t PackedAttempt(bool userRequested, bool sleepAfter) {
  return kPackedAttempt | (userRequested ? 2u : 0) | (sleepAfter ? 4u : 0);
}
void Power_DoTryToGCAndSleep(uint32_t parameter);
void Power_GarbageTimerFired();
void Power_StartScavenging();
void Power_DoneScavenging();
void Power_CheckScavengeButtons();
void Power_ScavengeAndGarbageCollect(bool beforeSleep);
[[noreturn]] void Power_RestartAndThenPowerDown();
void Power_ShutDownProperly(RAMReference self, bool canPreserve);
// Every power-up's tidying: the scavenging announcement taken back, the
// screen kept over the power-down destroyed (the intrinsic EveryPowerUp).
void Power_EveryPowerUp();
bool Power_SleepNow(RAMReference self, bool canPreserve);

void InstallPowerSleepRoutines();
