// Power: the power manager's object (iPower, Underpinnings/Kernel/PowerStandIn.h
// until the stand-in's part is the object's too).
//   RegisterForPowerEvents, RegisterForExtraPower, RegisterForSleepPrevention
//       (object, add): the object added to its list once, or taken out;
//       the extra-power list's change sums the load again, the
//       sleep-prevention list's both counts
//   MoveToFrontOf...   the object (when in the list) to its first place
//   UpdatePowerLoad    the extra loads' sum, stored as the current load
//   PowerLoadChanged   (object, microamps): the current load moves by the
//                      difference from the load the object still holds
//   UpdateDozeCount, UpdateSleepCount  the members' counts summed
//   CanDoze            the doze total at most 0
//   CanSleep(ask)      the sleep total at most 0, or actor switching
//                      disabled; else, when asked, true unless a member
//                      holding sleep off refuses when it is asked itself
//   SetWakeUpTime      (time, class): 0 clears the request; otherwise a time
//                      later than the one already asked for changes nothing
//   CountdownToSleep   16.16 minutes until the automatic sleep; 0 with sleep
//                      disabled, on AC without sleep when docked, or past it
//   PowerLow           into low-power mode once: the power-low bit set and
//                      kUnitPowerLow sent
//   PowerGood          out of it: the power-low bit cleared, kUnitPowerGood
//                      sent, then the mode left (its clients still see it)
//   PowerDown          kUnitPowerDown sent; sleep disabled, what it was kept
//   PostponeSleep      once the boot is done (the post-reset flag): the
//                      last activity now, the garbage timer and the sleep
//                      alarm armed again
//   ResetSleepAlarm    the sleep timer stopped with sleep disabled or on AC
//                      without sleep when docked; else armed for the sleep
//                      time, the minutes till sleep from now; when it fires
//                      the reason is 'SLEE' and sleep is asked for
//   SetWakeUpEventEnabled (index, enabled, class): the source's enabled
//                      byte; enabling also names the class whose WakeUp
//                      is asked after a wake-up it caused (0: none, the
//                      device stays awake)
//   ResetDeviceWakeUpEvents  every source disabled, its caused byte and
//                      class cleared (register and bit stay)
//   SetDeviceWakeUp    the power button always, and the alarm when a
//                      wake-up time is asked for (the alarm loaded for it):
//                      the enabled sources' bits in the wake mirrors, which
//                      the shutdown arms; the wake-up then is pending
//   CausedWakeUp       (index, element): the element's bit in its mirror
//                      (after the wake-up, the status the boot copied)
//   WakeUpEventNotify  true when the device goes back to sleep at once: a
//                      pending wake-up caused only by sources whose
//                      class's WakeUp answers true (the alarm's by the
//                      wake-up class); the power button as cause or held,
//                      or the vault's debugging flag 0x02, keeps it awake
//   ResetTimedGarbageCollection  the running time 0, its clock at Now
//   UpdateBatteryStatus (battery): only while the battery monitor is on
//                      (off while it runs): no battery is warning 4; else
//                      the level against the battery's thresholds (none for
//                      the main battery on AC), a level above them taking
//                      the battery's announcement back; the backup's
//                      warnings are 4 higher
//   InformUserPowerWarning (battery, warning): the warning's announcement,
//                      unless it is the battery's last one and its next
//                      alert time has not come; the very low main battery
//                      goes into low-power mode, the empty one also records
//                      'BATT' as the shutdown reason
//   BatteryStateChanged (cover attached): off, both batteries' announcements
//                      back and the open door announced; on, the door's
//                      back and both batteries measured afresh
//   ACAdapterChanged   (attached): the main battery measured afresh; power
//                      good when attached; sleep postponed
//   PoweringUp         the battery monitor on, the cover's state taken as a
//                      change, sleep enabled again if it was before
// The battery timers' completions mark their battery in powerEventFlags and
// measure what is marked (the main battery with the load summed again),
// each timer armed again for its battery's monitor period.
// A power event goes to each power-event client in order.
// Members that no longer exist are taken out of a list as it is walked.
#pragma once

#include <cstdint>

#include "Hardware/Power/ShutdownReason.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "Power.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPowerClass{1141};

