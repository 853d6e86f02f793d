// The timer queue over the board's counter and alarm, in a cluster world:
// the stored layout, arming and re-arming, deadline order, the pool's limit,
// the three kinds of firing, the 30-second rule for absolute times, the
// tick deadline's carry, stopping, powering down, the rollover and the
// safe points at which the clock's interrupts are delivered.
#include "Underpinnings/Kernel/TimerQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "ClassWorldFixture/PoweredOnBoard.h"
#include "ClassWorldFixture/TestInterrupt.h"
#include "Hardware/Power/PowerGlobals.h"
#include "Platform/Board/InterruptPoints.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/Volumes/BringupStage.h"

namespace {

constexpr CodeWord kRecordFire = SystemCode(2190);
constexpr CodeWord kRecordRun = SystemCode(2191);
constexpr CodeWord kReleaseSoonStandIn = SystemCode(2192);
constexpr CodeWord kRecordMethod = SystemCode(2193);
constexpr uint64_t kStart = 100000;  // ms at the start of every test
constexpr uint32_t kTimerBits = Board::kClockRolloverBit | Board::kClockAlarmBit;

struct Fire {
  uint32_t parameter;
  uint64_t at;
};
std::vector<Fire> gFires;
std::map<uint32_t, uint32_t> gAnswers;  // parameter -> period answered
ArgumentWord RecordFire(ArgumentWord parameter, const ArgumentWords&, uint32_t) {
  gFires.push_back({uint32_t(parameter), NowMilliseconds64()});
  return gAnswers[uint32_t(parameter)];
}
std::vector<uint32_t> gRuns;
ArgumentWord RecordRun(ArgumentWord parameter, const ArgumentWords&, uint32_t) {
  gRuns.push_back(uint32_t(parameter));
  return 0;
}
std::vector<uint32_t> gReleases;
ArgumentWord ReleaseSoonStandIn(ArgumentWord semaphore, const ArgumentWords&, uint32_t) {
  gReleases.push_back(uint32_t(semaphore));
  return 0;
}
std::vector<std::pair<uint32_t, bool>> gInterrupts;  // (source parameter, seen before the method ran)
std::vector<uint32_t> gMethodCalls;
ArgumentWord RecordMethod(ArgumentWord, const ArgumentWords& a, uint32_t) {
  gMethodCalls.push_back(uint32_t(a.words[0]));
  return 0;
}

RAMReference Timer(uint32_t n) { return RAMReference(0x00200004 + 8 * n); }
TransitionVector Function() { return {kRecordFire, 0}; }

class TimerQueueTest : public ::testing::Test {
 protected:
  TimerQueueTest() {
    gFires.clear();
    gAnswers.clear();
    gRuns.clear();
    gReleases.clear();
    gInterrupts.clear();
    gMethodCalls.clear();
    NativeCodeTable::RegisterSystemRoutine(kRecordFire, &RecordFire);
    NativeCodeTable::RegisterSystemRoutine(kRecordRun, &RecordRun);
    NativeCodeTable::RegisterSystemRoutine(kReleaseSoonStandIn, &ReleaseSoonStandIn);
    NativeCodeTable::RegisterSystemRoutine(kRecordMethod, &RecordMethod);
    InstallRunSoonRoutines();
    IntrinsicList().SetEntry(0x44, TransitionVector{kReleaseSoonStandIn, 0});
    world.SetFixedWords(kSystemClass, SystemFields::fieldWords);
    world.SetFixedWords(kRTCRolloverWatcherClass, 0);
    world.classes.DefineClass(ClassNumber(1390), {.precedence = {1}, .operations = {NativeEntry(0x30, kRecordMethod)}});
    world.SetFixedWords(ClassNumber(1390), 0);
    gCurrentCluster = world.NewCluster();
    Board::SetClockTicks(Board::ClockTicksForMilliseconds(kStart));
    Timer_ReinitializeClass();
    Timer_ResetClass();
  }
  ~TimerQueueTest() override { BringupStage::SetSystemStage(SystemBringupStage::kInitial); }

