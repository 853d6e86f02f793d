/*
 * Keeps the power manager's state in one object's fields and works out from it the load, whether
 * the device may doze or sleep, and when the next collection or automatic sleep is due. Clients
 * sit in three lists, which are walked to send power events, to add up loads and to add up doze
 * and sleep counts. Power_PostponeSleep arms the garbage and sleep timers, whose completions come
 * back by code word through the routine table near the end. Power_ReinitializeClass has to make
 * iPower before Power_ResetClass can do anything.
 */
#include "Hardware/PowerManagement/Power.h"

#include <algorithm>

#include "Hardware/Power/PowerGlobals.h"
#include "Hardware/PowerManagement/CanPreventSleep.h"
#include "Hardware/PowerManagement/PowerDoze.h"
#include "Hardware/PowerManagement/PowerManagementCodeWords.h"
#include "Hardware/PowerManagement/PowerSleep.h"
#include "Hardware/PowerManagement/PowerSupplyOperations.h"
#include "Hardware/PowerManagement/UsesExtraPower.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

namespace f = power_fields;

// GarbageTimerFired's and AdvanceSleepState's places in the routine table at
// the end of this file.
inline constexpr uint32_t kGarbageTimerFiredIndex = 19;
// Both indices count from 0 and are added to kPowerFirst to form the code word a timer runs. An
// entry added or removed ahead of them in kRoutines shifts the two routines, and these constants
// have to move with them.
inline constexpr uint32_t kAdvanceSleepStateIndex = 20;
namespace mixin = power_mixin_operations;

RAMReference List(RAMReference self, uint32_t offset) { return ReadReferenceField(self, offset); }

// For adding only: EachMember and a removal treat a missing list as empty, so neither makes one.
// The new list is stored in the field before it is returned, so the next call finds it.
RAMReference ListMadeIfNeeded(RAMReference self, uint32_t offset) {
  RAMReference list = List(self, offset);
  if (!Object_HasObject(list.Value())) {
    list = ObjectList_NewNonOwningList();
    WriteReferenceField(self, offset, list);
  }
  return list;
}

// Each member that still exists, in order; a gone one is taken out (a list
// that does not shrink when told to is walked past it, so the walk ends).
// The visit answers false to stop the walk.
template <class Visit>
void EachMember(RAMReference self, uint32_t offset, Visit visit) {
  const RAMReference list = List(self, offset);
  if (!Object_HasObject(list.Value())) return;
  // Places in a list count from 1. The count is read again on each pass, because a removal here or
  // the visit itself may change the list.
  for (uint32_t i = 1; i <= list_calls::Count(list);) {
    const RAMReference member = list_calls::At(list, i);
    if (!Object_HasObject(member.Value())) {
      const uint32_t before = list_calls::Count(list);
      list_calls::RemoveAt(list, i);
      // After a removal the next member has moved into place i, so i normally stays. With A, a
      // gone member and C, the walk visits A at 1, removes place 2 and then finds C at 2.
      if (list_calls::Count(list) >= before) ++i;
      continue;
    }
    if (!visit(member)) return;
    ++i;
  }
}

void Register(RAMReference self, uint32_t offset, RAMReference object, bool add) {
  if (add) {
    const RAMReference list = ListMadeIfNeeded(self, offset);
    // Search answers 0 for an object that is not in the list. A repeated registration therefore
    // adds nothing, and a single removal undoes it however often the object was added.
    if (list_calls::Search(list, object) == 0) list_calls::AddLast(list, object);
    return;
  }
  const RAMReference list = List(self, offset);
  if (!Object_HasObject(list.Value())) return;
  if (const uint32_t at = list_calls::Search(list, object); at != 0) list_calls::RemoveAt(list, at);
}

void MoveToFront(RAMReference self, uint32_t offset, RAMReference object) {
  const RAMReference list = List(self, offset);
  const uint32_t at = list_calls::Search(list, object);
  // Place 0 means absent and 1 means already first, and both leave the list as it is. Moving an
  // object thus never registers it.
  if (at <= 1) return;
  list_calls::RemoveAt(list, at);
  ObjectMethod(list.Value(), kAddFirstOperation, Arguments(object.Value()));
}

