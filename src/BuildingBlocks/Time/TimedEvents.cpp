/*
 * Keeps events in a list sorted by moment and runs each one when its moment comes, using a single
 * timer armed for the first event. Posting or cancelling at the head of the list arms the timer
 * again. When it fires, the trigger routine calls TimedEventList_TriggerDueEvents, which takes due
 * events off the list, sends each its timed action and arms the timer for the rest. A plain event
 * destroys itself after its action, while a periodic one works out its next moment and posts
 * itself again. The shared state is iTimedEvents and the timer of the current boot, both set up by
 * TimedEventList_ReinitializeClass.
 */
#include "BuildingBlocks/Time/TimedEvents.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/Time.h"
#include "BuildingBlocks/Time/TimeCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ListVariants.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iTimedEvents;

namespace {

using time_code_words::TimedEventCode;

// A periodic event has the two fields of a timed event first and its own two after them, so the
// timed event accessors work on both.
constexpr uint32_t kEventTimeOffset = 0;
constexpr uint32_t kDataOffset = 4;
constexpr uint32_t kEndTimeOffset = 8;
constexpr uint32_t kIntervalOffset = 12;
constexpr uint32_t kNextEventTimerOffset = 0;
// The offsets the class definitions lay the fields out at.
static_assert(_TimedEvent_eventTime_fixedOffset_ == kEventTimeOffset);
static_assert(_TimedEvent_data_fixedOffset_ == kDataOffset);
static_assert(_PeriodicEvent_endTime_fixedOffset_ == kEndTimeOffset);
static_assert(_PeriodicEvent_interval_fixedOffset_ == kIntervalOffset);
// Checks that the fields end exactly where the size in words, times 4 bytes, says the object ends.
static_assert(_PeriodicEvent_fixedOffset_ + _PeriodicEvent_leafSize_ == 4 * kPeriodicEventFixedWords);
static_assert(_TimedEventList_nextEventTimer_fixedOffset_ == kNextEventTimerOffset);
static_assert(_TimedEventList_fixedOffset_ + _TimedEventList_leafSize_ == 4 * kTimedEventListFixedWords);

// The timer made for the list in this boot: a restart forgets it, so that
// a reference the list kept from an earlier boot is never taken for it.
TAVEL_SYSTEM_GLOBAL constinit RAMReference gTimerOfThisBoot;

// The trigger's code word: the last of the module's range.
constexpr CodeWord kTriggerCode = TimedEventCode(29);

// Makes no nil test of its own and keeps the low 32 bits of the answer, which hold a number or a
// reference.
uint32_t Send(RAMReference receiver, OperationNumber operation, ArgumentWords arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}
uint32_t CountOf(RAMReference list) { return Send(list, kCountOperation); }
// Positions start at 1, and the sort order makes this the earliest event. Callers test the count
// first, so the list is never empty here.
RAMReference FirstOf(RAMReference list) { return RAMReference(Send(list, kAtOperation, Arguments(1))); }
// A reference can outlast its object, so being non-nil is not enough: the object table is asked as
// well.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
void Destroy(RAMReference object) {
  if (!object.IsNil()) Intrinsic(kDestroyIntrinsic, object.Value());
}

// Arms the timer for the list's first event (QueueNextTimedEvent); an
// empty list leaves the timer as it is.
void QueueNextTimedEvent(RAMReference self) {
  if (CountOf(self) == 0) return;
  RAMReference timer = TimedEventList_NextEventTimer(self);
  if (!Exists(timer)) return;
  // The timer carries the trigger and no event. What fires is decided from the list at that time,
  // so an event cancelled in between is not run.
  Timer_RunSoonIn(timer, MillisecondsUntilEvent(FirstOf(self)), true, TimedEventTrigger(), 0);
}

}  // namespace

RAMReference TimedEvent_EventTime(RAMReference self) { return ReadReferenceField(self, kEventTimeOffset); }
// Replaces only the reference. The time held before is not destroyed, which is left to the caller,
// as PeriodicEvent_TimedAction does.
void TimedEvent_SetEventTime(RAMReference self, RAMReference time) {
  WriteWordField(self, kEventTimeOffset, time.Value());
}
RAMReference TimedEvent_Data(RAMReference self) { return ReadReferenceField(self, kDataOffset); }
void TimedEvent_SetData(RAMReference self, RAMReference data) { WriteWordField(self, kDataOffset, data.Value()); }

