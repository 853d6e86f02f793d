// Timed events on the kernel Timer and the virtual clock: arming for the
// first event, firing every due event in one pass in posting order,
// cancelling, the stepped arming of far events, periodic events, the
// power-down alarm and the catch-up after power-up.
#include "BuildingBlocks/Time/TimedEvents.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "SchedulerWorldFixture/SchedulerWorld.h"
#include "TimeWorld.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/Kernel/TimerQueue.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

constexpr ClassNumber kRecipientClass{1385};  // logs its TimedAction
constexpr ClassNumber kFailingRecipientClass{1387};  // logs its TimedAction, then fails
constexpr ClassNumber kPowerClass{1386};      // records SetWakeUpTime
constexpr uint32_t kHour = 3600000;
constexpr int32_t kToday = 49336;

std::vector<std::string> gFired;
std::vector<uint32_t> gFiredAt;  // local times of day
std::vector<std::pair<uint32_t, uint32_t>> gWakeUps;

class TimedEventsTest : public ::testing::Test, public scheduler_world::SchedulerWorld, public TimeClasses {
 protected:
  using scheduler_world::SchedulerWorld::world;

  TimedEventsTest() : TimeClasses(scheduler_world::SchedulerWorld::world) {
    EnterTimedEventClasses(world);
    Timer_ReinitializeClass();
    Timer_ResetClass();
    NativeCodeTable::RegisterSystemRoutine(SystemCode(4620), [](ArgumentWord self, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gFired.push_back(names[uint32_t(self)]);
      gFiredAt.push_back(LocalTime());
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(SystemCode(4621), [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gWakeUps.emplace_back(uint32_t(a.words[0]), uint32_t(a.words[1]));
      return 0;
    });
    world.classes.DefineClass(kRecipientClass, {.precedence = {kHasTimedActionClass.Value(), 1},
                                                .operations = {NativeEntry(kTimedActionOperation.Value(), SystemCode(4620))}});
    world.SetFixedWords(kRecipientClass, 0);
    NativeCodeTable::RegisterSystemRoutine(SystemCode(4622), [](ArgumentWord self, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gFired.push_back(names[uint32_t(self)]);
      Fail(RAMReference(uint32_t(self)));
    });
    world.classes.DefineClass(kFailingRecipientClass,
                              {.precedence = {kHasTimedActionClass.Value(), 1},
                               .operations = {NativeEntry(kTimedActionOperation.Value(), SystemCode(4622))}});
    world.SetFixedWords(kFailingRecipientClass, 0);
    world.classes.DefineClass(kPowerClass, {.precedence = {1},
                                            .operations = {NativeEntry(kSetWakeUpTimeOperation.Value(), SystemCode(4621))}});
    world.SetFixedWords(kPowerClass, 0);
    systemCluster = world.NewCluster();
    BindOffset();
    SetClock(kToday, 8 * kHour);
    ClassMethod(kTimedEventListClass, ClassOperationNumber(kReinitializeClassOperation.Value()));
    gFired.clear();
    gFiredAt.clear();
    gWakeUps.clear();
    names.clear();
  }

  static void SetClock(int32_t date, uint32_t time) { SetLocalDateAndTime(date, time); }
  // Moves the virtual clock on by the milliseconds.
  static void Advance(uint64_t milliseconds) {
    Board::SetClockTicks(Board::ClockTicksForMilliseconds(NowMilliseconds64() + milliseconds));
  }
  RAMReference Recipient(const std::string& name, ClassNumber k = kRecipientClass) {
    RAMReference r = Object_New(k, 0);
    names[r.Value()] = name;
    return r;
  }
  RAMReference Event(const std::string& name, int32_t date, uint32_t time, ClassNumber k = kTimedEventClass,
                     ClassNumber recipient = kRecipientClass) {
    RAMReference event = Object_NewNear(k, systemCluster, 0);
    RAMReference moment = TimedEvent_EventTime(event);
    Time_SetDays(moment, date);
    Time_SetMilliseconds(moment, time);
    TimedEvent_SetData(event, Recipient(name, recipient));
    return event;
  }
  // The run-soon work queued so far (the trigger a timer queued when it
  // fired) runs; false when a failure came out of it.
  static bool RunSoonWork() { return Try([] { Semaphore_CheckPendingRun(true); }).IsNil(); }
  // As the running system waits: the virtual clock runs on to the timer's
  // alarm, the timer fires and queues the trigger, and the trigger runs.
  // Up to `dozes` times while nothing fires; false when nothing did.
  static bool DozeUntilSomethingFires(int dozes = 4) {
    const size_t before = gFired.size();
    for (int i = 0; i < dozes && gFired.size() == before; ++i) {
      if (!PowerStandIn::TryToDoze()) break;
      EXPECT_TRUE(RunSoonWork());
    }
    return gFired.size() != before;
  }
  static void Post(RAMReference event) {
    ObjectMethod(iTimedEvents.Value(), kPostTimedEventOperation, Arguments(event.Value()));
  }
  static void Cancel(RAMReference event) {
    ObjectMethod(iTimedEvents.Value(), kCancelTimedEventOperation, Arguments(event.Value()));
  }
  static RAMReference Timer() { return TimedEventList_NextEventTimer(iTimedEvents); }
  // The low word of the armed deadline, as Now counts.
  static uint32_t ArmedFor() { return QueuedTimerElement(Timer()).MillisecondsLo(); }
  static bool Armed() { return !QueuedTimerElement(Timer()).IsNil(); }
  // What the timer's run-soon work does when it runs.
  static void RunTrigger() { NativeCodeTable::Call(TimedEventTrigger().code, 0, kNoArguments, 0); }
  static uint32_t Pending() { return uint32_t(ObjectMethod(iTimedEvents.Value(), kCountOperation)); }

  static inline std::map<uint32_t, std::string> names;
};

TEST_F(TimedEventsTest, TheTimerIsArmedForTheFirstEventOnly) {
  Post(Event("a", kToday, 8 * kHour + 10000));
  EXPECT_EQ(ArmedFor(), Now() + 10000);
  Post(Event("later", kToday, 8 * kHour + 20000));
  EXPECT_EQ(ArmedFor(), Now() + 10000) << "a later event keeps the arming";
  Post(Event("earlier", kToday, 8 * kHour + 5000));
  EXPECT_EQ(ArmedFor(), Now() + 5000) << "an earlier one re-arms";
  Post(Event("tomorrow", kToday + 1, 0));
  EXPECT_EQ(ArmedFor(), Now() + 5000);
  EXPECT_EQ(Pending(), 4u);
}

TEST_F(TimedEventsTest, EventsForOneMomentFireInPostingOrderInOnePassAndDestroyThemselves) {
  const uint32_t moment = 8 * kHour + 60000;
  RAMReference first = Event("first", kToday, moment), second = Event("second", kToday, moment);
  RAMReference third = Event("third", kToday, moment + 5000);
  const RAMReference firstTime = TimedEvent_EventTime(first);
  Post(first);
  Post(third);
  Post(second);
  Advance(59000);
  RunTrigger();
  EXPECT_TRUE(gFired.empty()) << "nothing is due early";
  EXPECT_EQ(ArmedFor(), Now() + 1000);
  Advance(1000);
  RunTrigger();
  EXPECT_EQ(gFired, (std::vector<std::string>{"first", "second"}));
  EXPECT_FALSE(Object_HasObject(first.Value()));
  EXPECT_FALSE(Object_HasObject(second.Value()));
  EXPECT_FALSE(Object_HasObject(firstTime.Value())) << "an event takes its moment with it";
  EXPECT_EQ(Pending(), 1u);
  EXPECT_EQ(ArmedFor(), Now() + 5000) << "re-armed for the one left";
}

TEST_F(TimedEventsTest, CancellingTheFirstReArmsForTheNextAndCancellingTheLastLeavesTheTimerArmed) {
  RAMReference a = Event("a", kToday, 8 * kHour + 1000), b = Event("b", kToday, 8 * kHour + 3000);
  Post(a);
  Post(b);
  Cancel(a);
  EXPECT_EQ(ArmedFor(), Now() + 3000);
  Cancel(a);  // no longer there: nothing changes
  EXPECT_EQ(Pending(), 1u);
  Cancel(b);
  EXPECT_EQ(Pending(), 0u);
  EXPECT_TRUE(Armed());
  Advance(3000);
  RunTrigger();  // finds nothing due
  EXPECT_TRUE(gFired.empty());
  // Destroying a pending event takes it out of the list.
  RAMReference c = Event("c", kToday, 8 * kHour + 9000);
  Post(c);
  Intrinsic(kDestroyIntrinsic, c.Value());
  EXPECT_EQ(Pending(), 0u);
}

TEST_F(TimedEventsTest, AnEventFiftyDaysOrMoreAheadIsReachedInSteps) {
  RAMReference far = Event("far", kToday + 60, 8 * kHour);
  Post(far);
  EXPECT_EQ(MillisecondsUntilEvent(far), kLongestTimerDelay);
  EXPECT_EQ(ArmedFor(), Now() + kLongestTimerDelay);
  Advance(kLongestTimerDelay);  // about 49.7 days
  RunTrigger();
  EXPECT_TRUE(gFired.empty());
  const uint64_t rest = 60 * uint64_t(kMillisecondsPerDay) - kLongestTimerDelay;
  EXPECT_EQ(MillisecondsUntilEvent(far), rest);
  EXPECT_EQ(ArmedFor(), uint32_t(Now() + rest));
  Advance(rest);
  RunTrigger();
  EXPECT_EQ(gFired, (std::vector<std::string>{"far"}));
  // 49 days and a part still fit the timer's count.
  RAMReference near = Event("near", kToday + 60 + 49, 8 * kHour + 1);
  EXPECT_EQ(MillisecondsUntilEvent(near), 49 * kMillisecondsPerDay + 1);
}

TEST_F(TimedEventsTest, AnEventWhoseMomentPassedWhenTheClockWasSetForwardIsDueAtOnce) {
  RAMReference alarm = Event("alarm", kToday, 9 * kHour);
  Post(alarm);
  EXPECT_EQ(ArmedFor(), Now() + kHour);
  SetClock(kToday + 2, 10 * kHour);
  EXPECT_EQ(MillisecondsUntilEvent(alarm), 0u) << "not the longest delay, some fifty days late";
  SetClock(kToday, 9 * kHour);
  EXPECT_EQ(MillisecondsUntilEvent(alarm), 0u) << "due this very millisecond";
  // Posting another event re-arms for the first with no delay: the timer
  // fires at once and queues the trigger.
  SetClock(kToday, 9 * kHour + 5);
  Cancel(alarm);
  Post(alarm);
  EXPECT_FALSE(Armed()) << "fired on arming";
  RunTrigger();
  EXPECT_EQ(gFired, (std::vector<std::string>{"alarm"}));
}

// Setting the clock arms the timer again: an event whose moment the clock
// passed fires at once, one still ahead fires when its moment comes on the
// new clock, and no setting, forward or back, makes anything fire twice.
TEST_F(TimedEventsTest, SettingTheClockArmsTheTimerForTheNewTimeAndNeverFiresAnEventTwice) {
  struct Case {
    const char* what;
    int32_t eventDay;  // from today
    uint32_t eventTime;
    int32_t setDay;
    uint32_t setTime;
    bool atOnce;
  };
  const Case cases[] = {
      {"09:00, the clock set from 08:00 to 10:00", 0, 9 * kHour, 0, 10 * kHour, true},
      {"40 days ahead, the clock set 41 days on", 40, 8 * kHour, 41, 8 * kHour, true},
      {"09:00, the clock set from 08:00 to 08:30", 0, 9 * kHour, 0, 8 * kHour + 30 * 60000, false},
      {"09:00, the clock set back from 08:00 to 07:00", 0, 9 * kHour, 0, 7 * kHour, false},
      {"the next day, the clock set to the day after", 1, 9 * kHour, 2, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gFired.clear();
    gFiredAt.clear();
    SetClock(kToday, 8 * kHour);
    Post(Event("alarm", kToday + c.eventDay, c.eventTime));
    SetClock(kToday + c.setDay, c.setTime);
    ASSERT_TRUE(RunSoonWork());
    EXPECT_EQ(gFired.size(), c.atOnce ? 1u : 0u) << "at once";
    if (!c.atOnce) {
      const uint64_t setAt = NowMilliseconds64();
      EXPECT_TRUE(DozeUntilSomethingFires());
      EXPECT_EQ(gFiredAt, std::vector<uint32_t>{c.eventTime}) << "at its moment on the new clock";
      EXPECT_EQ(NowMilliseconds64() - setAt, c.eventTime - c.setTime);
    }
    // Back to before the moment, and on past it: it went with its firing.
    SetClock(kToday + c.eventDay, c.eventTime - kHour);
    EXPECT_TRUE(RunSoonWork());
    EXPECT_FALSE(DozeUntilSomethingFires());
    Advance(2 * kHour);
    EXPECT_FALSE(DozeUntilSomethingFires());
    EXPECT_EQ(gFired.size(), 1u);
    EXPECT_EQ(Pending(), 0u);
  }

  // Set twice before the trigger the first setting queued has run: the
  // event fires once.
  gFired.clear();
  SetClock(kToday, 8 * kHour);
  Post(Event("twice", kToday, 9 * kHour));
  SetClock(kToday, 10 * kHour);
  SetClock(kToday, 11 * kHour);
  EXPECT_TRUE(RunSoonWork());
  EXPECT_EQ(gFired, std::vector<std::string>{"twice"});

  // A periodic event caught up by a setting forward keeps its next step
  // when the clock goes back, and fires it once.
  gFired.clear();
  gFiredAt.clear();
  SetClock(kToday, 8 * kHour);
  RAMReference hourly = Event("hourly", kToday, 9 * kHour, kPeriodicEventClass);
  PeriodicEvent_SetInterval(hourly, kHour);
  PeriodicEvent_SetEndTime(hourly, NewTimeNear(hourly, 0, 17 * kHour));
  Post(hourly);
  SetClock(kToday, 10 * kHour + 30 * 60000);
  EXPECT_TRUE(RunSoonWork());
  EXPECT_EQ(gFired, (std::vector<std::string>{"hourly", "hourly"})) << "the 09:00 and 10:00 steps the setting passed";
  EXPECT_EQ(Time_Milliseconds(TimedEvent_EventTime(hourly)), 11 * kHour);
  SetClock(kToday, 8 * kHour);
  EXPECT_TRUE(RunSoonWork());
  EXPECT_TRUE(DozeUntilSomethingFires());
  EXPECT_EQ(gFired.size(), 3u);
  EXPECT_EQ(gFiredAt.back(), 11 * kHour) << "the next step, once";
}

// An event whose action fails is taken out and destroyed; the events due
// with it still fire, and the timer is armed for the next one.
TEST_F(TimedEventsTest, AFailingActionTakesOnlyItsOwnEventAway) {
  for (ClassNumber failingKind : {kTimedEventClass, kPeriodicEventClass}) {
    SCOPED_TRACE(failingKind.Value());
    gFired.clear();
    gFiredAt.clear();
    SetClock(kToday, 8 * kHour);
    RAMReference failing = Event("failing", kToday, 9 * kHour, failingKind, kFailingRecipientClass);
    if (failingKind == kPeriodicEventClass) PeriodicEvent_SetInterval(failing, kHour);
    RAMReference first = Event("first", kToday, 9 * kHour), last = Event("last", kToday, 9 * kHour);
    Post(first);
    Post(failing);
    Post(last);
    Post(Event("later", kToday, 10 * kHour));
    EXPECT_TRUE(DozeUntilSomethingFires(1));
    EXPECT_EQ(gFired, (std::vector<std::string>{"first", "failing", "last"}));
    EXPECT_FALSE(Object_HasObject(failing.Value()));
    EXPECT_EQ(Pending(), 1u);
    EXPECT_EQ(ArmedFor(), Now() + kHour) << "armed for the one left";
    EXPECT_TRUE(DozeUntilSomethingFires(1));
    EXPECT_EQ(gFired.back(), "later");
    EXPECT_EQ(Pending(), 0u);
  }
}

// A period of 0 would make every occurrence its own successor: such an
// event is refused when it is posted, and one whose interval became 0
// after it was posted fires once and goes.
TEST_F(TimedEventsTest, APeriodicEventOfIntervalZeroIsRefused) {
  iCannotUseParameters = Recipient("cannot use parameters");
  RAMReference zero = Event("zero", kToday, 9 * kHour, kPeriodicEventClass);
  EXPECT_EQ(Try([&] { Post(zero); }), iCannotUseParameters);
  EXPECT_EQ(Pending(), 0u);
  EXPECT_FALSE(Armed());

  PeriodicEvent_SetInterval(zero, kHour);
  Post(zero);
  Post(Event("next", kToday, 9 * kHour + 60000));
  PeriodicEvent_SetInterval(zero, 0);
  EXPECT_TRUE(DozeUntilSomethingFires(1));
  EXPECT_EQ(gFired, std::vector<std::string>{"zero"}) << "once, then the pass goes on";
  EXPECT_FALSE(Object_HasObject(zero.Value()));
  EXPECT_EQ(Pending(), 1u);
  EXPECT_TRUE(DozeUntilSomethingFires(1));
  EXPECT_EQ(gFired, (std::vector<std::string>{"zero", "next"}));
}

TEST_F(TimedEventsTest, APeriodicEventFiresEachIntervalUpToItsEndThenAtTheEndTimeOfTheNextDay) {
  RAMReference hourly = Event("hourly", kToday, 9 * kHour, kPeriodicEventClass);
  PeriodicEvent_SetInterval(hourly, kHour);
  PeriodicEvent_SetEndTime(hourly, NewTimeNear(hourly, 0, 17 * kHour));
  Post(hourly);
  for (int i = 0; i < 9; ++i) {
    Advance(ArmedFor() - Now());
    RunTrigger();
  }
  std::vector<uint32_t> expected;
  for (uint32_t h = 9; h <= 17; ++h) expected.push_back(h * kHour);
  EXPECT_EQ(gFiredAt, expected);
  RAMReference next = TimedEvent_EventTime(hourly);
  EXPECT_EQ(Time_Days(next), kToday + 1);
  EXPECT_EQ(Time_Milliseconds(next), 17 * kHour);
  EXPECT_EQ(Pending(), 1u);
  EXPECT_EQ(TimedEvent_IndexedTime(hourly, kStartTime), 17 * kHour);
  EXPECT_EQ(uint32_t(ObjectMethod(hourly.Value(), kIndexedTimeOperation, Arguments(kEndTime))), 17 * kHour);
}

TEST_F(TimedEventsTest, AnOccurrenceAtExactly24HoursStaysOnItsDateAndOrdersBeforeTheNextMidnight) {
  RAMReference late = Event("late", kToday, 23 * kHour, kPeriodicEventClass);
  PeriodicEvent_SetInterval(late, kHour);
  RAMReference next = PeriodicEvent_NextEventTime(late, TimedEvent_EventTime(late), late);
  EXPECT_EQ(Time_Days(next), kToday);
  EXPECT_EQ(Time_Milliseconds(next), kMillisecondsPerDay);
  RAMReference midnight = NewTimeNear(nilObject, kToday + 1, 0);
  EXPECT_EQ(Time_Order(next, midnight), -1);
  RAMReference atMidnight = Event("midnight", kToday + 1, 0);
  RAMReference at24 = Event("24:00", kToday, kMillisecondsPerDay);
  Post(atMidnight);
  Post(at24);
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(iTimedEvents.Value(), kAtOperation, Arguments(1)))), at24);
  // Past 24:00 the occurrence moves into the next day.
  Time_SetMilliseconds(TimedEvent_EventTime(late), 23 * kHour + 1);
  RAMReference after = PeriodicEvent_NextEventTime(late, TimedEvent_EventTime(late), late);
  EXPECT_EQ(Time_Days(after), kToday + 1);
  EXPECT_EQ(Time_Milliseconds(after), 1u);
}