// Counts are signed, so a negative one offsets a positive one. The total is held in 64 bits and
// clamped: two members at 0x7FFFFFFF give 0x7FFFFFFF, where a 32-bit sum would wrap to -2 and read
// as nothing holding sleep off.
int32_t Sum(RAMReference self, uint32_t offset, OperationNumber count) {
  int64_t total = 0;
  EachMember(self, offset, [&](RAMReference member) {
    total += int32_t(uint32_t(ObjectMethod(member.Value(), count)));
    return true;
  });
  return int32_t(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}


}  // namespace

void Power_RegisterForPowerEvents(RAMReference self, RAMReference object, bool add) {
  Register(self, f::kPowerEventsList, object, add);
}

void Power_RegisterForExtraPower(RAMReference self, RAMReference object, bool add) {
  Register(self, f::kExtraPowerList, object, add);
  // Runs after a repeated add or a removal that found nothing as well, so either call still brings
  // the stored load in line with what the members report now.
  Power_UpdatePowerLoad(self);
}

void Power_RegisterForSleepPrevention(RAMReference self, RAMReference object, bool add) {
  Register(self, f::kSleepPreventionList, object, add);
  Power_UpdateDozeCount(self);
  Power_UpdateSleepCount(self);
}

void Power_MoveToFrontOfPowerEvents(RAMReference self, RAMReference object) {
  MoveToFront(self, f::kPowerEventsList, object);
}
void Power_MoveToFrontOfSleepPrevention(RAMReference self, RAMReference object) {
  MoveToFront(self, f::kSleepPreventionList, object);
}

// Adds the loads from scratch, so it does not depend on earlier differences having been right. The
// result is stored by sending an operation to the object instead of writing the field here, the
// same route Power_PowerLoadChanged takes.
uint32_t Power_UpdatePowerLoad(RAMReference self) {
  uint32_t load = 0;
  EachMember(self, f::kExtraPowerList, [&](RAMReference member) {
    load += uint32_t(ObjectMethod(member.Value(), mixin::kMicroampLoad));
    return true;
  });
  ObjectMethod(self.Value(), power_class_operations::kSetCurrentPowerLoad, Arguments(load));
  return load;
}

void Power_PowerLoadChanged(RAMReference self, RAMReference object, uint32_t microamps) {
  const uint32_t held = uint32_t(ObjectMethod(object.Value(), mixin::kMicroampLoad));
  // The object must still report its old load at this point. With a current load of 5000, an old
  // load of 1000 and a new one of 3000 the result is 7000. For a drop to 0 it is 4000, the
  // unsigned arithmetic wrapping back to the right value. An object that already reports the new
  // load would change nothing.
  const uint32_t load = ReadWordField(self, f::kCurrentPowerLoad) + microamps - held;
  ObjectMethod(self.Value(), power_class_operations::kSetCurrentPowerLoad, Arguments(load));
}

void Power_UpdateDozeCount(RAMReference self) {
  WriteWordField(self, f::kTotalDozeCount, uint32_t(Sum(self, f::kSleepPreventionList, mixin::kDozeCount)));
}
void Power_UpdateSleepCount(RAMReference self) {
  WriteWordField(self, f::kTotalSleepCount, uint32_t(Sum(self, f::kSleepPreventionList, mixin::kSleepCount)));
}

// Trusts the stored total, where Power_CanSleep sums its own again first. A member whose doze
// count changes has no effect on this answer until Power_UpdateDozeCount has run.
bool Power_CanDoze(RAMReference self) { return int32_t(ReadWordField(self, f::kTotalDozeCount)) <= 0; }