// A plain event has one time, so the index is ignored; the periodic version uses it to choose
// between start and end.
uint32_t TimedEvent_IndexedTime(RAMReference self, uint32_t) {
  RAMReference time = TimedEvent_EventTime(self);
  return time.IsNil() ? kNoTime : Time_Milliseconds(time);
}

// Changes the time object in place and keeps its day. The list is not told, so neither its order
// nor the timer changes through this call.
void TimedEvent_SetIndexedTime(RAMReference self, uint32_t milliseconds, uint32_t) {
  RAMReference time = TimedEvent_EventTime(self);
  if (!time.IsNil()) Time_SetMilliseconds(time, milliseconds);
}

// The event is spent after one action, and destroying it also destroys its time through
// TimedEvent_Finalize. If the action fails, the last line is not reached and
// TimedEventList_TriggerDueEvents destroys the event instead.
void TimedEvent_TimedAction(RAMReference self) {
  RAMReference data = TimedEvent_Data(self);
  if (kSimulatorBuild && !data.IsNil()) TAVEL_CHECK(Object_Implements(data, kHasTimedActionClass));
  Send(data, kTimedActionOperation);
  Destroy(self);
}

RAMReference PeriodicEvent_EndTime(RAMReference self) { return ReadReferenceField(self, kEndTimeOffset); }
void PeriodicEvent_SetEndTime(RAMReference self, RAMReference time) { WriteWordField(self, kEndTimeOffset, time.Value()); }
uint32_t PeriodicEvent_Interval(RAMReference self) { return ReadWordField(self, kIntervalOffset); }
void PeriodicEvent_SetInterval(RAMReference self, uint32_t interval) {
  // PeriodicEvent_NextEventTime takes off a day's milliseconds at most once, which is enough only
  // while an interval is no longer than a day.
  if (kSimulatorBuild) TAVEL_CHECK(interval <= kMillisecondsPerDay);
  WriteWordField(self, kIntervalOffset, interval);
}

namespace {

uint32_t PeriodicEvent_IndexedTime(RAMReference self, uint32_t index) {
  if (kSimulatorBuild) TAVEL_CHECK(index == kStartTime || index == kEndTime);
  // Any index other than the start is read as the end time, while the setter below writes the end
  // only for kEndTime itself.
  if (index == kStartTime) return TimedEvent_IndexedTime(self, index);
  RAMReference end = PeriodicEvent_EndTime(self);
  return end.IsNil() ? kNoTime : Time_Milliseconds(end);
}

void PeriodicEvent_SetIndexedTime(RAMReference self, uint32_t milliseconds, uint32_t index) {
  if (kSimulatorBuild) TAVEL_CHECK(index == kStartTime || index == kEndTime);
  if (index == kStartTime) {
    TimedEvent_SetIndexedTime(self, milliseconds, index);
  } else if (index == kEndTime) {
    RAMReference end = PeriodicEvent_EndTime(self);
    if (!end.IsNil()) Time_SetMilliseconds(end, milliseconds);
  }
}

// The event is already off the list when its action runs, so posting it again at the end does not
// enter it twice. If the action fails, nothing after it happens and the event is not posted again.
void PeriodicEvent_TimedAction(RAMReference self) {
  Send(TimedEvent_Data(self), kTimedActionOperation);
  RAMReference old = TimedEvent_EventTime(self);
  RAMReference next = PeriodicEvent_NextEventTime(self, old, self);
  // The old time goes only now because the calculation above still reads it, both as the current
  // moment and as the event's start.
  Destroy(old);
  TimedEvent_SetEventTime(self, next);
  if (!iTimedEvents.IsNil()) TimedEventList_PostTimedEvent(iTimedEvents, self);
}

void TimedEvent_Init(RAMReference self, ArgumentWord parameters) {
  InheritedObjectMethod(kTimedEventClass, self.Value(), kInitOperation, Arguments(parameters));
  // Each event gets a time object of its own, near itself, so the indexed setter has something to
  // write to before a caller supplies a moment.
  TimedEvent_SetEventTime(self, NewTimeNear(self, 0, 0));
}

void TimedEvent_Finalize(RAMReference self) {
  // Searched rather than removed outright: an event that fired or was
  // cancelled is no longer in the list.
  if (!iTimedEvents.IsNil()) {
    // Search answers 0 when the event is not in the list, since positions start at 1.
    if (uint32_t position = Send(iTimedEvents, kSearchOperation, Arguments(self.Value())); position != 0)
      Send(iTimedEvents, kRemoveAtOperation, Arguments(position));
  }
  // The moment is the event's own, made with it.
  Destroy(TimedEvent_EventTime(self));
  // Cleared so that the inherited finalizer does not find a reference to a destroyed object.
  TimedEvent_SetEventTime(self, nilObject);
  InheritedObjectMethod(kTimedEventClass, self.Value(), kFinalizeOperation);
}

}  // namespace