TEST_F(TimedEventsTest, IndexedTimesReadAndWriteTheStartAndEnd) {
  RAMReference plain = Event("plain", kToday, 5);
  RAMReference periodic = Event("periodic", kToday, 6, kPeriodicEventClass);
  struct Case {
    RAMReference event;
    uint32_t index, expected;
  };
  const Case cases[] = {{plain, 1, 5}, {plain, 2, 5}, {periodic, 1, 6}, {periodic, 2, 0xFFFFFFFF}};
  for (const Case& c : cases)
    EXPECT_EQ(uint32_t(ObjectMethod(c.event.Value(), kIndexedTimeOperation, Arguments(c.index))), c.expected);
  ObjectMethod(periodic.Value(), kSetIndexedTimeOperation, Arguments(99, kEndTime));  // no end: nothing
  PeriodicEvent_SetEndTime(periodic, NewTimeNear(periodic, 0, 7));
  ObjectMethod(periodic.Value(), kSetIndexedTimeOperation, Arguments(70, kEndTime));
  ObjectMethod(periodic.Value(), kSetIndexedTimeOperation, Arguments(60, kStartTime));
  EXPECT_EQ(Time_Milliseconds(PeriodicEvent_EndTime(periodic)), 70u);
  EXPECT_EQ(Time_Milliseconds(TimedEvent_EventTime(periodic)), 60u);
  ObjectMethod(plain.Value(), kSetIndexedTimeOperation, Arguments(50, 2));
  EXPECT_EQ(Time_Milliseconds(TimedEvent_EventTime(plain)), 50u) << "a plain event has one time for every index";
  TimedEvent_SetEventTime(plain, nilObject);
  EXPECT_EQ(TimedEvent_IndexedTime(plain, 1), 0xFFFFFFFFu);
}

