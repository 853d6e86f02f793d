// The power manager's watch over the two batteries: each battery's level
// against its thresholds, turned into a warning for the user that is not
// repeated before its next alert time, and the battery cover's and the
// adapter's changes.
#include "Hardware/PowerManagement/BackupBatteryServer.h"
#include "Hardware/PowerManagement/BatteryInfoLoading.h"
#include "Hardware/PowerManagement/BatteryServer.h"
#include "Hardware/PowerManagement/MainBatteryServer.h"
#include "Hardware/PowerManagement/Power.h"
#include "Hardware/PowerManagement/PowerManagementCodeWords.h"
#include "Hardware/PowerManagement/PowerSupplyGen2KTV.h"
#include "Hardware/PowerManagement/PowerSupplyOperations.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

// The announcement now up for the main battery, nil after a retraction. AnnounceFor and
// RetractBattery change it through Throttle::held; the next line is the same for the backup
// battery.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMainPowerPublicAddress;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBackupPowerPublicAddress;
// From here to iBatteryDoorOpen, the announcements themselves. One whose object does not exist is
// passed over, and its warning then shows nothing.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPowerIsOut;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNoMainBatteryInstalled;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBackupBatteryIsNearlyOut;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBackupBatteryIsOut;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNoBackupBatteryInstalled;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBatteryDoorOpen;
// Bits set by the two timer completions and consumed by PowerCompletionFunction, which leaves the
// word at 0.
TAVEL_SYSTEM_GLOBAL constinit uint16_t powerEventFlags = 0;

namespace {

namespace f = power_fields;
namespace b = battery_server_operations;
namespace level = power_warning_levels;

inline constexpr OperationNumber kRetractOperation{0x3ee};
inline constexpr uint32_t kRetractedAlertDelay = 100;

bool IsBackup(RAMReference battery) { return battery == iBackupBatteryServer; }

// Where one battery's warning state lives: two field offsets in the power object and the global
// slot for its announcement. Main and backup have separate sets, so a warning for one does not
// delay the other's.
struct Throttle {
  uint32_t nextAlert;
  uint32_t lastLevel;
  RAMReference* held;  // the announcement shown for the battery
};
Throttle ThrottleOf(bool backup) {
  return backup ? Throttle{f::kNextTimeToAlertUserBackup, f::kLastBackupWarningLevel, &iBackupPowerPublicAddress}
                : Throttle{f::kNextTimeToAlertUserMain, f::kLastMainWarningLevel, &iMainPowerPublicAddress};
}

// The sum may wrap past 32 bits; Power_InformUserPowerWarning compares by signed difference, so a
// wrapped time still works.
void AlertIn(RAMReference self, bool backup, uint32_t milliseconds) {
  WriteWordField(self, ThrottleOf(backup).nextAlert, Now() + milliseconds);
}

void Retract(RAMReference announcement) {
  if (Object_HasObject(announcement.Value())) ObjectMethod(announcement.Value(), kRetractOperation);
}

// The battery's announcement taken back; its warning may come again soon.
void RetractBattery(RAMReference self, bool backup) {
  RAMReference* held = ThrottleOf(backup).held;
  Retract(*held);
  *held = nilObject;
  // The last warning level stays as it was, so the same level is held back for these 100 ms and
  // then passes again.
  AlertIn(self, backup, kRetractedAlertDelay);
}

// An announcement that is not there (its object not made yet) is skipped.
void AnnounceFor(bool backup, RAMReference announcement) {
  if (!Object_HasObject(announcement.Value())) return;
  RAMReference* held = ThrottleOf(backup).held;
  // Very low and empty share iPowerIsOut, so going from one to the other announces it again
  // without first taking it down. A different announcement replaces the held one.
  if (*held != announcement) Retract(*held);
  *held = announcement;
  ObjectMethod(announcement.Value(), kAnnounceOperation);
}

// Sends one operation to the battery and reads the answer as signed: 0xFFFFFFFF comes back as -1,
// the value the battery type is tested for.
int32_t Word(RAMReference battery, OperationNumber operation, uint32_t argument = 0) {
  return int32_t(uint32_t(ObjectMethod(battery.Value(), operation, Arguments(argument))));
}

}  // namespace