RAMReference PeriodicEvent_NextEventTime(RAMReference self, RAMReference current, RAMReference near) {
  // The day comes from the clock and not from the current moment, so an event that fires days late
  // is not repeated for each day missed.
  int32_t date = LocalDate();
  uint32_t next = Time_Milliseconds(current) + PeriodicEvent_Interval(self);
  RAMReference end = PeriodicEvent_EndTime(self), start = TimedEvent_EventTime(self);
  // Only the end's milliseconds count, not its day. A next moment exactly at the end is kept; a
  // later one moves to the start's time on the following day.
  if (!end.IsNil() && !start.IsNil() && next > Time_Milliseconds(end)) {
    next = Time_Milliseconds(start);
    date += 1;
  }
  // With no end set, 23:30 (84,600,000) plus an hour (3,600,000) is 88,200,000, which becomes
  // 1,800,000, or 00:30, on the next day.
  if (next > kMillisecondsPerDay) {
    next -= kMillisecondsPerDay;
    date += 1;
  }
  return NewTimeNear(near, date, next);
}

uint32_t MillisecondsUntilEvent(RAMReference event) {
  if (kSimulatorBuild) TAVEL_CHECK(!event.IsNil());
  RAMReference time = TimedEvent_EventTime(event);
  const DateAndTime now = LocalDateAndTime();
  const int32_t dateDifference = Time_Days(time) - now.date;
  // The unsigned subtraction wraps and the cast restores the sign: an event at 100 with the clock
  // at 300 gives -200.
  const int32_t timeDifference = int32_t(Time_Milliseconds(time) - now.time);
  // A moment already passed is due at once (armed with 0), not some fifty
  // days later as the longest delay would make it.
  if (dateDifference < 0 || (dateDifference == 0 && timeDifference <= 0)) return 0;
  // The delay is an unsigned 32-bit number of milliseconds. 49 days are 4,233,600,000 and fit,
  // while 50 days are 4,320,000,000 and exceed 4,294,967,295.
  if (uint32_t(dateDifference) >= 50) return kLongestTimerDelay;
  // A negative time difference comes out right through wrapping. From 23:00 to 01:00 the next day
  // is 86,400,000 - 79,200,000 = 7,200,000, two hours.
  const uint32_t delay = uint32_t(dateDifference) * kMillisecondsPerDay + uint32_t(timeDifference);
  // On day 49 the hours can still overflow: 4,233,600,000 + 61,367,296 wraps to 0, which is below
  // the time difference and so gives the longest delay. Firing that early does no harm, as the
  // trigger finds nothing due and arms the timer again.
  if (timeDifference > 0 && delay < uint32_t(timeDifference)) return kLongestTimerDelay;
  return delay;
}

// The reference can be left over from an earlier boot, so callers test it with Exists before using
// the timer.
RAMReference TimedEventList_NextEventTimer(RAMReference self) { return ReadReferenceField(self, kNextEventTimerOffset); }