  // Virtual time passes to `ms` as a doze would have it: alarm by alarm,
  // each delivered at the safe point it reaches.
  static void RunUntil(uint64_t ms) {
    const uint64_t target = Board::ClockTicksForMilliseconds(ms);
    for (;;) {
      const bool alarm = Board::ClockAlarmArmed() &&
                         (Board::ReadClockRegister(Board::kInterrupt5EnableRegister) & Board::kClockAlarmBit) != 0;
      const uint64_t now = Board::ClockTicks();
      if (now >= target) break;
      if (alarm && now + Board::TicksUntilClockAlarm() <= target) {
        Board::AdvanceClockToAlarm();
      } else {
        Board::AdvanceClock(target - now);
      }
    }
  }
  static std::vector<uint32_t> FiredParameters() {
    std::vector<uint32_t> parameters;
    for (const Fire& fire : gFires) parameters.push_back(fire.parameter);
    return parameters;
  }
  static uint32_t EnableBits() { return Board::ReadClockRegister(Board::kInterrupt5EnableRegister) & kTimerBits; }
  RAMReference NewSystemObject(uint32_t rollovers) {
    RAMReference system = world.AddObject(gCurrentCluster, SystemFields::fieldWords * 4, kSystemClass);
    System_SetClockRollovers(system, rollovers);
    return system;
  }