bool Power_BatteryMonitorEnable(RAMReference self) { return PowerFlag(self, power_flags::kBatteryMonitorEnabled); }
void Power_SetBatteryMonitorEnable(RAMReference self, bool enabled) {
  SetPowerFlag(self, power_flags::kBatteryMonitorEnabled, enabled);
}

// Reads one battery, picks at most one warning level and passes it to
// Power_InformUserPowerWarning, which decides whether the user sees it. Does nothing while
// monitoring is off or the battery object is missing.
void Power_UpdateBatteryStatus(RAMReference self, RAMReference battery) {
  if (!PowerFlag(self, power_flags::kBatteryMonitorEnabled) || !Object_HasObject(battery.Value())) return;
  // Down for the length of the update, so an update started from within it, by a notified object
  // for instance, returns at once instead of nesting.
  SetPowerFlag(self, power_flags::kBatteryMonitorEnabled, false);
  const bool backup = IsBackup(battery);
  if (backup) {
    // The type has to be read before kUpdateBatteryType for a change to show. A changed backup
    // battery cuts the wait for a repeated warning, which may be 30 minutes, to 100 ms.
    const int32_t before = Word(battery, b::kBatteryType);
    if (Word(battery, b::kUpdateBatteryType) != before) AlertIn(self, true, kRetractedAlertDelay);
  }
  uint32_t warning = level::kNone;
  // Type -1 means no battery: no level is read and no level event is sent. The main battery's
  // constant serves for both here and is shifted for the backup at the end.
  if (Word(battery, b::kBatteryType) == -1) {
    warning = level::kNoMainBattery;
  } else {
    const int32_t now = Word(battery, b::kUpdateBatteryLevel, ReadWordField(self, f::kCurrentPowerLoad));
    // On the adapter the main battery gives no warning whatever its level, and its announcement is
    // withdrawn. The backup battery is judged by its level either way.
    if (!backup && SendIfThere(iPowerSupply, power_supply_operations::kACAdapterAttached) != 0) {
      // The thresholds below are tried from the lowest up, because a low level satisfies the
      // higher ones too. With thresholds of 10, 20 and 50, a level of 15 fails the first and stops
      // at the second, very low; tested against 50 first it would count as merely low.
      RetractBattery(self, false);
    } else if (now <= Word(battery, b::kVeryLowToEmptyThreshold)) {
      warning = level::kMainEmpty;
    } else if (now <= Word(battery, b::kLowToVeryLowThreshold)) {
      warning = level::kMainVeryLow;
    } else if (now <= Word(battery, b::kHalfToLowThreshold)) {
      warning = level::kMainLow;
    } else {
      RetractBattery(self, backup);
    }
    SendPowerEventNotifications(self, PowerEvent::kBatteryLevelChanged);
  }
  // Adding 4 turns a main battery level into the backup's matching one. Those lie above
  // kNoMainBattery, which is how the callee tells the batteries apart.
  if (warning != level::kNone) Power_InformUserPowerWarning(self, battery, backup ? warning + 4 : warning);
  SetPowerFlag(self, power_flags::kBatteryMonitorEnabled, true);
}

// Milliseconds before the same level may be announced again: 5 minutes for low, 5 seconds for very
// low, no wait for empty, and 30 minutes for the rest, missing batteries and backup warnings
// included.
uint32_t PowerWarningAlertDelay(uint32_t warning) {
  switch (warning) {
    case level::kMainLow: return 300000;
    case level::kMainVeryLow: return 5000;
    case level::kMainEmpty: return 0;
    default: return 1800000;
  }
}