namespace power_fields {
inline constexpr uint32_t kMinutesTillSleep = _Power_minutesTillSleep_fixedOffset_;
inline constexpr uint32_t kSleepTime = _Power_sleepTime_fixedOffset_;
inline constexpr uint32_t kTotalDozeCount = _Power_totalDozeCount_fixedOffset_;
inline constexpr uint32_t kTotalSleepCount = _Power_totalSleepCount_fixedOffset_;
inline constexpr uint32_t kPowerEventsList = _Power_powerEventsList_fixedOffset_;
inline constexpr uint32_t kExtraPowerList = _Power_extraPowerList_fixedOffset_;
inline constexpr uint32_t kSleepPreventionList = _Power_sleepPreventionList_fixedOffset_;
inline constexpr uint32_t kCurrentPowerLoad = _Power_currentPowerLoad_fixedOffset_;
inline constexpr uint32_t kWakeUpTime = _Power_wakeUpTime_fixedOffset_;
inline constexpr uint32_t kWakeUpClass = _Power_wakeUpClass_fixedOffset_;
inline constexpr uint32_t kPowerFlags = _Power_powerFlags_fixedOffset_;
inline constexpr uint32_t kWakeUpEventsList = _Power_wakeUpEventsList_fixedOffset_;
inline constexpr uint32_t kWakeUpEventClassesList = _Power_wakeUpEventClassesList_fixedOffset_;
inline constexpr uint32_t kGarbageClock = _Power_garbageClock_fixedOffset_;
inline constexpr uint32_t kRunningTimeSinceGarbageCollection = _Power_runningTimeSinceGarbageCollection_fixedOffset_;
inline constexpr uint32_t kGarbageCollectInterval = _Power_garbageCollectInterval_fixedOffset_;
inline constexpr uint32_t kNextTimeToAlertUserMain = _Power_nextTimeToAlertUserMain_fixedOffset_;
inline constexpr uint32_t kLastMainWarningLevel = _Power_lastMainWarningLevel_fixedOffset_;
inline constexpr uint32_t kNextTimeToAlertUserBackup = _Power_nextTimeToAlertUserBackup_fixedOffset_;
inline constexpr uint32_t kLastBackupWarningLevel = _Power_lastBackupWarningLevel_fixedOffset_;
inline constexpr uint32_t kMainBatteryTimer = _Power_mainBatteryTimer_fixedOffset_;
inline constexpr uint32_t kBackupBatteryTimer = _Power_backupBatteryTimer_fixedOffset_;
inline constexpr uint32_t kGarbageTimer = _Power_garbageTimer_fixedOffset_;
inline constexpr uint32_t kSleepTimer = _Power_sleepTimer_fixedOffset_;
inline constexpr uint32_t kLastActivityTime = _Power_lastActivityTime_fixedOffset_;
inline constexpr uint32_t kLoadWhenRunning = _Power_loadWhenRunning_fixedOffset_;
inline constexpr uint32_t kLoadWhenDozing = _Power_loadWhenDozing_fixedOffset_;
inline constexpr uint32_t kFixedCurrentPowerLoad = _Power_fixedCurrentPowerLoad_fixedOffset_;
inline constexpr uint32_t kFixedWords = 29;
}  // namespace power_fields

// The flag bits of powerFlags.
namespace power_flags {
inline constexpr uint32_t kAutoSleepWhenDocked = 1u << 0;
inline constexpr uint32_t kSleepEnabled = 1u << 1;
inline constexpr uint32_t kSleepEnabledBeforePowerDown = 1u << 2;
inline constexpr uint32_t kBatteryMonitorEnabled = 1u << 3;
inline constexpr uint32_t kPowerLow = 1u << 4;
inline constexpr uint32_t kLowPowerMode = 1u << 5;
inline constexpr uint32_t kWakeUpPending = 1u << 6;
}  // namespace power_flags
bool PowerFlag(RAMReference power, uint32_t bit);
void SetPowerFlag(RAMReference power, uint32_t bit, bool set);