bool Power_CanSleep(RAMReference self, bool ask) {
  Power_UpdateSleepCount(self);
  if (int32_t(ReadWordField(self, f::kTotalSleepCount)) <= 0) return true;
  // Disabled actor switching overrides the members' counts, and it is tested before any member is
  // asked.
  if (Object_HasObject(iScheduler.Value()) && Scheduler_SwitchingDisabled(iScheduler)) return true;
  if (!ask) return false;
  bool refused = false;
  EachMember(self, f::kSleepPreventionList, [&](RAMReference member) {
    // Members with a count of 0 or less are not asked, as they do not hold sleep off. Only the low
    // byte of the answer counts as the boolean, and the first refusal ends the walk, so later
    // members may not hear the question.
    if (int32_t(uint32_t(ObjectMethod(member.Value(), mixin::kSleepCount))) > 0 &&
        (ObjectMethod(member.Value(), mixin::kCanSleep, Arguments(1u)) & 0xFF) == 0)
      refused = true;
    return !refused;
  });
  return !refused;
}

void Power_SetWakeUpTime(RAMReference self, uint32_t time, uint32_t wakeUpClass) {
  const uint32_t stored = ReadWordField(self, f::kWakeUpTime);
  // Both times as distances from Now, so that a request across the wrap of
  // the 32-bit millisecond clock compares as the later or sooner it is.
  const uint32_t now = Now();
  // Signed distances put the nearer time first. With now at 0xFFFFFF00, a stored 0xFFFFFF80 is 128
  // ms away and a requested 0x00000100 is 512 ms away, so the stored one stays, although a plain
  // compare would call the new one smaller. An equal time also keeps the first request and its
  // class.
  if (time != 0 && stored != 0 && int32_t(stored - now) <= int32_t(time - now)) return;
  WriteWordField(self, f::kWakeUpTime, time);
  WriteWordField(self, f::kWakeUpClass, wakeUpClass);
}

int32_t Power_CountdownToSleep(RAMReference self) {
  if (!PowerFlag(self, power_flags::kSleepEnabled)) return 0;
  // The same test as in Power_ResetSleepAlarm, which decides whether the timer is armed. The two
  // have to agree, or a countdown would be shown for a sleep that is not coming.
  if (SendIfThere(iPowerSupply, power_supply_operations::kACAdapterAttached) != 0 &&
      !PowerFlag(self, power_flags::kAutoSleepWhenDocked))
    return 0;
  // Subtracting before the signed compare keeps this right when the millisecond clock wraps
  // between now and the sleep time.
  const int32_t remaining = int32_t(ReadWordField(self, f::kSleepTime) - Now());
  if (remaining <= 0) return 0;
  // Part seconds are dropped first, then seconds become 16.16 minutes: 90500 ms is 90 s, and 90 *
  // 65536 / 60 is 98304, or 1.5 minutes. The product needs 64 bits, since from 32768 seconds on it
  // no longer fits in a signed 32-bit word.
  return int32_t(int64_t(remaining / 1000) * 65536 / 60);
}

OperationNumber PowerEventOperation(PowerEvent event) {
  namespace e = power_event_operations;
  switch (event) {
    case PowerEvent::kUnitPowerDown: return e::kPoweringDown;
    case PowerEvent::kUnitPowerUp: return e::kPoweringUp;
    case PowerEvent::kUnitPowerLow: return e::kMainBatteryIsLow;
    case PowerEvent::kUnitPowerGood: return e::kMainBatteryIsGood;
    case PowerEvent::kACAdapterRemoved: return e::kACAdapterRemoved;
    case PowerEvent::kACAdapterInserted: return e::kACAdapterInserted;
    case PowerEvent::kBatteryCoverRemoved: return e::kBatteryCoverRemoved;
    case PowerEvent::kBatteryCoverInstalled: return e::kBatteryCoverInstalled;
    case PowerEvent::kBatteryLevelChanged: return e::kBatteryLevelChanged;
    // Reached by a value outside the enumeration. The nil operation makes
    // SendPowerEventNotifications return without touching the list.
    default: return OperationNumber{};
  }
}

void SendPowerEventNotifications(RAMReference power, PowerEvent event) {
  const OperationNumber operation = PowerEventOperation(event);
  if (operation == OperationNumber{}) return;
  EachMember(power, f::kPowerEventsList, [&](RAMReference member) {
    ObjectMethod(member.Value(), operation);
    return true;
  });
}