void Power_InformUserPowerWarning(RAMReference self, RAMReference, uint32_t warning) {
  if (warning == level::kNone || warning > level::kNoBackupBattery) return;
  const bool backup = warning > level::kNoMainBattery;
  const Throttle throttle = ThrottleOf(backup);
  // Only a repeat of the last level is held back; a different level passes at once. The signed
  // difference survives the tick count wrapping: with the alert due at 0x10 and the time at
  // 0xFFFFFFF0 it is -32, still early.
  if (ReadWordField(self, throttle.lastLevel) == warning &&
      int32_t(Now() - ReadWordField(self, throttle.nextAlert)) < 0)
    return;
  // Level and time are recorded before the cases below, so they count even when a case shows
  // nothing, as with main low.
  WriteWordField(self, throttle.lastLevel, warning);
  AlertIn(self, backup, PowerWarningAlertDelay(warning));
  const bool powerLow = PowerFlag(self, power_flags::kPowerLow);
  switch (warning) {
    case level::kMainLow:
      // The question whether to turn the device off needs the power
      // confirmation window; without it nothing is asked.
      break;
    case level::kMainVeryLow:
      // With the power-low state already entered, very low adds nothing; empty goes through
      // regardless, since it must also set the shutdown reason.
      if (powerLow) break;
      AnnounceFor(false, iPowerIsOut);
      Power_PowerLow(self);
      break;
    case level::kMainEmpty:
      AnnounceFor(false, iPowerIsOut);
      Power_PowerLow(self);
      SetShutdownReason(kBatteryOutShutdown);
      break;
    case level::kNoMainBattery: AnnounceFor(false, iNoMainBatteryInstalled); break;
    case level::kBackupNearlyOut: AnnounceFor(true, iBackupBatteryIsNearlyOut); break;
    case level::kBackupVeryLow:
    case level::kBackupEmpty: AnnounceFor(true, iBackupBatteryIsOut); break;
    case level::kNoBackupBattery: AnnounceFor(true, iNoBackupBatteryInstalled); break;
    default: break;
  }
}

// With the cover off, both batteries' warnings give way to the door announcement and no level is
// read. With it back on, both batteries reset their information before being read anew.
void Power_BatteryStateChanged(RAMReference self, bool coverAttached) {
  if (!coverAttached) {
    RetractBattery(self, false);
    RetractBattery(self, true);
    if (Object_HasObject(iBatteryDoorOpen.Value())) ObjectMethod(iBatteryDoorOpen.Value(), kAnnounceOperation);
    return;
  }
  Retract(iBatteryDoorOpen);
  for (const RAMReference battery : {iMainBatteryServer, iBackupBatteryServer})
    if (Object_HasObject(battery.Value())) ObjectMethod(battery.Value(), b::kResetBatteryInformation);
  // During the updates below a level equal to the last one is normally still held; it shows at an
  // update 100 ms or more later. A different level shows immediately.
  AlertIn(self, false, kRetractedAlertDelay);
  AlertIn(self, true, kRetractedAlertDelay);
  Power_UpdateBatteryStatus(self, iMainBatteryServer);
  Power_UpdateBatteryStatus(self, iBackupBatteryServer);
}

void Power_ACAdapterChanged(RAMReference self, bool attached) {
  if (Object_HasObject(iMainBatteryServer.Value()))
    ObjectMethod(iMainBatteryServer.Value(), b::kResetBatteryInformation);
  if (attached) Power_PowerGood(self);
  AlertIn(self, false, kRetractedAlertDelay);
  // With the adapter attached this update withdraws the main battery's announcement; without it
  // the level is judged by the thresholds again.
  Power_UpdateBatteryStatus(self, iMainBatteryServer);
  Power_PostponeSleep(self);
}

namespace {

// The two completions' places in the routine table below.
inline constexpr uint32_t kMainCompletionIndex = 6;
// Must match the entry's position in kRoutines, as the timer calls the completion by code word,
// first plus index.
inline constexpr uint32_t kBackupCompletionIndex = 7;

void ResetBatteryTimer(uint32_t timerField, RAMReference battery, uint32_t completionIndex) {
  const RAMReference timer = ReadReferenceField(iPower, timerField);
  if (!Object_HasObject(timer.Value()) || !Object_HasObject(battery.Value())) return;
  uint32_t period = uint32_t(ObjectMethod(battery.Value(), b::kMonitorPeriod));
  // A battery that gives no period (a damaged image's, whose method is not
  // found) is watched at the usual pace: a timer armed for 0 would fire at
  // once for ever and the system would never be idle.
  if (period == 0) period = kBatteryMonitorPeriod;
  Timer_RunSoonIn(timer, period, true,
                  TransitionVector{power_management_code_words::kPowerBatteryWatchFirst + completionIndex, 0}, 0);
}

}  // namespace