namespace power_class_operations {
inline constexpr OperationNumber kCanSleep = operation_CanSleep;
inline constexpr OperationNumber kCanDoze = operation_CanDoze;
inline constexpr OperationNumber kCountdownToSleep = operation_CountdownToSleep;
inline constexpr OperationNumber kPowerLoadChanged = operation_PowerLoadChanged;
inline constexpr OperationNumber kWakeUpTime = operation_WakeUpTime;
inline constexpr OperationNumber kSetWakeUpTime = operation_SetWakeUpTime;
inline constexpr OperationNumber kUpdatePowerLoad = operation_UpdatePowerLoad;
inline constexpr OperationNumber kCurrentPowerLoad = operation_CurrentPowerLoad;
inline constexpr OperationNumber kSetCurrentPowerLoad = operation_SetCurrentPowerLoad;
inline constexpr OperationNumber kTotalDozeCount = operation_TotalDozeCount;
inline constexpr OperationNumber kTotalSleepCount = operation_TotalSleepCount;
inline constexpr OperationNumber kUpdateDozeCount = operation_UpdateDozeCount;
inline constexpr OperationNumber kUpdateSleepCount = operation_UpdateSleepCount;
inline constexpr OperationNumber kRegisterForPowerEvents = operation_RegisterForPowerEvents;
inline constexpr OperationNumber kRegisterForExtraPower = operation_RegisterForExtraPower;
inline constexpr OperationNumber kRegisterForSleepPrevention = operation_RegisterForSleepPrevention;
inline constexpr OperationNumber kMoveToFrontOfPowerEvents = operation_MoveToFrontOfPowerEvents;
inline constexpr OperationNumber kMoveToFrontOfSleepPrevention = operation_MoveToFrontOfSleepPrevention;
inline constexpr OperationNumber kPowerLow = operation_PowerLow;
inline constexpr OperationNumber kPowerGood = operation_PowerGood;
inline constexpr OperationNumber kPowerDown = operation_PowerDown;
inline constexpr OperationNumber kLowPowerMode = operation_LowPowerMode;
inline constexpr OperationNumber kSetWakeUpEventEnabled = operation_SetWakeUpEventEnabled;
inline constexpr OperationNumber kWakeUpEventEnabled = operation_WakeUpEventEnabled;
inline constexpr OperationNumber kResetDeviceWakeUpEvents = operation_ResetDeviceWakeUpEvents;
inline constexpr OperationNumber kLastDeviceWakeUp = operation_LastDeviceWakeUp;
inline constexpr OperationNumber kCausedWakeUp = operation_CausedWakeUp;
inline constexpr OperationNumber kWakeUpEventNotify = operation_WakeUpEventNotify;
inline constexpr OperationNumber kSetDeviceWakeUp = operation_SetDeviceWakeUp;
inline constexpr OperationNumber kGarbageCollectInterval = operation_GarbageCollectInterval;
inline constexpr OperationNumber kSetGarbageCollectInterval = operation_SetGarbageCollectInterval;
inline constexpr OperationNumber kResetTimedGarbageCollection = operation_ResetTimedGarbageCollection;
inline constexpr OperationNumber kPostponeSleep = operation_PostponeSleep;
inline constexpr OperationNumber kMinutesTillSleep = operation_MinutesTillSleep;
inline constexpr OperationNumber kSetMinutesTillSleep = operation_SetMinutesTillSleep;
inline constexpr OperationNumber kSleepEnabled = operation_SleepEnabled;
inline constexpr OperationNumber kSetSleepEnabled = operation_SetSleepEnabled;
inline constexpr OperationNumber kUpdateBatteryStatus = operation_UpdateBatteryStatus;
inline constexpr OperationNumber kInformUserPowerWarning = operation_InformUserPowerWarning;
inline constexpr OperationNumber kBatteryStateChanged = operation_BatteryStateChanged;
inline constexpr OperationNumber kACAdapterChanged = operation_ACAdapterChanged;
inline constexpr OperationNumber kBatteryMonitorEnable = operation_BatteryMonitorEnable;
inline constexpr OperationNumber kSetBatteryMonitorEnable = operation_SetBatteryMonitorEnable;
// Sent to the power button (iPowerButton): whether it is held down now.
inline constexpr OperationNumber kButtonPushed{19335};  // 0x4b87
}  // namespace power_class_operations

// The power button, bound by the hardware buttons (nil until then: not held).
extern RAMReference iPowerButton;

// The warnings of the two batteries; the backup's are the main's plus 4.
namespace power_warning_levels {
inline constexpr uint32_t kNone = 0;
inline constexpr uint32_t kMainLow = 1;
inline constexpr uint32_t kMainVeryLow = 2;
inline constexpr uint32_t kMainEmpty = 3;
inline constexpr uint32_t kNoMainBattery = 4;
inline constexpr uint32_t kBackupNearlyOut = 5;
inline constexpr uint32_t kBackupVeryLow = 6;
inline constexpr uint32_t kBackupEmpty = 7;
inline constexpr uint32_t kNoBackupBattery = 8;
}  // namespace power_warning_levels
// The time until the same warning may be shown again (the empty main
// battery's is 0: it shuts the device down).
uint32_t PowerWarningAlertDelay(uint32_t warning);