bool Power_LowPowerMode(RAMReference self) { return PowerFlag(self, power_flags::kLowPowerMode); }

void Power_PowerLow(RAMReference self) {
  if (PowerFlag(self, power_flags::kLowPowerMode)) return;
  // Both bits are set before the event goes out, so a client that asks for the mode while handling
  // it already gets true. The check above keeps a second call from sending the event again.
  SetPowerFlag(self, power_flags::kLowPowerMode | power_flags::kPowerLow, true);
  SendPowerEventNotifications(self, PowerEvent::kUnitPowerLow);
}

void Power_PowerGood(RAMReference self) {
  if (!PowerFlag(self, power_flags::kLowPowerMode)) return;
  SetPowerFlag(self, power_flags::kPowerLow, false);
  SendPowerEventNotifications(self, PowerEvent::kUnitPowerGood);
  SetPowerFlag(self, power_flags::kLowPowerMode, false);
}

void Power_PowerDown(RAMReference self) {
  SendPowerEventNotifications(self, PowerEvent::kUnitPowerDown);
  // The copy has to be taken before the next line clears the bit, or the earlier setting would be
  // lost. It is taken after the notifications, so a change a client makes to the setting while
  // handling the event is kept too.
  SetPowerFlag(self, power_flags::kSleepEnabledBeforePowerDown, PowerFlag(self, power_flags::kSleepEnabled));
  SetPowerFlag(self, power_flags::kSleepEnabled, false);
}

// The argument is a mask. With several bits in it the answer is true when at least one of them is
// set, while SetPowerFlag sets or clears them all together and leaves the rest of the word alone.
bool PowerFlag(RAMReference self, uint32_t bit) { return (ReadWordField(self, f::kPowerFlags) & bit) != 0; }
void SetPowerFlag(RAMReference self, uint32_t bit, bool set) {
  const uint32_t flags = ReadWordField(self, f::kPowerFlags);
  WriteWordField(self, f::kPowerFlags, set ? flags | bit : flags & ~bit);
}

// Adds the time since kGarbageClock and then moves that clock to now, so no stretch is counted
// twice. The unsigned difference holds across one wrap of the clock. Both fields have to change
// together, as the running time is only right up to the moment the clock field names.
uint32_t Power_UpdateGarbageTimeRunning(RAMReference self) {
  const uint32_t now = Now();
  const uint32_t running =
      ReadWordField(self, f::kRunningTimeSinceGarbageCollection) + (now - ReadWordField(self, f::kGarbageClock));
  WriteWordField(self, f::kRunningTimeSinceGarbageCollection, running);
  WriteWordField(self, f::kGarbageClock, now);
  return running;
}

void Power_ResetTimedGarbageCollection(RAMReference self) {
  WriteWordField(self, f::kRunningTimeSinceGarbageCollection, 0);
  WriteWordField(self, f::kGarbageClock, Now());
}

uint32_t GarbageTimerDelay(bool booting) { return booting ? 300000 : 60000; }

void Power_ResetGarbageTimer(RAMReference self) {
  const RAMReference timer = ReadReferenceField(self, f::kGarbageTimer);
  if (!Object_HasObject(timer.Value())) return;
  const bool booting = (SendIfThere(iSystem, kBootingOperation) & 0xFF) != 0;
  // The timer is handed a code word instead of a function pointer: kPowerFirst plus the routine's
  // place in kRoutines. GarbageTimerFired is found that way when the timer completes.
  Timer_RunSoonIn(timer, GarbageTimerDelay(booting), true,
                  TransitionVector{power_management_code_words::kPowerFirst + kGarbageTimerFiredIndex, 0}, 0);
}

bool Power_GarbageCollectionDue(RAMReference self) {
  // Asking also brings the stored running time up to date. The compare is strict, so with an
  // interval of 3600000 a running time of exactly 3600000 is not yet due and 3600001 is.
  return Power_UpdateGarbageTimeRunning(self) > ReadWordField(self, f::kGarbageCollectInterval);
}

