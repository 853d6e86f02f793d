#include "Hardware/PowerManagement/PowerSleep.h"

#include "Boot/DeviceIndependent/Boot.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "Hardware/Basics/WellKnownReset.h"
#include "Hardware/Power/CommonShutdown.h"
#include "Hardware/Power/PowerGlobals.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Hardware/PowerManagement/Power.h"
#include "Hardware/PowerManagement/PowerManagementCodeWords.h"
#include "Hardware/PowerManagement/PowerSupplyOperations.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/ButtonEvents.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Packages/PackageReinitialization.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iInterruptAndSleep;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iInterruptTryToSleep;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iScavengingMemoryAnnouncement;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOptionButton;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDisplayServer;
TAVEL_SYSTEM_GLOBAL constinit uint8_t powerButtonAlreadyPushed = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t nextCanSleepTime = 0;
TAVEL_SYSTEM_GLOBAL constinit uint8_t discardTransientOnNextBoot = 0;

namespace {

namespace f = power_fields;
namespace s = power_sleep_operations;

// The routines' places in the table at the end of this file.
inline constexpr uint32_t kDoTryToGCAndSleepIndex = 0;
inline constexpr uint32_t kCheckScavengeButtonsIndex = 1;
inline constexpr uint32_t kGarbageCollectOnTheFlyIndex = 2;
// The memory device class's housekeeping, by number.
inline constexpr ClassOperationNumber kRunAllHousekeepersClassOperation{0x65};

TransitionVector Routine(uint32_t index) { return TransitionVector{power_management_code_words::kPowerSleepFirst + index, 0}; }

// The interruption check's transition vector lives in a small locked buffer
// while the scavenging runs (the actor keeps its address).
TAVEL_SYSTEM_GLOBAL constinit Address gScavengeCheck;

// The buffer's layout: power (32 bits), user-requested, sleep after.
inline constexpr uint32_t kAttemptSize = 8;

struct Attempt {
  RAMReference power;
  bool userRequested = false;
  bool sleepAfter = false;
};

Attempt TakeAttempt(uint32_t parameter) {
  if (parameter == 0) return {iPower, false, false};
  if ((parameter & kPackedAttempt) != 0) return {iPower, (parameter & 2) != 0, (parameter & 4) != 0};
  const Address buffer(parameter);
  const Attempt attempt{RAMReference(Board::Load32(buffer)), Board::Load8(buffer + 4) != 0, Board::Load8(buffer + 5) != 0};
  DestroyLockedBuffer(buffer);
  return attempt;
}

bool Pushed(RAMReference button) { return (SendIfThere(button, s::kButtonPushed) & 0xFF) != 0; }

void Retract(RAMReference announcement) { SendIfThere(announcement, s::kRetract); }

void CommitAllChangesOfTheSystem() {
  if (Object_HasObject(iSystem.Value())) ClassMethod(kSystemClass, kCommitAllChangesClassOperation);
}

// Host state: the program's own power-off, installed once at start-up by a
// host that powers the device off itself.
HostSleep gHostSleep = nullptr;

}  // namespace

void SetHostSleep(HostSleep sleep) { gHostSleep = sleep; }

void Power_TryToSleep(RAMReference self, bool userRequested) {
  if (userRequested) SetShutdownReason(kPowerOffShutdown);
  if (gHostSleep != nullptr) {
    gHostSleep(userRequested);
    return;
  }
  Power_RunSoonTryToGCAndSleep(self, userRequested, true);
}

void Power_RunSoonTryToGCAndSleep(RAMReference self, bool userRequested, bool sleepAfter) {
  const Address buffer = InternalMalloc(kAttemptSize);
  uint32_t parameter = PackedAttempt(userRequested, sleepAfter);
  if (!buffer.IsNil()) {
    Board::Store32(buffer, self.Value());
    Board::Store8(buffer + 4, userRequested ? 1 : 0);
    Board::Store8(buffer + 5, sleepAfter ? 1 : 0);
    parameter = buffer.Value();
  }
  Semaphore_RunSoon(false, Routine(kDoTryToGCAndSleepIndex), parameter);
}

