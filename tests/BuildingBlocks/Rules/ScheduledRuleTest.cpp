// Scheduled and periodic rules on the virtual clock: when enabling posts
// the event for, firing and the next day's event, a clock set past the
// time, the 32-bit millisecond wrap, periodic firing to the end time, and
// the interval index.
#include "BuildingBlocks/Rules/ScheduledRule.h"

#include <gtest/gtest.h>

#include <vector>

#include "../Time/TimeWorld.h"
#include "BuildingBlocks/Rules/Rules.h"
#include "BuildingBlocks/Rules/ScheduledRuleTimes.h"
#include "SchedulerWorldFixture/SchedulerWorld.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"

namespace {

constexpr ClassNumber kActedOnClass{2207};  // records the local time it is sent its operation
constexpr OperationNumber kActOperation{0x503e};
constexpr uint32_t kMinute = 60000;
constexpr uint32_t kHour = 60 * kMinute;
constexpr int32_t kToday = 49336;

std::vector<uint32_t> gActedAt;

class ScheduledRuleTest : public ::testing::Test, public scheduler_world::SchedulerWorld, public TimeClasses {
 protected:
  using scheduler_world::SchedulerWorld::world;

  ScheduledRuleTest() : TimeClasses(scheduler_world::SchedulerWorld::world) {
    EnterTimedEventClasses(world);
    Timer_ReinitializeClass();
    Timer_ResetClass();
    InstallRulesRoutines();
    Define(kRuleClass, {1}, RuleOperations(), kRuleFixedWords);
    Define(kScheduledRuleClass, {kRuleClass.Value(), kHasTimedActionClass.Value(), 1}, ScheduledRuleOperations(),
           kScheduledRuleFixedWords);
    Define(kRuleActionClass, {1}, RuleActionOperations(), 0);
    Define(kLocalRuleActionClass, {kRuleActionClass.Value(), 1}, LocalRuleActionOperations(), kLocalRuleActionFixedWords);
    NativeCodeTable::RegisterSystemRoutine(SystemCode(31399), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gActedAt.push_back(LocalTime());
      return 0;
    });
    world.classes.DefineClass(kActedOnClass, {.precedence = {1}, .operations = {NativeEntry(kActOperation.Value(), SystemCode(31399))}});
    world.SetFixedWords(kActedOnClass, 0);
    systemCluster = world.NewCluster();
    BindOffset();
    SetLocalDateAndTime(kToday, 7 * kHour);
    ClassMethod(kTimedEventListClass, ClassOperationNumber(kReinitializeClassOperation.Value()));
    gActedAt.clear();
  }

  void Define(ClassNumber number, std::vector<uint32_t> precedence, std::span<const SystemMethod> methods, uint32_t words) {
    std::vector<MethodEntry> operations;
    for (const SystemMethod& m : methods) operations.push_back(m.Entry());
    world.classes.DefineClass(number, {.precedence = precedence, .operations = operations});
    world.SetFixedWords(number, words);
  }