  PoweredOnBoard board_;
  ClusterWorld world{ClusterWorld::kLinkedClasses};
};

// --- layout ----------------------------------------------------------------------------------

TEST_F(TimerQueueTest, TheGlobalsAndAnArmedElementHoldTheirFieldsAtTheirOffsets) {
  const Address block = timerGlobals;
  const Address element0 = block + 32;
  auto word = [](Address at) { return Board::Load32(at); };
  EXPECT_EQ(Board::Load8(block + 0), 0u);  // timerLock
  EXPECT_EQ(word(block + 4), 0xFFFFFFFFu);  // firstTimer: empty
  EXPECT_EQ(word(block + 8), element0.Value());  // freeList: the first element
  EXPECT_EQ(word(element0), element0.Value() + 48);
  EXPECT_EQ(word(block + 32 + 31 * 48), 0xFFFFFFFFu);  // the last free one ends the list
  EXPECT_EQ(FreeTimerCount(), 32u);
  EXPECT_EQ(TimerGlobals::kSize, 1568u);

  // Type 2 at the absolute time 100,500 (0x18894), user level, into element 0.
  Timer_RunSoonAt(Timer(1), 100500, true, TransitionVector{0x10000abc, 0x1234}, 0x55);
  const uint8_t expected[48] = {
      0xFF, 0xFF, 0xFF, 0xFF,  // nextTimer: the end
      0x00, 0x20, 0x00, 0x0c,  // timerID
      0x10, 0x00, 0x0a, 0xbc,  // andThen: code word
      0x00, 0x00, 0x12, 0x34,  //          global pointer
      0x00, 0x00, 0x00, 0x55,  // paramsPtr
      0x02, 0x01, 0x00, 0x00,  // type 2, forUser 1
      0x00, 0x00, 0x00, 0x00,  // millisecondsHi
      0x00, 0x01, 0x88, 0x94,  // millisecondsLo 100,500
      0x00, 0x01, 0x86, 0xa0,  // entered 100,000
      0x00, 0x00, 0x00, 0x00,  // fired: not yet
      0x00, 0x00, 0x00, 0x00,  // ticksHi
      0x00, 0x32, 0x40, 0x00,  // ticksLo: 3,276,800 + 500 ms × 32.768
  };
  for (uint32_t i = 0; i < 48; ++i) EXPECT_EQ(Board::Load8(element0 + i), expected[i]) << "byte " << i;
  EXPECT_EQ(word(block + 4), element0.Value());
  EXPECT_EQ(word(block + 8), element0.Value() + 48);
  EXPECT_NE(Board::Load8(block + 1), 0u);  // accessCount moved
  // The alarm holds the element's tick deadline.
  EXPECT_EQ(Board::ReadClockRegister(Board::kClockAlarmLowRegister), 0x00324000u);
  EXPECT_EQ(Board::ReadClockRegister(Board::kClockAlarmHighRegister), 0u);
}

// --- arming ----------------------------------------------------------------------------------

TEST_F(TimerQueueTest, ArmingATimerAgainMovesItsOneElementToTheNewDeadline) {
  Timer_RunIn(Timer(1), 500, Function(), 1);
  Timer_RunIn(Timer(1), 200, Function(), 2);
  EXPECT_EQ(QueuedTimerCount(), 1u);
  EXPECT_EQ(FreeTimerCount(), 31u);
  EXPECT_EQ(QueuedTimerElement(Timer(1)).Deadline(), kStart + 200);
  RunUntil(kStart + 1000);
  EXPECT_EQ(FiredParameters(), std::vector<uint32_t>{2});
  EXPECT_EQ(FreeTimerCount(), 32u);
}

TEST_F(TimerQueueTest, EqualDeadlinesFireInTheOrderTheyWereArmed) {
  for (uint32_t n : {1u, 2u, 3u}) Timer_RunAt(Timer(n), uint32_t(kStart + 300), Function(), n);
  Timer_RunAt(Timer(4), uint32_t(kStart + 100), Function(), 4);
  Timer_RunAt(Timer(5), uint32_t(kStart + 300), Function(), 5);
  RunUntil(kStart + 400);
  EXPECT_EQ(FiredParameters(), (std::vector<uint32_t>{4, 1, 2, 3, 5}));
  for (const Fire& fire : gFires) EXPECT_LE(fire.at, fire.parameter == 4 ? kStart + 100 : kStart + 300);
}

TEST_F(TimerQueueTest, TheThirtyThirdSimultaneousTimerFailsWithCannotAllocateMemory) {
  for (uint32_t n = 0; n < 32; ++n) Timer_RunIn(Timer(n), 1000 + n, Function(), n);
  EXPECT_EQ(FreeTimerCount(), 0u);
  EXPECT_EQ(Try([] { Timer_RunIn(Timer(40), 500, Function(), 40); }), iCannotAllocateMemory);
  EXPECT_EQ(QueuedTimerCount(), 32u);
  EXPECT_EQ(EnableBits(), kTimerBits);  // enabled again on the way out
  // One already queued can still be moved: it keeps its element.
  Timer_RunIn(Timer(7), 10, Function(), 7);
  RunUntil(kStart + 20);
  EXPECT_EQ(FiredParameters(), std::vector<uint32_t>{7});
  Timer_RunIn(Timer(40), 500, Function(), 40);  // and its element is free for another
  EXPECT_EQ(QueuedTimerCount(), 32u);
}

TEST_F(TimerQueueTest, AbsoluteTimesAtMostThirtySecondsBackFireAtOnceFurtherBackLieInTheNextCycle) {
  struct Case {
    uint64_t now;         // ms, both halves
    uint32_t time;        // absolute
    bool firesAtOnce;
    uint32_t deadlineHigh;
  };
  const Case cases[] = {
      {kStart, uint32_t(kStart - 30000), true, 0},
      {kStart, uint32_t(kStart - 30001), false, 1},  // about 49.7 days on
      {kStart, uint32_t(kStart + 5000), false, 0},
      {kStart, uint32_t(kStart + 3), true, 0},       // due within 3 ms
      {kStart, uint32_t(kStart + 4), false, 0},
      {0xFFFFFF00, 0x100, false, 1},                 // across the 32-bit wrap, ahead
      {0xFFFFFF00, 0xFFFFFE00, true, 0},             // 256 ms back
      {0x10000000Aull, 0xFFFFFFF0, true, 0},         // 26 ms back, before the wrap
  };
  uint32_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    gFires.clear();
    Board::SetClockTicks(Board::ClockTicksForMilliseconds(c.now));
    ++n;
    Timer_RunAt(Timer(n), c.time, Function(), n);
    EXPECT_EQ(gFires.size(), c.firesAtOnce ? 1u : 0u);
    if (!c.firesAtOnce) {
      TimerQueueElem elem = QueuedTimerElement(Timer(n));
      ASSERT_FALSE(elem.IsNil());
      EXPECT_EQ(elem.MillisecondsHi(), c.deadlineHigh);
      EXPECT_EQ(elem.MillisecondsLo(), c.time);
      StopTimerNow(Timer(n));
    }
  }
  // Relative arming across the wrap carries into the high half.
  gFires.clear();
  Board::SetClockTicks(Board::ClockTicksForMilliseconds(0xFFFFFF00));
  Timer_RunIn(Timer(20), 0x200, Function(), 20);
  EXPECT_EQ(QueuedTimerElement(Timer(20)).Deadline(), 0x100000100ull);
  RunUntil(0x100000100ull);
  EXPECT_EQ(FiredParameters(), std::vector<uint32_t>{20});
}