void Power_DoTryToGCAndSleep(uint32_t parameter) {
  const Attempt attempt = TakeAttempt(parameter);
  abortIdle = 0;
  bool postpone = false;
  if (!Object_HasObject(attempt.power.Value())) return;
  if (!Power_CanSleep(attempt.power, attempt.userRequested)) {
    postpone = true;
  } else {
    // The power button during the scavenging ends it and goes on to sleep;
    // other activity abandons the attempt. Any other failure ends the
    // collection only.
    auto body = [&] {
      if (!Power_GarbageCollectionDue(attempt.power) || Power_LowPowerMode(attempt.power)) return;
      if ((SendIfThere(iSystem, s::kOutOfMemory) & 0xFF) != 0) {
        Power_ResetGarbageTimer(attempt.power);
      } else if (attempt.sleepAfter) {
        Power_ScavengeAndGarbageCollect(true);
        Power_RestartAndThenPowerDown();
      } else {
        Semaphore_RunSoon(false, Routine(kGarbageCollectOnTheFlyIndex), 0);
      }
    };
    Try([&] {
      const RAMReference interrupted = Object_HasObject(iInterruptTryToSleep.Value())
                                           ? CatchException(iInterruptTryToSleep, [&] {
                                               const RAMReference sleep =
                                                   Object_HasObject(iInterruptAndSleep.Value())
                                                       ? CatchException(iInterruptAndSleep, body)
                                                       : (body(), nilObject);
                                               if (!sleep.IsNil()) {
                                                 while (Pushed(iPowerButton)) {
                                                 }
                                                 Board::ClearButtonEvents(kPowerButtonEvents);
                                               }
                                             })
                                           : (body(), nilObject);
      if (!interrupted.IsNil()) postpone = true;
    });
    Power_DoneScavenging();
    Retract(iScavengingMemoryAnnouncement);
  }
  if (postpone) {
    powerButtonAlreadyPushed = 0;
    Power_PostponeSleep(iPower);
  } else if (attempt.sleepAfter) {
    Power_ShutDownProperly(attempt.power, true);
  }
}

void Power_GarbageTimerFired() {
  if (!Object_HasObject(iPower.Value())) return;
  if (Power_GarbageCollectionDue(iPower)) {
    Power_DoTryToGCAndSleep(0);
  } else {
    Power_ResetGarbageTimer(iPower);
  }
}

void Power_StartScavenging() {
  const uint32_t now = Now();
  nextCanSleepTime = now;
  if (Object_HasObject(iPower.Value())) WriteWordField(iPower, _Power_lastScavengeCheckTime_fixedOffset_, now);
  if (gScavengeCheck.IsNil()) gScavengeCheck = InternalMalloc(8);
  if (gScavengeCheck.IsNil()) return;  // without memory the scavenging runs unchecked
  const TransitionVector check = Routine(kCheckScavengeButtonsIndex);
  Board::Store32(gScavengeCheck, check.code);
  Board::Store32(gScavengeCheck + 4, check.globalPointer);
  Actor_SetInterruptionCheck(gScavengeCheck);
}

void Power_DoneScavenging() {
  if (gScavengeCheck.IsNil()) return;
  Actor_SetInterruptionCheck(kNilAddress);
  InternalFree(gScavengeCheck);
  gScavengeCheck = kNilAddress;
}

void Power_CheckScavengeButtons() {
  if (!Object_HasObject(iPower.Value())) return;
  const uint32_t now = Now();
  constexpr uint32_t kLastCheck = _Power_lastScavengeCheckTime_fixedOffset_;
  if (int32_t(now - ReadWordField(iPower, kLastCheck)) < 100) return;
  WriteWordField(iPower, kLastCheck, now);
  const auto interrupt = [](RAMReference exception) {
    if (Object_HasObject(exception.Value())) Fail(exception);
  };
  if (Pushed(iPowerButton)) interrupt(iInterruptAndSleep);
  if (mustPowerDown == 0 && Pushed(iOptionButton)) interrupt(iInterruptTryToSleep);
  if (int32_t(now - nextCanSleepTime) >= 0) {
    if (!Power_CanSleep(iPower, false)) interrupt(iInterruptTryToSleep);
    nextCanSleepTime = now + 1000;
  }
  if (abortIdle == 1) {
    abortIdle = 0;
    interrupt(iInterruptTryToSleep);
  }
  if (Object_HasObject(iTouchServer.Value()) && (SendIfThere(iTouchServer, s::kBusy) & 0xFF) != 0)
    interrupt(iInterruptTryToSleep);
}

void Power_ScavengeAndGarbageCollect(bool beforeSleep) {
  SendIfThere(iScavengingMemoryAnnouncement, s::kAnnounce);
  Power_StartScavenging();
  if (Object_HasObject(iSystem.Value()))
    ClassMethod(kMemoryDeviceClass, beforeSleep ? system_services::kCompactAllClassOperation : kRunAllHousekeepersClassOperation);
  Power_DoneScavenging();
  if (Object_HasObject(iPower.Value())) Power_ResetTimedGarbageCollection(iPower);
}

void Power_RestartAndThenPowerDown() {
  if (Object_HasObject(iSystem.Value())) Intrinsic(kDriveBusyCursorIntrinsic);
  CommitAllChangesOfTheSystem();
  if (Object_HasObject(iSystem.Value())) ClassMethod(kSystemClass, kScheduledShutdownClassOperation);
  SetShutdownReason(kPowerOff2Shutdown);
  WellKnownReset(kResetClearingEnteredBoot);
}

void Power_ShutDownProperly(RAMReference self, bool canPreserve) {
  bool again = true;
  while (again) {
    if (const RAMReference failure = Try([&] {
          CommitAllChangesOfTheSystem();
          Commit();
        });
        !failure.IsNil()) {
      powerButtonAlreadyPushed = 0;
      WriteWordField(self, f::kLastActivityTime, Now() - 60000);
      Power_PostponeSleep(self);
      Fail(failure);
    }
    Power_SetBatteryMonitorEnable(self, false);
    Power_ResetDeviceWakeUpEvents(self);
    Power_PowerDown(self);
    again = Power_SleepNow(self, canPreserve);
  }
}