  // A disabled rule at the time of day whose action sends kActOperation;
  // with an interval, its event is periodic up to the end.
  RAMReference NewRule(uint32_t time, uint32_t interval = 0, uint32_t end = 0) {
    RAMReference rule = Object_NewNear(kScheduledRuleClass, systemCluster, 0);
    ScheduledRule_SetSchedule(rule, NewTimeNear(rule, 0, time));
    RAMReference action = Object_NewNear(kLocalRuleActionClass, rule, 0);
    WriteWordField(action, 0, 8);
    WriteWordField(action, 4, Object_NewNear(kActedOnClass, rule, 0).Value());
    WriteWordField(action, 8, kActOperation.Value());
    ObjectMethod(rule.Value(), kSetRuleActionOperation, Arguments(action.Value()));
    if (interval != 0) {
      RAMReference event = Object_NewNear(kPeriodicEventClass, rule, 0);
      PeriodicEvent_SetInterval(event, interval);
      PeriodicEvent_SetEndTime(event, NewTimeNear(event, 0, end));
      TimedEvent_SetData(event, rule);
      ScheduledRule_SetTimedEvent(rule, event);
    }
    return rule;
  }
  static RuleMoment Due(RAMReference rule) {
    RAMReference moment = TimedEvent_EventTime(ScheduledRule_TimedEvent(rule));
    return {Time_Days(moment), Time_Milliseconds(moment)};
  }
  static bool RunSoonWork() { return Try([] { Semaphore_CheckPendingRun(true); }).IsNil(); }
  // The virtual clock runs on to the timer's alarm and what is due fires;
  // false when nothing did.
  static bool DozeUntilActed(int dozes = 4) {
    const size_t before = gActedAt.size();
    for (int i = 0; i < dozes && gActedAt.size() == before; ++i) {
      if (!PowerStandIn::TryToDoze()) break;
      EXPECT_TRUE(RunSoonWork());
    }
    return gActedAt.size() != before;
  }
};

TEST_F(ScheduledRuleTest, EnablingPostsForTodayOrTomorrow) {
  struct Row {
    uint32_t enabledAt;
    RuleMoment due;
  };
  const Row rows[] = {{7 * kHour + 59 * kMinute, {kToday, 8 * kHour}},
                      {8 * kHour, {kToday, 8 * kHour}},
                      {8 * kHour + kMinute, {kToday + 1, 8 * kHour}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.enabledAt);
    SetLocalDateAndTime(kToday, row.enabledAt);
    RAMReference rule = NewRule(8 * kHour);
    ScheduledRule_SetEnabled(rule, true);
    EXPECT_EQ(Due(rule), row.due);
    ScheduledRule_SetEnabled(rule, false);
    EXPECT_EQ(list_calls::Count(iTimedEvents), 0u) << "disabling cancels";
  }
}

// Fires at its time, then has a new event for the same time tomorrow;
// enabling an enabled rule posts nothing more.
TEST_F(ScheduledRuleTest, FiresAtItsTimeAndThenTomorrow) {
  SetLocalDateAndTime(kToday, 7 * kHour + 59 * kMinute);
  RAMReference rule = NewRule(8 * kHour);
  ScheduledRule_SetEnabled(rule, true);
  RAMReference first = ScheduledRule_TimedEvent(rule);
  ScheduledRule_SetEnabled(rule, true);
  EXPECT_EQ(ScheduledRule_TimedEvent(rule), first);
  EXPECT_EQ(list_calls::Count(iTimedEvents), 1u);
  ASSERT_TRUE(DozeUntilActed());
  EXPECT_EQ(gActedAt, (std::vector<uint32_t>{8 * kHour}));
  EXPECT_EQ(LocalDate(), kToday);
  EXPECT_EQ(Due(rule), (RuleMoment{kToday + 1, 8 * kHour}));
  EXPECT_EQ(list_calls::Count(iTimedEvents), 1u);
  EXPECT_FALSE(Object_HasObject(first.Value())) << "the fired event goes";
}

// The clock set forward past the time: the rule moves to tomorrow and
// does not fire.
TEST_F(ScheduledRuleTest, ClockSetPastItsTimeMovesItToTomorrowWithoutFiring) {
  SetLocalDateAndTime(kToday, 7 * kHour);
  RAMReference rule = NewRule(8 * kHour);
  ScheduledRule_SetEnabled(rule, true);
  SetLocalDateAndTime(kToday, 9 * kHour);
  ScheduledRule_ClockSet(rule);
  EXPECT_EQ(Due(rule), (RuleMoment{kToday + 1, 8 * kHour}));
  EXPECT_TRUE(RunSoonWork());
  EXPECT_TRUE(gActedAt.empty());
}