TEST_F(TimerQueueTest, TheTickDeadlineKeepsTheCarryIntoTheHighByteToEightBits) {
  struct Case {
    uint64_t counter;
    uint32_t milliseconds;
    uint32_t ticksHigh;
    uint32_t ticksLow;
  };
  const Case cases[] = {
      {0x12FFFFFF00ull, 1000, 0x13, 0x7F00},          // the low word carries
      {Board::kClockCounterModulus - 100, 10, 0, 227},  // past the counter's end: wraps to 0
      {0x0000001000ull, 100, 0, 0x1000 + 3276},
  };
  uint32_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counter);
    Board::SetClockTicks(c.counter);
    ++n;
    Timer_RunIn(Timer(n), c.milliseconds, Function(), n);
    TimerQueueElem elem = QueuedTimerElement(Timer(n));
    ASSERT_FALSE(elem.IsNil());
    EXPECT_EQ(elem.TicksHi(), c.ticksHigh);
    EXPECT_EQ(elem.TicksLo(), c.ticksLow);
    StopTimerNow(Timer(n));
  }
}

// --- firing ----------------------------------------------------------------------------------

TEST_F(TimerQueueTest, AFunctionAnsweringAPeriodRepeatsAtThatPeriodCappedAt65535) {
  gAnswers[1] = 100;
  gAnswers[2] = 70000;
  Timer_RunIn(Timer(1), 100, Function(), 1);
  Timer_RunIn(Timer(2), 100, Function(), 2);
  RunUntil(kStart + 350);
  std::vector<uint64_t> first;
  for (const Fire& fire : gFires)
    if (fire.parameter == 1) first.push_back(fire.at);
  ASSERT_EQ(first.size(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_GE(first[i] + 1, kStart + 100 * (i + 1));  // at its deadline, the alarm's tick may be a fraction early
    EXPECT_LE(first[i], kStart + 100 * (i + 1));
  }
  EXPECT_EQ(QueuedTimerElement(Timer(1)).Deadline(), kStart + 400);
  EXPECT_EQ(QueuedTimerElement(Timer(2)).Deadline(), kStart + 100 + 65535);
  // Answering 0 ends it: its element goes back to the pool.
  gAnswers[1] = 0;
  RunUntil(kStart + 450);
  EXPECT_TRUE(QueuedTimerElement(Timer(1)).IsNil());
  EXPECT_EQ(FreeTimerCount(), 31u);
  EXPECT_EQ(QueuedTimerElement(Timer(1)).IsNil(), true);
}

TEST_F(TimerQueueTest, WhilePoweringDownNothingFiresAndAPeriodLongMissedRestartsFromNow) {
  gAnswers[1] = 10;
  Timer_RunIn(Timer(1), 100, Function(), 1);
  poweringDown = 1;
  RunUntil(kStart + 40100);
  EXPECT_TRUE(gFires.empty());
  EXPECT_EQ(Board::ReadClockRegister(Board::kInterrupt5StatusRegister) & Board::kClockAlarmBit, 0u);  // only cleared
  EXPECT_EQ(QueuedTimerCount(), 1u);
  poweringDown = 0;
  Timer_ResetClass();  // fires what is due
  ASSERT_EQ(gFires.size(), 1u);
  // 100 + 10 ms lies 40 s back: the next deadline is now + 10.
  EXPECT_EQ(QueuedTimerElement(Timer(1)).Deadline(), NowMilliseconds64() + 10);
  TimerQueueElem elem = QueuedTimerElement(Timer(1));
  EXPECT_EQ(elem.Fired() & kTimerFiredBit, kTimerFiredBit);
  EXPECT_EQ(elem.Fired() & ~kTimerFiredBit, uint32_t(kStart + 40100) & ~kTimerFiredBit);
}

TEST_F(TimerQueueTest, TypeOneReleasesTheTimerTypeTwoQueuesRunSoonWorkOtherTypesOnlyFree) {
  Timer_AddTimerNow(Timer(1), uint32_t(kStart + 50), {}, 0, kReleaseTimer);
  Timer_RunSoonIn(Timer(2), 20, false, {kRecordRun, 0}, 7);
  Timer_RunSoonIn(Timer(3), 30, true, {kRecordRun, 0}, 8);
  Timer_AddTimerNow(Timer(4), uint32_t(kStart + 40), Function(), 9, 9);
  RunUntil(kStart + 60);
  EXPECT_EQ(gReleases, std::vector<uint32_t>{Timer(1).Value()});
  EXPECT_TRUE(gFires.empty());
  EXPECT_EQ(runSoonQueue.Count(), 1u);
  EXPECT_EQ(userRunQueue.Count(), 1u);
  Semaphore_CheckPendingRun(false);
  Semaphore_CheckPendingRun(true);
  EXPECT_EQ(gRuns, (std::vector<uint32_t>{7, 8}));
  EXPECT_EQ(FreeTimerCount(), 32u);
}

TEST_F(TimerQueueTest, StoppingFreesTheElementAndAimsTheAlarmAtTheNextDeadline) {
  Timer_RunIn(Timer(1), 100, Function(), 1);
  Timer_RunIn(Timer(2), 500, Function(), 2);
  const uint32_t secondTicks = QueuedTimerElement(Timer(2)).TicksLo();
  StopTimerNow(Timer(1));
  StopTimerNow(Timer(3));  // not queued: nothing
  EXPECT_EQ(FreeTimerCount(), 31u);
  EXPECT_EQ(Board::ReadClockRegister(Board::kClockAlarmLowRegister), secondTicks);
  RunUntil(kStart + 450);
  EXPECT_TRUE(gFires.empty());
  // An alarm that comes early (left over, or raised by hand) fires nothing
  // before its time.
  Board::LatchInterrupt5(Board::kClockAlarmBit);
  Board::TakeAdmittedInterrupts();
  EXPECT_FALSE(Board::ClockInterruptPending()) << "taken";
  EXPECT_TRUE(gFires.empty());
  RunUntil(kStart + 500);
  EXPECT_EQ(FiredParameters(), std::vector<uint32_t>{2});
  StopTimerNow(Timer(2));  // fired already: nothing left
  EXPECT_EQ(FreeTimerCount(), 32u);
}

// --- the rollover --------------------------------------------------------------------------

TEST_F(TimerQueueTest, ARolloverCountsOnceQueuesClockRolledOverAndKeepsNowAndTimersContinuous) {
  iSystem = NewSystemObject(41);
  Timer_ReinitializeClass();
  EXPECT_EQ(clockRolloverCount, 41u);
  Board::SetClockTicks(Board::kClockCounterModulus - 3277);  // 100 ms before the counter's wrap
  const uint64_t before = NowMilliseconds64();
  EXPECT_EQ(before, (41 * Board::kClockCounterModulus + Board::kClockCounterModulus - 3277) * 125 / 4096);
  Timer_RunIn(Timer(1), 150, Function(), 1);  // due after the wrap
  const uint8_t accessCount = TimerGlobals(timerGlobals).AccessCount();
  Board::AdvanceClock(Board::ClockTicksForMilliseconds(120));
  // The advance is an interrupt point: the rollover was taken there.
  EXPECT_EQ(clockRolloverCount, 42u);
  EXPECT_NE(TimerGlobals(timerGlobals).AccessCount(), accessCount);
  EXPECT_GE(NowMilliseconds64(), before + 120);
  EXPECT_LE(NowMilliseconds64(), before + 121);
  EXPECT_EQ(runSoonQueue.Count(), 1u);
  EXPECT_EQ(System_ClockRollovers(iSystem), 41u);  // at the next dispatch
  RAMReference object = world.AddObject(gCurrentCluster, 4, ClassNumber(1390));
  ObjectMethod(object.Value(), OperationNumber(0x30), Arguments(5));
  EXPECT_EQ(System_ClockRollovers(iSystem), 42u);
  RunUntil(before + 200);
  ASSERT_EQ(gFires.size(), 1u);
  EXPECT_GE(gFires[0].at + 1, before + 150);
  EXPECT_LE(gFires[0].at, before + 151);
}

// The power manager as the watcher sees it: what each SetWakeUpEventEnabled
// asked for (the source, enabled, the class).
std::vector<std::vector<uint32_t>> gWakeUpRequests;
constexpr CodeWord kRecordWakeUpRequest = SystemCode(46101);

TEST_F(TimerQueueTest, TheWatcherCountsARolloverMissedWhilePoweredDownOnceAndWakeUpSendsClockRolledOver) {
  iSystem = NewSystemObject(3);
  Timer_ReinitializeClass();
  gWakeUpRequests.clear();
  NativeCodeTable::RegisterSystemRoutine(kRecordWakeUpRequest, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    gWakeUpRequests.push_back({uint32_t(a.words[0]), uint32_t(a.words[1]), uint32_t(a.words[2])});
    return 0;
  });
  world.classes.DefineClass(ClassNumber(1141), {.precedence = {1141, 1},
                                                .operations = {NativeEntry(kSetWakeUpEventEnabledOperation.Value(),
                                                                           kRecordWakeUpRequest)}});
  world.SetFixedWords(ClassNumber(1141), 0);
  iPower = world.AddObject(gCurrentCluster, 4, ClassNumber(1141));
  RAMReference watcher = world.AddObject(gCurrentCluster, 4, kRTCRolloverWatcherClass);
  ObjectMethod(watcher.Value(), kPoweringDownOperation);
  iPower = nilObject;
  EXPECT_EQ(EnableBits(), 0u);
  EXPECT_EQ(gWakeUpRequests, (std::vector<std::vector<uint32_t>>{{kRolloverWakeUpEvent, 1, 1143}}))
      << "the watcher's own source, asked of the power manager";
  Board::SetClockTicks(Board::kClockCounterModulus - 10);
  Board::AdvanceClock(20);
  Board::TakeAdmittedInterrupts();  // disabled: stays latched
  EXPECT_EQ(clockRolloverCount, 3u);
  ObjectMethod(watcher.Value(), kPoweringUpOperation);
  EXPECT_EQ(clockRolloverCount, 4u);
  Semaphore_CheckPendingRun(false);
  EXPECT_EQ(System_ClockRollovers(iSystem), 4u);
  Timer_ResetClass();  // interrupts back on: nothing left to count twice
  Board::TakeAdmittedInterrupts();
  EXPECT_EQ(clockRolloverCount, 4u);
  ObjectMethod(watcher.Value(), kPoweringUpOperation);  // nothing pending: nothing
  EXPECT_EQ(clockRolloverCount, 4u);
  EXPECT_EQ(ClassMethod(kRTCRolloverWatcherClass, kWakeUpClassOperation), 1u);
  EXPECT_EQ(System_ClockRollovers(iSystem), 5u);
}