namespace {

// The first pass: everything kept, the wake-up sources armed, the display
// off and the supply told to shut down, which does not return.
void GoToSleep(RAMReference self, bool canPreserve) {
  const uint32_t reason = TheVault().ShutdownReason();
  if (reason != kPowerOffShutdown && reason != kBatteryOutShutdown && reason != kEmergencyShutdown)
    SetShutdownReason(kSleepShutdown);
  SendIfThere(iSystem, kSetShuttingDownOperation, 1u);
  poweringDown = 1;
  Power_SetDeviceWakeUp(self);
  Try([&] {
    CommitAllChangesOfTheSystem();
    if (Object_HasObject(iSystem.Value())) ClassMethod(kSystemClass, kScheduledShutdownClassOperation);
    Commit();
  });
  SendIfThere(iDisplayServer, s::kSetDisplayEnabled, 0u);
  const bool lowOnMemory = (SendIfThere(iSystem, memory_reports::kLowOnMemoryOperation) & 0xFF) != 0;
  SetCanPreserveTransient(!lowOnMemory && canPreserve && discardTransientOnNextBoot == 0);
  SendIfThere(iPowerSupply, s::kShutdown);
  // Without a supply object the supply's own way into the common shutdown.
  CallCommonShutdown();
}

void Power_EveryPowerUp() {
  Retract(iScavengingMemoryAnnouncement);
  if (Object_HasObject(iPowerDownScreenCache.Value())) Object_Destroy(iPowerDownScreenCache);
  iPowerDownScreenCache = nilObject;
  // Until the screen has been calibrated once, a power-up also starts the
  // first-boot lesson again: its item, pad and lesson are the applications'
  // and are not reached from here.
}

// The resume: true when the wake-up only served sources that sleep again.
bool WakeUp(RAMReference self) {
  ChangeVault([](VaultRecord copy) {
    copy.SetFlag2(VaultRecord::canPreserveTransient, false);
    copy.SetFlag1(VaultRecord::enteredBoot, false);
  });
  sleepState = 0;
  if (Object_HasObject(iSystem.Value())) ClassMethod(kSystemClass, kScheduledPowerUpClassOperation);
  postReset = 0;
  SendIfThere(iSystem, kSetShuttingDownOperation, 0u);
  SendIfThere(iSystem, kSetBootingOperation, 1u);
  poweringDown = 0;
  SendIfThere(iDisplayServer, s::kSetDisplayEnabled, 1u);
  if (Power_WakeUpEventNotify(self)) return true;
  postReset = 1;
  SendPowerEventNotifications(self, PowerEvent::kUnitPowerUp);
  Power_PostponeSleep(self);
  Power_EveryPowerUp();
  SendIfThere(iSystem, kSetBootingOperation, 0u);
  return false;
}

}  // namespace

bool Power_SleepNow(RAMReference self, bool canPreserve) {
  sleepState = 2;
  if (!Object_HasObject(iWarmStartException.Value())) {
    // Nothing could resume this sleep: the wake-up is a full boot.
    GoToSleep(self, canPreserve);
  }
  const RAMReference woken = CatchException(iWarmStartException, [&] { GoToSleep(self, canPreserve); });
  if (!woken.IsNil() && WakeUp(self)) return true;
  Power_PostponeSleep(self);
  if (Object_HasObject(inputSemaphore.Value())) ObjectMethod(inputSemaphore.Value(), kReleaseOperation);
  return false;
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::NamedRoutine;

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord parameter, A, uint32_t) -> ArgumentWord {
       Power_DoTryToGCAndSleep(uint32_t(parameter));
       return 0;
     },
     "DoTryToGCAndSleep"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       Power_CheckScavengeButtons();
       return 0;
     },
     "CheckScavengeButtons"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       Power_ScavengeAndGarbageCollect(false);
       return 0;
     },
     "ScavengeAndGarbageCollectOnTheFly"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Power_TryToSleep(Ref(s), (a.words[0] & 0xFF) != 0);
       return 0;
     },
     "Power_TryToSleep"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Power_SleepNow(Ref(s), (a.words[0] & 0xFF) != 0) ? 1 : 0; },
     "Power_SleepNow"},
    // The intrinsic: the power manager comes as the receiver word.
    {[](ArgumentWord power, A a, uint32_t) -> ArgumentWord {
       Power_ShutDownProperly(Ref(power), (a.words[0] & 0xFF) != 0);
       return 0;
     },
     "Power_ShutDownProperly"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       discardTransientOnNextBoot = 1;
       return 0;
     },
     "Power_DiscardTransientOnPowerUp"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       Power_EveryPowerUp();
       return 0;
     },
     "Power_EveryPowerUp"},
};

}  // namespace

void InstallPowerSleepRoutines() {
  hardware_server_code_words::InstallNamedRoutines(kRoutines, power_management_code_words::kPowerSleepFirst);
}