void TimedEventList_PostTimedEvent(RAMReference self, RAMReference event) {
  // A period of 0 would make each occurrence its own successor, due in the
  // same pass for ever.
  if (Exists(event) && Object_Implements(event, kPeriodicEventClass) && PeriodicEvent_Interval(event) == 0)
    Fail(iCannotUseParameters);
  // Only an event that lands in first place changes what the timer has to wait for; behind another
  // event, the delay already armed still holds.
  if (SortedList_AddSorted(self, event) == 1) QueueNextTimedEvent(self);
}

// Takes the event off the list without destroying it, so it can be posted again. An event not in
// the list is ignored.
void TimedEventList_CancelTimedEvent(RAMReference self, RAMReference event) {
  const uint32_t position = Send(self, kSearchOperation, Arguments(event.Value()));
  if (position == 0) return;
  Send(self, kRemoveAtOperation, Arguments(position));
  // An emptied list leaves the timer armed: its firing finds nothing due.
  if (position == 1) QueueNextTimedEvent(self);
}

void TimedEventList_TriggerDueEvents(RAMReference self) {
  RAMReference now = Object_NewTransient(kTimeClass, 0);
  // Read once for the whole pass. Events that fall due while actions run are left for the timer,
  // and a periodic event stops coming round as soon as its next moment is later than this.
  Time_SetToNow(now);
  while (CountOf(self) != 0) {
    RAMReference first = FirstOf(self);
    if (!Exists(first)) {
      // An event destroyed without leaving the list is dropped here, as it has no time to compare
      // and would block the head.
      Send(self, kRemoveAtOperation, Arguments(1));
      continue;
    }
    // An event due exactly now still fires. The list is sorted, so the first later event ends the
    // pass.
    if (Time_Order(TimedEvent_EventTime(first), now) > 0) break;
    // Removed before its action, because the action may destroy the event or post it again, and
    // position 1 could then hold a different one.
    Send(self, kRemoveAtOperation, Arguments(1));
    // One event's failure is its own: it goes, and the pass goes on with
    // the others due and ends with the timer armed for what is left.
    const RAMReference failure = Try([&] { Send(first, kTimedActionOperation); });
    if (!failure.IsNil()) {
      if (kSimulatorBuild)
        DebugWarning("timed event %#lx failed with exception %#lx", long(first.Value()), long(failure.Value()));
      // The event may have destroyed itself before the failure, so its existence is tested first.
      if (Exists(first)) Destroy(first);
    }
  }
  // Arms the timer for whatever is now first, including events that periodic actions posted during
  // the pass.
  QueueNextTimedEvent(self);
  Destroy(now);
}

// Asks for a wake-up at the first event's moment; an event already overdue adds 0 and so asks for
// the present moment. With an empty list no wake-up is set.
void TimedEventList_PoweringDown(RAMReference self) {
  if (CountOf(self) == 0 || iPower.IsNil()) return;
  Send(iPower, kSetWakeUpTimeOperation, Arguments(Now() + MillisecondsUntilEvent(FirstOf(self)), 0));
}

// Passes the trigger on to be run instead of firing events within the power-up call. The list
// argument is unused because the trigger works on iTimedEvents.
void TimedEventList_PoweringUp(RAMReference) { Semaphore_RunSoon(true, TimedEventTrigger(), 0); }

void TimedEventList_ReinitializeClass() {
  if (iTimedEvents.IsNil()) iTimedEvents = Object_NewSystemPersistent(kTimedEventListClass, 0);
  // The events destroy themselves; the list only orders them (the image's
  // list starts as an owning one).
  if (Send(iTimedEvents, kOwnsElementsOperation) != 0) Send(iTimedEvents, kSetOwnsElementsOperation, Arguments(0));
  // The timer is transient: what the list kept from an earlier boot names
  // nothing, or another object of this one.
  const RAMReference kept = TimedEventList_NextEventTimer(iTimedEvents);
  // A second call in the same boot finds its own timer still in place and keeps it. A reference
  // that merely names some existing object does not pass, since it must equal the timer made in
  // this boot.
  if (kept != gTimerOfThisBoot || !Exists(kept)) {
    if (!Exists(gTimerOfThisBoot)) gTimerOfThisBoot = Object_NewTransient(kTimerClass, 0);
    WriteWordField(iTimedEvents, kNextEventTimerOffset, gTimerOfThisBoot.Value());
  }
  // It is told when the device powers up, so that what fell due meanwhile
  // fires and the new timer is armed.
  PowerStandIn::RegisterForPowerEvents(iTimedEvents, true);
}