void Power_ResetSleepAlarm(RAMReference self) {
  const RAMReference timer = ReadReferenceField(self, f::kSleepTimer);
  const bool hasTimer = Object_HasObject(timer.Value());
  if (!PowerFlag(self, power_flags::kSleepEnabled) ||
      (SendIfThere(iPowerSupply, power_supply_operations::kACAdapterAttached) != 0 &&
       !PowerFlag(self, power_flags::kAutoSleepWhenDocked))) {
    // An alarm armed earlier would otherwise still fire after sleep was disabled or the adapter
    // attached.
    if (hasTimer) Timer_StopTimer(timer);
    return;
  }
  const uint32_t sleepTime = Now() + SleepAlarmDelay(int32_t(ReadWordField(self, f::kMinutesTillSleep)));
  // Written even when there is no timer, because Power_CountdownToSleep works from this field. The
  // timer is then armed for the same absolute time, so the countdown and the alarm cannot drift
  // apart.
  WriteWordField(self, f::kSleepTime, sleepTime);
  if (hasTimer)
    Timer_RunAt(timer, sleepTime, TransitionVector{power_management_code_words::kPowerFirst + kAdvanceSleepStateIndex, 0},
                0);
}

// Runs from the sleep timer without a receiver, hence the use of the global. The shutdown reason
// is recorded first, so that it is already in place when the attempt to sleep starts.
void Power_AdvanceSleepState() {
  SetShutdownReason(kSleepShutdown);
  if (Object_HasObject(iPower.Value())) Power_TryToSleep(iPower, false);
}

void Power_PostponeSleep(RAMReference self) {
  // Until the flag is set, activity leaves the time and both timers untouched.
  if (postReset == 0) return;
  WriteWordField(self, f::kLastActivityTime, Now());
  Power_ResetGarbageTimer(self);
  Power_ResetSleepAlarm(self);
}

int32_t Power_CurrentPowerLoadFixed(RAMReference self) {
  // Sums and shifts in 64 bits, since the shift by 16 would overflow 32 bits from 65536
  // microamperes up. A load of 1500 microamperes gives 98304, which is 1.5 mA in 16.16.
  const uint64_t microamps =
      uint64_t(ReadWordField(self, f::kLoadWhenRunning)) + ReadWordField(self, f::kCurrentPowerLoad);
  return int32_t(uint32_t((microamps << 16) / 1000));
}

int32_t Power_TimeRemainingAtPowerLoad() {
  return SendIfThere(iPowerSupply, power_supply_operations::kACAdapterAttached) != 0 ? 0x7FFFFFFF : 0;
}

void Power_PowerUp(RAMReference self) { SendPowerEventNotifications(self, PowerEvent::kUnitPowerUp); }

void Power_ReinitializeClass() {
  if (!Object_HasObject(iPower.Value())) {
    iPower = Object_NewTransient(kPowerClass, kNoInitParameters);
    // Set only on a newly made object, so an interval already held by an existing power manager
    // survives this call.
    WriteWordField(iPower, f::kGarbageCollectInterval, kDefaultGarbageCollectInterval);
  }
  // The timers are transient: those an earlier boot made are gone.
  for (const uint32_t timer : {f::kGarbageTimer, f::kSleepTimer, f::kMainBatteryTimer, f::kBackupBatteryTimer})
    if (!Object_HasObject(ReadReferenceField(iPower, timer).Value()))
      WriteReferenceField(iPower, timer, Object_NewTransient(kTimerClass, 0));
  // From here on the fields are cleared whether the object is new or was found. Registered clients
  // stay in their lists: the totals go to 0 and are summed again by a registration or an update.
  Power_SetBatteryMonitorEnable(iPower, false);
  WriteWordField(iPower, f::kTotalDozeCount, 0);
  WriteWordField(iPower, f::kTotalSleepCount, 0);
  WriteWordField(iPower, f::kWakeUpTime, 0);
  SetPowerFlag(iPower, power_flags::kWakeUpPending, false);
  WriteWordField(iPower, f::kGarbageClock, Now());
}