TEST_F(TimedEventsTest, PoweringDownSetsTheWakeUpAlarmForTheFirstEvent) {
  iPower = Object_New(kPowerClass, 0);
  ObjectMethod(iTimedEvents.Value(), kPoweringDownOperation);
  EXPECT_TRUE(gWakeUps.empty()) << "no event, no alarm";
  Post(Event("b", kToday, 10 * kHour));
  Post(Event("a", kToday, 9 * kHour));
  ObjectMethod(iTimedEvents.Value(), kPoweringDownOperation);
  ASSERT_EQ(gWakeUps.size(), 1u);
  EXPECT_EQ(gWakeUps[0].first, Now() + kHour);
  EXPECT_EQ(gWakeUps[0].second, 0u);
}

TEST_F(TimedEventsTest, AfterPowerUpTheFirstPassFiresEveryDueStepOnceThenWaitsForTheNext) {
  RAMReference hourly = Event("hourly", kToday, 9 * kHour, kPeriodicEventClass);
  PeriodicEvent_SetInterval(hourly, kHour);
  PeriodicEvent_SetEndTime(hourly, NewTimeNear(hourly, 0, 17 * kHour));
  Post(Event("once", kToday, 9 * kHour + 30 * 60000));
  Post(hourly);
  // Off from 08:00 to 12:30.
  Advance(4 * kHour + 30 * 60000);
  ObjectMethod(iTimedEvents.Value(), kPoweringUpOperation);
  EXPECT_TRUE(gFired.empty()) << "the pass runs as run-soon work";
  Semaphore_CheckPendingRun(true);
  EXPECT_EQ(gFired, (std::vector<std::string>{"hourly", "once", "hourly", "hourly", "hourly"}));
  EXPECT_EQ(Time_Milliseconds(TimedEvent_EventTime(hourly)), 13 * kHour);
  EXPECT_EQ(ArmedFor(), Now() + 30 * 60000);
}

TEST_F(TimedEventsTest, ReinitializingKeepsTheListAndItsTimerAndReplacesATimerThatIsGone) {
  RAMReference list = iTimedEvents, timer = Timer();
  ASSERT_FALSE(list.IsNil());
  ASSERT_FALSE(timer.IsNil());
  Post(Event("kept", kToday, 9 * kHour));
  ClassMethod(kTimedEventListClass, ClassOperationNumber(kReinitializeClassOperation.Value()));
  EXPECT_EQ(iTimedEvents, list);
  EXPECT_EQ(Timer(), timer);
  Intrinsic(kDestroyIntrinsic, timer.Value());  // as a boot leaves a transient object
  ClassMethod(kTimedEventListClass, ClassOperationNumber(kReinitializeClassOperation.Value()));
  EXPECT_EQ(iTimedEvents, list);
  EXPECT_NE(Timer(), timer);
  EXPECT_TRUE(Object_HasObject(Timer().Value()));
  EXPECT_EQ(Pending(), 1u);
}

}  // namespace