// The announcements of the battery watch, nil while their objects are not
// made (a warning without its announcement shows nothing), and what is shown
// for each battery (taken back when its level is good again).
extern RAMReference iPowerIsOut;
extern RAMReference iNoMainBatteryInstalled;
extern RAMReference iBackupBatteryIsNearlyOut;
extern RAMReference iBackupBatteryIsOut;
extern RAMReference iNoBackupBatteryInstalled;
extern RAMReference iBatteryDoorOpen;
extern RAMReference iMainPowerPublicAddress;
extern RAMReference iBackupPowerPublicAddress;

// The wake-up sources' elements: bits 24-31 enabled, 16-23 caused the last
// wake-up, 8-15 the interrupt status register (1 to 5), 0-7 its bit.
namespace wake_up_events {
inline constexpr uint32_t kCount = 14;
inline constexpr uint32_t kAlarm = 1;
inline constexpr uint32_t kClockRollover = 2;
inline constexpr uint32_t kPowerButtonPressed = 3;
inline constexpr uint32_t kPowerButtonReleased = 4;
constexpr uint32_t Pack(bool enabled, bool caused, uint32_t reg, uint32_t bit) {
  return (enabled ? 1u << 24 : 0) | (caused ? 1u << 16 : 0) | ((reg & 0xFF) << 8) | (bit & 0xFF);
}
constexpr bool Enabled(uint32_t element) { return (element >> 24) != 0; }
constexpr bool Caused(uint32_t element) { return ((element >> 16) & 0xFF) != 0; }
constexpr uint32_t Register(uint32_t element) { return (element >> 8) & 0xFF; }
constexpr uint32_t Bit(uint32_t element) { return element & 0xFF; }
}  // namespace wake_up_events

// The power events, and the operation each is delivered as.
enum class PowerEvent : uint8_t {
  kUnitPowerDown = 0,
  kUnitPowerUp = 1,
  kUnitPowerLow = 2,
  kUnitPowerGood = 3,
  kACAdapterRemoved = 4,
  kACAdapterInserted = 5,
  kBatteryCoverRemoved = 6,
  kBatteryCoverInstalled = 7,
  kBatteryLevelChanged = 8,
};
namespace power_event_operations {
inline constexpr OperationNumber kPoweringDown{0xa6a};
inline constexpr OperationNumber kPoweringUp{0xa69};
inline constexpr OperationNumber kMainBatteryIsLow{17978};   // 0x463a
inline constexpr OperationNumber kMainBatteryIsGood{17979};  // 0x463b
inline constexpr OperationNumber kACAdapterRemoved = operation_ACAdapterRemoved;
inline constexpr OperationNumber kACAdapterInserted = operation_ACAdapterInserted;
inline constexpr OperationNumber kBatteryCoverRemoved = operation_BatteryCoverRemoved;
inline constexpr OperationNumber kBatteryCoverInstalled = operation_BatteryCoverInstalled;
inline constexpr OperationNumber kBatteryLevelChanged = operation_BatteryLevelChanged;
}  // namespace power_event_operations
// The event's operation; nil for a byte that is no event.
OperationNumber PowerEventOperation(PowerEvent event);
void SendPowerEventNotifications(RAMReference power, PowerEvent event);