void Power_ResetClass() {
  if (!Object_HasObject(iPower.Value())) return;
  // Assigned, not added to what was there, so marks left from before the reset are dropped.
  powerEventFlags = kBackupBatteryTimerFired;
  SetPowerFlag(iPower, power_flags::kPowerLow | power_flags::kLowPowerMode, false);
  Power_SetBatteryMonitorEnable(iPower, false);
  Power_ResetMainBatteryTimer();
  Power_ResetBackupBatteryTimer();
  // The subtraction may wrap when the clock is still below 60000, but an unsigned difference from
  // Now still comes out as a minute.
  WriteWordField(iPower, f::kLastActivityTime, Now() - 60000);
  WriteWordField(iPower, f::kGarbageClock, Now());
  // Armed here without Power_PostponeSleep, which returns early while postReset is 0. The sleep
  // alarm is not armed by this reset.
  Power_ResetGarbageTimer(iPower);
}

uint32_t SleepAlarmDelay(int32_t minutesTillSleep) {
  if (minutesTillSleep <= 0) return 0;
  // Multiplying before the shift keeps the fraction of a minute: 0x18000 (1.5 minutes) times 60,
  // shifted down by 16, is 90 seconds, or 90000 ms. Less than a second is lost: 0x100 is about
  // 0.23 seconds and gives 0. A setting of 0 or below gives 0 as well, an alarm due at once.
  const uint64_t milliseconds = ((uint64_t(uint32_t(minutesTillSleep)) * 60) >> 16) * 1000;
  return uint32_t(std::min<uint64_t>(milliseconds, kLongestSleepTimerDelay));
}