void Power_ResetMainBatteryTimer() { ResetBatteryTimer(f::kMainBatteryTimer, iMainBatteryServer, kMainCompletionIndex); }
void Power_ResetBackupBatteryTimer() {
  ResetBatteryTimer(f::kBackupBatteryTimer, iBackupBatteryServer, kBackupCompletionIndex);
}

void PowerCompletionFunction() {
  if (!Object_HasObject(iPower.Value())) {
    powerEventFlags = 0;
    return;
  }
  if (powerEventFlags & kMainBatteryTimerFired) {
    // Comes before the status update, which hands kCurrentPowerLoad to the battery when asking for
    // its level.
    Power_UpdatePowerLoad(iPower);
    Power_UpdateBatteryStatus(iPower, iMainBatteryServer);
    // Armed again even if monitoring is off and the update did nothing, so checks resume once it
    // is enabled.
    Power_ResetMainBatteryTimer();
  }
  if (powerEventFlags & kBackupBatteryTimerFired) {
    Power_UpdateBatteryStatus(iPower, iBackupBatteryServer);
    Power_ResetBackupBatteryTimer();
  }
  powerEventFlags = 0;
}

void PowerCompletionResetMainBatteryTimer() {
  powerEventFlags |= kMainBatteryTimerFired;
  PowerCompletionFunction();
}
void PowerCompletionResetBackupBatteryTimer() {
  powerEventFlags |= kBackupBatteryTimerFired;
  PowerCompletionFunction();
}

void Power_PoweringUp(RAMReference self) {
  // Has to precede the cover check, whose battery updates return at once while this flag is down.
  SetPowerFlag(self, power_flags::kBatteryMonitorEnabled, true);
  Power_BatteryStateChanged(self, power_supply::BatteryCoverAttached());
  SetPowerFlag(self, power_flags::kSleepEnabled, PowerFlag(self, power_flags::kSleepEnabledBeforePowerDown));
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::NamedRoutine;

// Only the low byte of the argument counts: 0x100 is false, 0x101 true.
bool Flag8(ArgumentWord word) { return (word & 0xFF) != 0; }

// Adapters from argument words to the typed routines. Order matters: entries 6 and 7 are the timer
// completions, so additions belong at the end.
const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Power_UpdateBatteryStatus(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "Power_UpdateBatteryStatus"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Power_InformUserPowerWarning(Ref(s), Ref(a.words[0]), uint32_t(a.words[1]));
       return 0;
     },
     "Power_InformUserPowerWarning"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Power_BatteryStateChanged(Ref(s), Flag8(a.words[0]));
       return 0;
     },
     "Power_BatteryStateChanged"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Power_ACAdapterChanged(Ref(s), Flag8(a.words[0]));
       return 0;
     },
     "Power_ACAdapterChanged"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Power_BatteryMonitorEnable(Ref(s)) ? 1 : 0; },
     "Power_BatteryMonitorEnable"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Power_SetBatteryMonitorEnable(Ref(s), Flag8(a.words[0]));
       return 0;
     },
     "Power_SetBatteryMonitorEnable"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       PowerCompletionResetMainBatteryTimer();
       return 0;
     },
     "PowerCompletionResetMainBatteryTimer"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       PowerCompletionResetBackupBatteryTimer();
       return 0;
     },
     "PowerCompletionResetBackupBatteryTimer"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Power_PoweringUp(Ref(s));
       return 0;
     },
     "Power_PoweringUp"},
};
// Checks the table's length only, not which routines stand at 6 and 7.
static_assert(std::size(kRoutines) > kBackupCompletionIndex);

}  // namespace

void InstallPowerBatteryWatchRoutines() {
  hardware_server_code_words::InstallNamedRoutines(kRoutines, power_management_code_words::kPowerBatteryWatchFirst);
}