// --- safe points -----------------------------------------------------------------------------

void SeenByMethod(uint32_t parameter) { gInterrupts.emplace_back(parameter, gMethodCalls.empty()); }

TEST_F(TimerQueueTest, AnInterruptThatBecamePendingIsDeliveredOnEntryToTheNextObjectDispatch) {
  TestInterrupt interrupt(kClockAlarmEntry, &SeenByMethod, 0x81);
  RAMReference object = world.AddObject(gCurrentCluster, 4, ClassNumber(1390));
  EXPECT_EQ(gDispatchVectorBlock[kDispatchObjectMethodSlot], DispatcherCode::kDispatchObjectMethod);
  ObjectMethod(object.Value(), OperationNumber(0x30), Arguments(1));  // nothing pending: the normal slot
  gMethodCalls.clear();
  Board::WriteClockRegister(Board::kClockAlarmHighRegister, 0);
  Board::WriteClockRegister(Board::kClockAlarmLowRegister, uint32_t(Board::ClockTicks() + 10));
  // Latched as a host-driven clock's catching up latches it: no point.
  Board::LatchInterrupt5(Board::kClockAlarmBit);
  EXPECT_EQ(gDispatchVectorBlock[kDispatchObjectMethodSlot], DispatcherCode::kCheckRunSoon);
  EXPECT_TRUE(gInterrupts.empty());
  ObjectMethod(object.Value(), OperationNumber(0x30), Arguments(2));
  ASSERT_EQ(gInterrupts.size(), 1u);
  EXPECT_TRUE(gInterrupts[0].second);  // before the method
  EXPECT_EQ(gMethodCalls, std::vector<uint32_t>{2});  // which got its arguments
  EXPECT_EQ(gDispatchVectorBlock[kDispatchObjectMethodSlot], DispatcherCode::kDispatchObjectMethod);
  EXPECT_FALSE(Board::ClockInterruptPending());
}