AlarmWords AlarmWordsAfter(uint32_t rtcHigh, uint32_t rtcLow, uint64_t ticks) {
  const uint32_t low = rtcLow + uint32_t(ticks);
  // An unsigned sum smaller than one of its terms has wrapped. From low word 0xFFFFFFF0, 0x20
  // ticks give 0x10 and a carry of 1. With a high byte of 0xFF that carry wraps the high part to
  // 0, as the counter's upper part is kept to 8 bits.
  const uint32_t carry = low < rtcLow ? 1 : 0;
  return {((rtcHigh & 0xFF) + uint32_t(ticks >> 32) + carry) & 0xFF, low};
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::NamedRoutine;

// Boolean arguments count by their low byte alone, so 0x100 reads as false.
bool Flag8(ArgumentWord word) { return (word & 0xFF) != 0; }

// The order is part of the interface, as an entry's index added to kPowerFirst is its code word.
// The wrappers unpack the receiver and argument words and return 0 where the routine has no
// result.
const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Power_CanSleep(Ref(s), Flag8(a.words[0])) ? 1 : 0; },
     "Power_CanSleep"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Power_CanDoze(Ref(s)) ? 1 : 0; }, "Power_CanDoze"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(Power_CountdownToSleep(Ref(s))); },
     "Power_CountdownToSleep"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Power_PowerLoadChanged(Ref(s), Ref(a.words[0]), uint32_t(a.words[1]));
       return 0;
     },
     "Power_PowerLoadChanged"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Power_SetWakeUpTime(Ref(s), uint32_t(a.words[0]), uint32_t(a.words[1]));
       return 0;
     },
     "Power_SetWakeUpTime"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Power_UpdatePowerLoad(Ref(s)); },
     "Power_UpdatePowerLoad"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadWordField(Ref(s), f::kCurrentPowerLoad); },
     "Power_CurrentPowerLoad"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteWordField(Ref(s), f::kCurrentPowerLoad, uint32_t(a.words[0]));
       return 0;
     },
     "Power_SetCurrentPowerLoad"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Power_UpdateDozeCount(Ref(s));
       return 0;
     },
     "Power_UpdateDozeCount"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Power_UpdateSleepCount(Ref(s));
       return 0;
     },
     "Power_UpdateSleepCount"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Power_RegisterForPowerEvents(Ref(s), Ref(a.words[0]), Flag8(a.words[1]));
       return 0;
     },
     "Power_RegisterForPowerEvents"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Power_RegisterForExtraPower(Ref(s), Ref(a.words[0]), Flag8(a.words[1]));
       return 0;
     },
     "Power_RegisterForExtraPower"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Power_RegisterForSleepPrevention(Ref(s), Ref(a.words[0]), Flag8(a.words[1]));
       return 0;
     },
     "Power_RegisterForSleepPrevention"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Power_MoveToFrontOfPowerEvents(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "Power_MoveToFrontOfPowerEvents"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Power_MoveToFrontOfSleepPrevention(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "Power_MoveToFrontOfSleepPrevention"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Power_PowerLow(Ref(s));
       return 0;
     },
     "Power_PowerLow"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Power_PowerGood(Ref(s));
       return 0;
     },
     "Power_PowerGood"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Power_PowerDown(Ref(s));
       return 0;
     },
     "Power_PowerDown"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Power_LowPowerMode(Ref(s)) ? 1 : 0; },
     "Power_LowPowerMode"},
    // The garbage timer's run-soon work: a due collection is an attempt
    // that does not sleep after it (PowerSleep.cpp).
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       Power_GarbageTimerFired();
       return 0;
     },
     "GarbageTimerFired"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       Power_AdvanceSleepState();
       return 0;
     },
     "AdvanceSleepState"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Power_PostponeSleep(Ref(s));
       return 0;
     },
     "Power_PostponeSleep"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PowerFlag(Ref(s), power_flags::kSleepEnabled) ? 1 : 0; },
     "Power_SleepEnabled"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Changes the flag alone. An alarm that is already armed stays so until
       // Power_ResetSleepAlarm next runs and reads the flag.
       SetPowerFlag(Ref(s), power_flags::kSleepEnabled, Flag8(a.words[0]));
       return 0;
     },
     "Power_SetSleepEnabled"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Power_DozeWhenIdle(Ref(s)) ? 1 : 0; },
     "Power_TryToDoze"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Power_PowerUp(Ref(s));
       return 0;
     },
     "Power_PowerUp"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       Power_ReinitializeClass();
       return 0;
     },
     "Power_ReinitializeClass"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       Power_ResetClass();
       return 0;
     },
     "Power_ResetClass"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "Power_FirstTime"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }, "Power_Enabled"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return PowerFlag(Ref(s), power_flags::kAutoSleepWhenDocked) ? 1 : 0;
     },
     "Power_AutoSleepWhenDocked"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SetPowerFlag(Ref(s), power_flags::kAutoSleepWhenDocked, Flag8(a.words[0]));
       return 0;
     },
     "Power_SetAutoSleepWhenDocked"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(Power_CurrentPowerLoadFixed(Ref(s))); },
     "Power_CurrentPowerLoadFixed"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteWordField(Ref(s), f::kFixedCurrentPowerLoad, uint32_t(a.words[0]));
       return 0;
     },
     "Power_SetCurrentPowerLoadFixed"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return uint32_t(Power_TimeRemainingAtPowerLoad()); },
     "Power_TimeRemainingAtPowerLoad"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Sets or clears the mode bit without sending an event and without touching kPowerLow,
       // unlike Power_PowerLow and Power_PowerGood. Those two test this bit, so after it is set
       // here Power_PowerLow does nothing.
       SetPowerFlag(Ref(s), power_flags::kLowPowerMode, Flag8(a.words[0]));
       return 0;
     },
     "Power_SetLowPowerMode"},
};
// Proves only that the table reaches index 20. That the two timer routines stand at 19 and 20 has
// to be checked by hand when entries move.
static_assert(std::size(kRoutines) > kAdvanceSleepStateIndex);
// A longer table would run past the code words set aside for this class.
static_assert(std::size(kRoutines) <= 50);  // the class's code words

}  // namespace

void InstallPowerRoutines() {
  hardware_server_code_words::InstallNamedRoutines(kRoutines, power_management_code_words::kPowerFirst);
}