// Enabled, a rule observes the clock's offset: the notice of setting the
// clock reposts its event, and disabled it hears no more.
TEST_F(ScheduledRuleTest, AnEnabledRuleFollowsTheClockThroughItsNotices) {
  InstallObservingLists();
  RAMReference rule = NewRule(8 * kHour);
  ObjectMethod(rule.Value(), kRuleSetEnabledOperation, Arguments(1));
  EXPECT_EQ(Due(rule), (RuleMoment{kToday, 8 * kHour}));
  SetLocalDateAndTime(kToday, 9 * kHour);
  Object_SendAllNotices();
  EXPECT_EQ(Due(rule), (RuleMoment{kToday + 1, 8 * kHour}));
  EXPECT_TRUE(RunSoonWork());
  EXPECT_TRUE(gActedAt.empty());
  // Enabling again with the same value posts and cancels nothing.
  RAMReference event = ScheduledRule_TimedEvent(rule);
  ObjectMethod(rule.Value(), kRuleSetEnabledOperation, Arguments(1));
  EXPECT_EQ(ScheduledRule_TimedEvent(rule), event);
  EXPECT_EQ(list_calls::Search(iTimedEvents, event), 1u);
  ObjectMethod(rule.Value(), kRuleSetEnabledOperation, Arguments(0));
  EXPECT_EQ(list_calls::Search(iTimedEvents, event), 0u);
  SetLocalDateAndTime(kToday - 1, 7 * kHour);
  Object_SendAllNotices();
  EXPECT_EQ(list_calls::Search(iTimedEvents, event), 0u);
  ResetObservingLists();
}

// The milliseconds counter wraps at 2^32 between enabling and firing.
TEST_F(ScheduledRuleTest, FiresAcrossTheMillisecondWrap) {
  Board::SetClockTicks(Board::ClockTicksForMilliseconds(0xffffffffull - 5000));
  SetLocalDateAndTime(kToday, 8 * kHour - 10000);
  RAMReference rule = NewRule(8 * kHour);
  ScheduledRule_SetEnabled(rule, true);
  ASSERT_TRUE(DozeUntilActed());
  EXPECT_GT(NowMilliseconds64(), 0xffffffffull);
  EXPECT_EQ(gActedAt, (std::vector<uint32_t>{8 * kHour}));
}

// Hourly from 09:00 to 17:00, enabled at 12:30: 13:00 to 17:00 today, then
// the next day; the interval by index.
TEST_F(ScheduledRuleTest, PeriodicRuleFiresEachHourToItsEnd) {
  SetLocalDateAndTime(kToday, 12 * kHour + 30 * kMinute);
  RAMReference rule = NewRule(9 * kHour, kHour, 17 * kHour);
  ScheduledRule_SetEnabled(rule, true);
  EXPECT_EQ(Due(rule), (RuleMoment{kToday, 13 * kHour}));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(DozeUntilActed()) << i;
  EXPECT_EQ(gActedAt, (std::vector<uint32_t>{13 * kHour, 14 * kHour, 15 * kHour, 16 * kHour, 17 * kHour}));
  EXPECT_EQ(Due(rule).days, kToday + 1);
  EXPECT_EQ(ScheduledRule_TimeInterval(rule), 2u);
  ScheduledRule_SetTimeInterval(rule, 3);
  EXPECT_EQ(PeriodicEvent_Interval(ScheduledRule_TimedEvent(rule)), 7200000u);
  EXPECT_EQ(ScheduledRule_TimeInterval(rule), 3u);
  ScheduledRule_SetTimeInterval(rule, 9);
  EXPECT_EQ(PeriodicEvent_Interval(ScheduledRule_TimedEvent(rule)), 0u);
  EXPECT_EQ(ScheduledRule_TimeInterval(rule), 0u);

  SetLocalDateAndTime(kToday, 17 * kHour + 30 * kMinute);
  RAMReference late = NewRule(9 * kHour, kHour, 17 * kHour);
  ScheduledRule_SetEnabled(late, true);
  EXPECT_EQ(Due(late), (RuleMoment{kToday + 1, 9 * kHour}));
}

}  // namespace