TEST_F(TimerQueueTest, WithTheHostDrivingTheClockAnyReadingLatchesTheAlarmAndTheNextDispatchDeliversIt) {
  RAMReference object = world.AddObject(gCurrentCluster, 4, ClassNumber(1390));
  Board::DriveClockFromHost(true);
  Timer_RunIn(Timer(1), 5, Function(), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(gFires.empty());  // nothing breaks in by itself
  (void)Now();                  // the reading catches up with the host and latches the alarm
  EXPECT_EQ(gDispatchVectorBlock[kDispatchObjectMethodSlot], DispatcherCode::kCheckRunSoon);
  EXPECT_TRUE(gFires.empty());
  ObjectMethod(object.Value(), OperationNumber(0x30), Arguments(1));
  Board::DriveClockFromHost(false);
  EXPECT_EQ(FiredParameters(), std::vector<uint32_t>{1});
  EXPECT_EQ(gMethodCalls, std::vector<uint32_t>{1});
}

TEST_F(TimerQueueTest, ADozeAdvancesToTheNextTimerAndWithNoTimerLeftNothingCanHappen) {
  Timer_RunIn(Timer(1), 250, Function(), 1);
  EXPECT_TRUE(PowerStandIn::TryToDoze());
  EXPECT_EQ(FiredParameters(), std::vector<uint32_t>{1});
  EXPECT_LE(NowMilliseconds64(), kStart + 250);
  const uint64_t ticks = Board::ClockTicks();
  EXPECT_FALSE(PowerStandIn::TryToDoze());  // the alarm went off: nothing to wait for
  EXPECT_EQ(Board::ClockTicks(), ticks);
  // A timer stopped after it loaded the alarm leaves at most one empty doze.
  Timer_RunIn(Timer(2), 50, Function(), 2);
  StopTimerNow(Timer(2));
  PowerStandIn::TryToDoze();
  EXPECT_FALSE(PowerStandIn::TryToDoze());
  EXPECT_EQ(FiredParameters(), std::vector<uint32_t>{1});
}

TEST_F(TimerQueueTest, TheClockIntrinsicsAnswerThroughTheDispatcher) {
  Board::SetClockTicks(Board::ClockTicksForMilliseconds(0x100000007ull));
  EXPECT_EQ(Intrinsic(kNowIntrinsic), 7u);
  uint32_t high = 0, low = 0;
  Intrinsic(kNowHighLowIntrinsic, reinterpret_cast<ArgumentWord>(&high), Arguments(&low));
  EXPECT_EQ(high, 1u);
  EXPECT_EQ(low, 7u);
  Intrinsic(kNowHighLowIntrinsic, 0, Arguments(&low));  // a nil half is left out
  TransitionVector function = Function();
  Intrinsic(kAddTimerNowIntrinsic, Timer(1).Value(), Arguments(uint32_t(57), &function, 3, kInterruptTimer));
  EXPECT_EQ(QueuedTimerElement(Timer(1)).Deadline(), 0x100000039ull);
  EXPECT_EQ(QueuedTimerElement(Timer(1)).ForUser(), 0u);
  Intrinsic(kStopTimerNowIntrinsic, Timer(1).Value());
  EXPECT_EQ(FreeTimerCount(), 32u);
  // Before limited dispatch the early-safe clock reads the counter; after,
  // it asks Now.
  EXPECT_EQ(EarlySafeNow(), 7u);
  BringupStage::SetSystemStage(SystemBringupStage::kLimitedSystemDispatch);
  EXPECT_EQ(EarlySafeNow(), 7u);
}

}  // namespace
