/*
 * Turns a rule's time of day into a pending timed event and performs the rule's action when that
 * event fires. Enabling, a change of the clock and a plain event's firing all end in Post, which
 * asks NextRuleMoment for the next due moment, writes it into the event and hands the event to
 * iTimedEvents. The event is held in the rule's own field, and Cancel finds it there, so the field
 * must not be cleared before the cancel. The two operation tables at the end bind these functions
 * to the object system.
 */
#include "BuildingBlocks/Rules/ScheduledRule.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "BuildingBlocks/Rules/Rules.h"
#include "BuildingBlocks/Rules/ScheduledRuleTimes.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/Time.h"
#include "BuildingBlocks/Time/TimedEvents.h"
#include "Underpinnings/Kernel/FixedList.h"  // kFinalizeOperation
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/Observing.h"

namespace {

constexpr uint32_t kScheduleOffset = 24;
constexpr uint32_t kTimedEventOffset = 28;
static_assert(_ScheduledRule_schedule_fixedOffset_ == kScheduleOffset);
static_assert(_ScheduledRule_timedEvent_fixedOffset_ == kTimedEventOffset);
// The two fields are the last words of the object: a Rule takes 6 words, 24 bytes, and the
// references at 24 and 28 bring it to 32 bytes, 8 words.
static_assert(_ScheduledRule_fixedOffset_ + _ScheduledRule_leafSize_ == 4 * kScheduledRuleFixedWords);

// A reference can be non-nil while its object is gone, so both are tested before an object is
// used.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

bool IsPeriodic(RAMReference event) { return Exists(event) && Object_Implements(event, kPeriodicEventClass); }

// The event stays in the field after this, so a later Post can use it again with a new moment.
void Cancel(RAMReference self) {
  RAMReference event = ScheduledRule_TimedEvent(self);
  if (Exists(event) && Exists(iTimedEvents)) TimedEventList_CancelTimedEvent(iTimedEvents, event);
}

// Does not take a pending event off the list; a caller whose event may still be posted calls
// Cancel first. A rule without an event gets a plain one, while a periodic event already in the
// field is kept and adds its interval and end time to the question.
void Post(RAMReference self, bool justFired = false) {
  RAMReference event = ScheduledRule_TimedEvent(self);
  if (!Exists(event)) {
    event = Object_NewNear(kTimedEventClass, self, 0);
    ScheduledRule_SetTimedEvent(self, event);
    TimedEvent_SetData(event, self);
  }
  RAMReference schedule = ScheduledRule_Schedule(self);
  // A rule without a schedule counts as midnight. With a schedule of 8:00 (28800000) and the clock
  // at 9:30 (34200000), a plain event is due tomorrow at 28800000; a periodic one with a one-hour
  // interval and an end at 17:00 steps to 32400000, then 36000000, and is due today at 10:00.
  RuleTimeQuestion question{.today = LocalDate(), .now = LocalTime(),
                            .time = Exists(schedule) ? Time_Milliseconds(schedule) : 0, .justFired = justFired};
  if (IsPeriodic(event)) {
    question.periodic = true;
    question.interval = PeriodicEvent_Interval(event);
    RAMReference end = PeriodicEvent_EndTime(event);
    question.end = Exists(end) ? Time_Milliseconds(end) : kNoEndTime;
  }
  const RuleMoment due = NextRuleMoment(question);
  RAMReference moment = TimedEvent_EventTime(event);
  Time_SetDays(moment, due.days);
  Time_SetMilliseconds(moment, due.milliseconds);
  if (Exists(iTimedEvents)) TimedEventList_PostTimedEvent(iTimedEvents, event);
}

// The action gets nil as trigger data, since no trigger was posted. The event and the enabled flag
// are read only after the action, so an action that disables the rule also stops the next day's
// posting.
void ScheduledRule_TimedAction(RAMReference self) {
  RAMReference action = ReadReferenceField(self, _Rule_ruleAction_fixedOffset_);
  if (Exists(action))
    ObjectMethod(action.Value(), kPerformRuleOperation, Arguments(nilObject.Value(), self.Value()));
  if (IsPeriodic(ScheduledRule_TimedEvent(self))) return;
  // The event that fired destroys itself: the next day's is a new one,
  // posted as enabling posts but past the moment that fired.
  if (!Rule_Enabled(self)) return;
  Cancel(self);
  ScheduledRule_SetTimedEvent(self, nilObject);
  // The clock may still show the very millisecond that fired. For a rule at 28800000 with the
  // clock at 28800000, justFired gives tomorrow; without it the answer would be today and the rule
  // would fire again.
  Post(self, true);
}

// Disabling comes before the inherited step, while the fields can still be read: it cancels the
// event and ends the observing of the clock. A rule already disabled goes straight to the
// inherited step.
void ScheduledRule_Finalize(RAMReference self) {
  ScheduledRule_SetEnabled(self, false);
  InheritedObjectMethod(kScheduledRuleClass, self.Value(), kFinalizeOperation);
}

}  // namespace

RAMReference ScheduledRule_Schedule(RAMReference self) { return ReadReferenceField(self, kScheduleOffset); }
// Only stores the reference. An enabled rule keeps its pending moment until something posts it
// again.
void ScheduledRule_SetSchedule(RAMReference self, RAMReference time) {
  WriteWordField(self, kScheduleOffset, time.Value());
}
RAMReference ScheduledRule_TimedEvent(RAMReference self) { return ReadReferenceField(self, kTimedEventOffset); }
void ScheduledRule_SetTimedEvent(RAMReference self, RAMReference event) {
  WriteWordField(self, kTimedEventOffset, event.Value());
}