bool Power_CanSleep(RAMReference self, bool ask);
bool Power_CanDoze(RAMReference self);
int32_t Power_CountdownToSleep(RAMReference self);
void Power_PowerLoadChanged(RAMReference self, RAMReference object, uint32_t microamps);
void Power_SetWakeUpTime(RAMReference self, uint32_t time, uint32_t wakeUpClass);
uint32_t Power_UpdatePowerLoad(RAMReference self);
void Power_UpdateDozeCount(RAMReference self);
void Power_UpdateSleepCount(RAMReference self);
void Power_RegisterForPowerEvents(RAMReference self, RAMReference object, bool add);
void Power_RegisterForExtraPower(RAMReference self, RAMReference object, bool add);
void Power_RegisterForSleepPrevention(RAMReference self, RAMReference object, bool add);
void Power_MoveToFrontOfPowerEvents(RAMReference self, RAMReference object);
void Power_MoveToFrontOfSleepPrevention(RAMReference self, RAMReference object);
void Power_PowerLow(RAMReference self);
void Power_PowerGood(RAMReference self);
void Power_PowerDown(RAMReference self);
bool Power_LowPowerMode(RAMReference self);
// The device's load, running, with the extra loads, in 16.16 milliamperes.
int32_t Power_CurrentPowerLoadFixed(RAMReference self);
// Without a battery model the time left is only known to be unending on AC:
// 0x7FFFFFFF there, else 0.
int32_t Power_TimeRemainingAtPowerLoad();
void Power_SetWakeUpEventEnabled(RAMReference self, uint32_t index, bool enabled, uint32_t wakeUpClass);
bool Power_WakeUpEventEnabled(RAMReference self, uint32_t index);
void Power_ResetDeviceWakeUpEvents(RAMReference self);
bool Power_LastDeviceWakeUp(RAMReference self, uint32_t index);
bool Power_CausedWakeUp(RAMReference self, uint32_t index, uint32_t element);
void Power_SetDeviceWakeUp(RAMReference self);
bool Power_WakeUpEventNotify(RAMReference self);
void Power_ResetTimedGarbageCollection(RAMReference self);
// The running time since the last collection brought up to Now; whether it
// has passed the collect interval; the garbage timer armed again, for 5
// minutes while the system boots, else for 1 (nothing without the timer).
uint32_t Power_UpdateGarbageTimeRunning(RAMReference self);
bool Power_GarbageCollectionDue(RAMReference self);
uint32_t GarbageTimerDelay(bool booting);
void Power_ResetGarbageTimer(RAMReference self);
void Power_PostponeSleep(RAMReference self);
void Power_ResetSleepAlarm(RAMReference self);
void Power_AdvanceSleepState();
bool Power_BatteryMonitorEnable(RAMReference self);
void Power_SetBatteryMonitorEnable(RAMReference self, bool enabled);
void Power_UpdateBatteryStatus(RAMReference self, RAMReference battery);
void Power_InformUserPowerWarning(RAMReference self, RAMReference battery, uint32_t warning);
void Power_BatteryStateChanged(RAMReference self, bool coverAttached);
void Power_ACAdapterChanged(RAMReference self, bool attached);
void Power_PoweringUp(RAMReference self);
// Bit 0 the main battery's timer fired, bit 1 the backup's (both at the
// first completion after a reset, which sets 2).
extern uint16_t powerEventFlags;
inline constexpr uint16_t kMainBatteryTimerFired = 1;
inline constexpr uint16_t kBackupBatteryTimerFired = 2;
void PowerCompletionFunction();
void PowerCompletionResetMainBatteryTimer();
void PowerCompletionResetBackupBatteryTimer();
void Power_ResetMainBatteryTimer();
void Power_ResetBackupBatteryTimer();

// The sleep timer's delay for 16.16 minutes: whole seconds of it, in
// milliseconds, worked out in 64 bits and capped at the longest delay a
// timer takes (a long setting would otherwise wrap into a sleep at once).
uint32_t SleepAlarmDelay(int32_t minutesTillSleep);
inline constexpr uint32_t kLongestSleepTimerDelay = 0x7FFFFFFF;

// The real-time clock's alarm words for a wake-up `ticks` from the counter
// at (rtcHigh, rtcLow): the low word plus the ticks' low part, and the high
// byte plus the high part plus the low word's carry, in 8 bits.
struct AlarmWords {
  uint32_t alarmHigh;
  uint32_t alarmLow;
  bool operator==(const AlarmWords&) const = default;
};
AlarmWords AlarmWordsAfter(uint32_t rtcHigh, uint32_t rtcLow, uint64_t ticks);

// PowerUp: kUnitPowerUp to every power-event client.
void Power_PowerUp(RAMReference self);
// The class's bring-up: iPower made when there is none, with its four
// timers (transient, made again when an earlier boot's are gone), the
// battery monitor off, the counts, the wake-up time and its pending flag
// cleared and the garbage clock at Now; then its reset: both batteries
// marked for the first timer completion, out of low-power mode, the
// battery timers and the garbage timer armed, the last activity a minute
// ago.
void Power_ReinitializeClass();
// The running time after which a new power manager's collection is due (an
// interval of 0 would make every attempt to sleep a collection and a
// restart).
inline constexpr uint32_t kDefaultGarbageCollectInterval = 3600000;
void Power_ResetClass();

void InstallPowerRoutines();
void InstallPowerWakeUpRoutines();
void InstallPowerBatteryWatchRoutines();