// Events hold local times, so a new offset alters the wait for the first one but not the order of
// the list. Arming the timer again is enough.
void TimedEventList_ClockOffsetChanged() {
  if (Exists(iTimedEvents)) QueueNextTimedEvent(iTimedEvents);
}

TransitionVector TimedEventTrigger() { return TransitionVector{kTriggerCode, 0}; }

namespace {

using namespace native_routine_table;

// The name the system image binds the method by; none for the accessors
// the image makes itself.
struct Operation {
  OperationNumber number;
  NativeRoutine routine;
  const char* name = nullptr;
};

// Lets a routine whose work returns nothing be written as one expression: the call, a comma, then
// the answer 0.
constexpr ArgumentWord Done() { return 0; }

// A row's position gives its code word, so inserting a row shifts the code words of the rows and
// tables after it.
constexpr Operation kTimedEventOperations[] = {
    {kEventTimeOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TimedEvent_EventTime(Ref(s)).Value(); }},
    {kSetEventTimeOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return TimedEvent_SetEventTime(Ref(s), Ref(a.words[0])), Done(); }},
    {kDataOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TimedEvent_Data(Ref(s)).Value(); }},
    {kSetDataOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return TimedEvent_SetData(Ref(s), Ref(a.words[0])), Done(); }},
    {kIndexedTimeOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return TimedEvent_IndexedTime(Ref(s), W(a.words[0])); },
     "TimedEvent_IndexedTime"},
    {kSetIndexedTimeOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TimedEvent_SetIndexedTime(Ref(s), W(a.words[0]), W(a.words[1])), Done();
     },
     "TimedEvent_SetIndexedTime"},
    {kTimedActionOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TimedEvent_TimedAction(Ref(s)), Done(); },
     "TimedEvent_TimedAction"},
    {kFinalizeOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TimedEvent_Finalize(Ref(s)), Done(); },
     "TimedEvent_Finalize"},
    {kInitOperation, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return TimedEvent_Init(Ref(s), a.words[0]), Done(); },
     "TimedEvent_Init"},
};

// Three of these replace timed event operations of the same number; the next event time is the one
// number not in the table above.
constexpr Operation kPeriodicEventOperations[] = {
    {kIndexedTimeOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return PeriodicEvent_IndexedTime(Ref(s), W(a.words[0])); },
     "PeriodicEvent_IndexedTime"},
    {kSetIndexedTimeOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PeriodicEvent_SetIndexedTime(Ref(s), W(a.words[0]), W(a.words[1])), Done();
     },
     "PeriodicEvent_SetIndexedTime"},
    {kNextEventTimeOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PeriodicEvent_NextEventTime(Ref(s), Ref(a.words[0]), Ref(a.words[1])).Value();
     },
     "PeriodicEvent_NextEventTime"},
    {kTimedActionOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PeriodicEvent_TimedAction(Ref(s)), Done(); },
     "PeriodicEvent_TimedAction"},
};

constexpr Operation kTimedEventListOperations[] = {
    {kCancelTimedEventOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TimedEventList_CancelTimedEvent(Ref(s), Ref(a.words[0])), Done();
     },
     "TimedEventList_CancelTimedEvent"},
    // CompareItems(index1, index2, item1, item2) -> signed 16.
    {kCompareItemsOperation,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // The two indexes come first in the arguments, so the events are words 2 and 3. Their order
       // is that of their moments, which keeps the earliest event at position 1.
       const int32_t order = Time_Order(TimedEvent_EventTime(Ref(a.words[2])), TimedEvent_EventTime(Ref(a.words[3])));
       // Narrowed to 16 bits before widening, so -1 is returned as 0xFFFF.
       return ArgumentWord(uint16_t(int16_t(order)));
     },
     "TimedEventList_CompareItems"},
    {kTriggerDueEventsOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TimedEventList_TriggerDueEvents(Ref(s)), Done(); },
     "TimedEventList_TriggerDueEvents"},
    {kPostTimedEventOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TimedEventList_PostTimedEvent(Ref(s), Ref(a.words[0])), Done();
     },
     "TimedEventList_PostTimedEvent"},
    {kPoweringUpOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TimedEventList_PoweringUp(Ref(s)), Done(); },
     "TimedEventList_PoweringUp"},
    {kPoweringDownOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TimedEventList_PoweringDown(Ref(s)), Done(); },
     "TimedEventList_PoweringDown"},
};