void ScheduledRule_SetEnabled(RAMReference self, bool enabled) {
  // Keeps the observe and unobserve calls paired and prevents a second post of an event that is
  // already pending.
  if (Rule_Enabled(self) == enabled) return;
  Rule_SetEnabled(self, enabled);
  // An enabled rule follows the clock: setting it changes the offset
  // object, whose notice reposts the event.
  if (Exists(iCurrentTimeDateOffset))
    ObjectMethod(self.Value(), kObserveOperation,
                 Arguments(kScheduledRuleClass.Value(), iCurrentTimeDateOffset.Value(), enabled ? 1 : 0));
  if (enabled) {
    Post(self);
  } else {
    Cancel(self);
  }
}

void ScheduledRule_Notice(RAMReference self, RAMReference observed, bool destroyed) {
  // The nil test keeps a nil observed object from matching an iCurrentTimeDateOffset that is
  // itself nil.
  if (!observed.IsNil() && observed == iCurrentTimeDateOffset) ScheduledRule_ClockSet(self);
  InheritedObjectMethod(kScheduledRuleClass, self.Value(), kNoticeOperation,
                        Arguments(observed.Value(), destroyed ? 1 : 0));
}

// Posts without justFired, so a clock set to exactly the rule's time leaves it due today.
void ScheduledRule_ClockSet(RAMReference self) {
  if (!Rule_Enabled(self)) return;
  Cancel(self);
  Post(self);
}

// Intervals between two entries of kRuleIntervals round down: 45 minutes (2700000) gives 1, and
// anything under 30 minutes gives 0.
uint32_t ScheduledRule_TimeInterval(RAMReference self) {
  RAMReference event = ScheduledRule_TimedEvent(self);
  if (!IsPeriodic(event)) return 0;
  const uint32_t interval = PeriodicEvent_Interval(event);
  if (interval > 17999999) return 4;
  if (interval > 7199999) return 3;
  if (interval > 3599999) return 2;
  if (interval > 1799999) return 1;
  return 0;
}

void ScheduledRule_SetTimeInterval(RAMReference self, uint32_t index) {
  RAMReference event = ScheduledRule_TimedEvent(self);
  // The comparison is by rounded index, so choosing index 1 for a 45-minute event leaves its
  // 2700000 as it is.
  if (!IsPeriodic(event) || index == ScheduledRule_TimeInterval(self)) return;
  PeriodicEvent_SetInterval(event, index < std::size(kRuleIntervals) ? kRuleIntervals[index] : 0);
}

namespace {

using namespace native_routine_table;

// After the rule classes' code words (31200 on).
constexpr CodeWord ScheduledRuleCode(uint32_t slot) { return SystemCode(31300) + slot; }

// An entry's position is its slot and so fixes its code word; reordering the entries changes the
// code words. The names below are matched by the same position.
constexpr std::pair<OperationNumber, NativeRoutine> kOperations[] = {
    {kTimedActionOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ScheduledRule_TimedAction(Ref(s)), 0; }},
    {kFinalizeOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ScheduledRule_Finalize(Ref(s)), 0; }},
};
constexpr const char* kNames[] = {"ScheduledRule_TimedAction", "ScheduledRule_Finalize"};

// The routines that follow the clock, in the rules' second block (38680 on).
constexpr CodeWord FollowingCode(uint32_t slot) { return SystemCode(38680) + slot; }
constexpr std::pair<OperationNumber, NativeRoutine> kFollowingOperations[] = {
    {kNoticeOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ScheduledRule_Notice(Ref(s), Ref(a.words[0]), W(a.words[1]) != 0), 0;
     }},
    {OperationNumber{0x35c},  // SetEnabled
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ScheduledRule_SetEnabled(Ref(s), W(a.words[0]) != 0), 0; }},
};
constexpr const char* kFollowingNames[] = {"ScheduledRule_Notice", "ScheduledRule_SetEnabled"};

}  // namespace

std::span<const SystemMethod> ScheduledRuleOperations() {
  // Built at compile time with static storage, so the returned span stays valid. Code words are
  // assigned before the sort, which merges both tables by operation number without changing which
  // routine an operation gets.
  static constexpr auto entries = [] {
    std::array<SystemMethod, std::size(kOperations) + std::size(kFollowingOperations)> made{};
    for (uint32_t i = 0; i < std::size(kOperations); ++i)
      made[i] = {kOperations[i].first.Value(), kNativeMethodKind, ScheduledRuleCode(i)};
    for (uint32_t i = 0; i < std::size(kFollowingOperations); ++i)
      made[std::size(kOperations) + i] = {kFollowingOperations[i].first.Value(), kNativeMethodKind, FollowingCode(i)};
    std::sort(made.begin(), made.end(), [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
    return made;
  }();
  return entries;
}

// Registers each routine under the code word that ScheduledRuleOperations gives its operation, so
// both must use the same slot functions and tables.
void InstallScheduledRuleRoutines() {
  for (uint32_t i = 0; i < std::size(kOperations); ++i) {
    NativeCodeTable::RegisterSystemRoutine(ScheduledRuleCode(i), kOperations[i].second);
    NativeCodeTable::RegisterRoutineName(kNames[i], ScheduledRuleCode(i));
  }
  for (uint32_t i = 0; i < std::size(kFollowingOperations); ++i) {
    NativeCodeTable::RegisterSystemRoutine(FollowingCode(i), kFollowingOperations[i].second);
    NativeCodeTable::RegisterRoutineName(kFollowingNames[i], FollowingCode(i));
  }
}
