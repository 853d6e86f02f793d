// A soak: several actors of different priorities share a mutex, poll a
// timeout semaphore that an alarm interrupt releases at interrupt level,
// hand it to each other and take a failsafe semaphore in turns, for
// simulated minutes on the virtual clock. At the end no actor is left
// waiting, every semaphore is back where it started and nothing is pending.
#include <gtest/gtest.h>

#include "ClassWorldFixture/TestInterrupt.h"
#include "Underpinnings/Kernel/TimerQueue.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/Kernel/Semaphore/FailsafeSemaphore.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"

namespace {

using namespace semaphore_world;

constexpr uint32_t kAlarmEveryMs = 250;
constexpr uint32_t kSoakMs = 5 * 60 * 1000;

struct Soak {
  RAMReference mutex, timeout, failsafe;
  uint32_t end = 0;
  uint32_t alarms = 0;
  uint64_t shared = 0;
};
Soak* gSoak = nullptr;

void ArmAlarmIn(uint32_t milliseconds) {
  const uint64_t at = Board::ClockTicks() + Board::ClockTicksForMilliseconds(milliseconds);
  Board::WriteClockRegister(Board::kClockAlarmHighRegister, uint32_t(at >> 32) & 0xFF);
  Board::WriteClockRegister(Board::kClockAlarmLowRegister, uint32_t(at));
  Board::WriteClockRegister(Board::kInterrupt5EnableRegister, Board::kClockAlarmBit);
}

// At interrupt level: a release recorded, the next alarm armed until the end.
void Alarm(uint32_t) {
  ++gSoak->alarms;
  Semaphore_ReleaseSoon(gSoak->timeout);
  if (TimeoutSemaphore_Now() < gSoak->end) {
    ArmAlarmIn(kAlarmEveryMs);
  } else {
    Board::WriteClockRegister(Board::kInterrupt5EnableRegister, 0);
  }
}

class SemaphoreSoakTest : public ::testing::Test, public SemaphoreWorld {
 protected:
  SemaphoreSoakTest() {
    world.SetFixedWords(kTimeoutSemaphoreClass, kTimeoutSemaphoreFixedWords);
    world.SetFixedWords(kFailsafeSemaphoreClass, kFailsafeSemaphoreFixedWords);
    ClassMethod(kFailsafeSemaphoreClass, kReinitializeClassOperation);
    iSemaphoreTimeout = world.classes.World().NewObject(ClassNumber(600), 8);
  }
  TestInterrupt alarm_{kClockAlarmEntry, &Alarm};
  ~SemaphoreSoakTest() override { gSoak = nullptr; }
};

TEST_F(SemaphoreSoakTest, MinutesOfBlockingTimingOutAndReleasingEndWithNothingStranded) {
  Soak soak;
  gSoak = &soak;
  int32_t zero = 0, one = 1;
  soak.mutex = NewSemaphore(1);
  soak.timeout = Ref(ClassMethod(kTimeoutSemaphoreClass, kNewClassOperation, Arguments(&zero)));
  soak.failsafe = Ref(ClassMethod(kFailsafeSemaphoreClass, kNewClassOperation, Arguments(&one)));
  const uint32_t start = TimeoutSemaphore_Now();
  soak.end = start + kSoakMs;
  struct Tally {
    uint32_t got = 0, timedOut = 0, rounds = 0;
  };
  std::vector<Tally> tallies(4);
  // Positive priorities drop to 0 while polling, so that all get turns.
  const int16_t priorities[] = {3, 1, 0, 0};
  for (int id = 0; id < 4; ++id) {
    NewActor(
        [&, id] {
          Tally& tally = tallies[id];
          while (TimeoutSemaphore_Now() < soak.end) {
            ++tally.rounds;
            Access(soak.mutex);
            ++soak.shared;
            Release(soak.mutex);
            RAMReference outcome = Try([&] {
              ObjectMethod(soak.timeout.Value(), kAccessForOperation, Arguments(uint32_t(50 + 37 * id)));
            });
            if (outcome.IsNil()) {
              ++tally.got;
            } else {
              EXPECT_EQ(outcome, iSemaphoreTimeout);
              ++tally.timedOut;
            }
            if (tally.rounds % 7 == 0) {
              ObjectMethod(soak.failsafe.Value(), kAccessOperation);
              ClassMethod(kSchedulerClass, kRunNextClassOperation);
              ObjectMethod(soak.failsafe.Value(), kReleaseOperation);
            }
            if (tally.rounds % 11 == 0) Release(soak.timeout);
          }
        },
        priorities[id]);
  }
  ArmAlarmIn(kAlarmEveryMs);
  RunNextFromHost();
  EXPECT_TRUE(AllEnded());
  EXPECT_GE(TimeoutSemaphore_Now() - start, kSoakMs);
  EXPECT_GE(soak.alarms, kSoakMs / kAlarmEveryMs / 2);
  uint64_t rounds = 0;
  for (int id = 0; id < 4; ++id) {
    EXPECT_GT(tallies[id].got, 0u) << id;
    EXPECT_GT(tallies[id].timedOut, 0u) << id;
    rounds += tallies[id].rounds;
  }
  EXPECT_EQ(soak.shared, rounds);
  EXPECT_EQ(Count(soak.mutex), 1);
  EXPECT_EQ(Count(soak.failsafe), 1);
  EXPECT_TRUE(FailsafeSemaphore_Actor(soak.failsafe).IsNil());
  EXPECT_TRUE(Waiters(soak.timeout).empty());
  EXPECT_GE(Count(soak.timeout), 0);
  EXPECT_EQ(semaphorePendingSP, 0);
  EXPECT_TRUE(runSoonQueue.Empty());
}

}  // namespace