constexpr Operation kTimedEventListClassOperations[] = {
    {OperationNumber(kReinitializeClassOperation.Value()),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return TimedEventList_ReinitializeClass(), Done(); },
     "TimedEventList_ReinitializeClass"},
};

// Each table's routines take consecutive code words from its base.
constexpr uint32_t kTimedEventBase = 0;
// With 9, 4 and 6 rows in the tables, the bases are 0, 9, 13 and 19, and the single class routine
// takes slot 19.
constexpr uint32_t kPeriodicEventBase = kTimedEventBase + std::size(kTimedEventOperations);
constexpr uint32_t kTimedEventListBase = kPeriodicEventBase + std::size(kPeriodicEventOperations);
constexpr uint32_t kClassBase = kTimedEventListBase + std::size(kTimedEventListOperations);
static_assert(kClassBase + std::size(kTimedEventListClassOperations) < 29, "the trigger takes TimedEventCode(29)");

// Method entries sorted by number, as class objects list them.
template <size_t N>
constexpr std::array<SystemMethod, N> Entries(const Operation (&operations)[N], uint32_t base) {
  std::array<SystemMethod, N> made{};
  // The code word is taken from the row's original position and moves with the entry when the
  // array is sorted, so it still matches what Register enters.
  for (uint32_t i = 0; i < N; ++i) made[i] = {operations[i].number.Value(), kNativeMethodKind, TimedEventCode(base + i)};
  std::sort(made.begin(), made.end(), [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
  return made;
}

const ImageIndexical kTimedEventIndexicals[] = {{"iTimedEvents", &iTimedEvents}};

void Register(std::span<const Operation> operations, uint32_t base) {
  for (uint32_t i = 0; i < operations.size(); ++i) {
    NativeCodeTable::RegisterSystemRoutine(TimedEventCode(base + i), operations[i].routine);
    // Rows without a name are entered by code word only.
    if (operations[i].name != nullptr) NativeCodeTable::RegisterRoutineName(operations[i].name, TimedEventCode(base + i));
  }
}

}  // namespace

std::span<const SystemMethod> TimedEventOperations() {
  // Computed at compile time and static, so the returned span stays valid; the functions below do
  // the same.
  static constexpr auto entries = Entries(kTimedEventOperations, kTimedEventBase);
  return entries;
}
std::span<const SystemMethod> PeriodicEventOperations() {
  static constexpr auto entries = Entries(kPeriodicEventOperations, kPeriodicEventBase);
  return entries;
}
std::span<const SystemMethod> TimedEventListOperations() {
  static constexpr auto entries = Entries(kTimedEventListOperations, kTimedEventListBase);
  return entries;
}
std::span<const SystemMethod> TimedEventListClassOperations() {
  static constexpr auto entries = Entries(kTimedEventListClassOperations, kClassBase);
  return entries;
}

void InstallTimedEventRoutines() {
  // The list is the image's wherever these routines are entered: a boot
  // without it would make a new one at every boot.
  RegisterImageIndexicals(kTimedEventIndexicals);
  Register(kTimedEventOperations, kTimedEventBase);
  Register(kPeriodicEventOperations, kPeriodicEventBase);
  Register(kTimedEventListOperations, kTimedEventListBase);
  Register(kTimedEventListClassOperations, kClassBase);
  // Entered under the code word that TimedEventTrigger hands out, outside the tables. It tests for
  // nil because it can be run when no list is bound.
  NativeCodeTable::RegisterSystemRoutine(kTriggerCode, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
    if (!iTimedEvents.IsNil()) TimedEventList_TriggerDueEvents(iTimedEvents);
    return 0;
  });
}
