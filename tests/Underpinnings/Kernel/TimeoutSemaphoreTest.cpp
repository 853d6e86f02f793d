// Timeout semaphores: an access that gives up at its deadline on the
// virtual clock (which moves a millisecond for each poll with nobody else
// to run), the priority lowered while polling, and the failure handed to
// every accessor until it is cleared.
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"

#include <gtest/gtest.h>

#include "Platform/Board/SimulatedMemory.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/ObjectFramework/Locator.h"

namespace {

using namespace semaphore_world;

// Actors made here run only when the host hands over the processor with RunNextFromHost, or when
// an access made by the host polls. Tests can therefore set up several actors first and then let
// them interleave.
class TimeoutSemaphoreTest : public ::testing::Test, public SemaphoreWorld {
 protected:
  TimeoutSemaphoreTest() {
    world.SetFixedWords(kTimeoutSemaphoreClass, kTimeoutSemaphoreFixedWords);
    // The timeout exception and `failure` are two separate objects, so a test can tell an access
    // that ran out of time from one that was failed on purpose.
    iSemaphoreTimeout = world.classes.World().NewObject(ClassNumber(600), 8);
    failure = world.classes.World().NewObject(ClassNumber(600), 8);
  }
  static RAMReference NewTimeoutSemaphore(int32_t count) {
    return Ref(ClassMethod(kTimeoutSemaphoreClass, kNewClassOperation, Arguments(&count)));
  }
  // Gives nil when the access got through, otherwise the exception it raised.
  static RAMReference AccessFor(RAMReference semaphore, uint32_t milliseconds) {
    return Try([&] { ObjectMethod(semaphore.Value(), kAccessForOperation, Arguments(milliseconds)); });
  }
  RAMReference failure;
};

// The count's word, then the exception's reference, each most significant
// byte first; the automatic getter and the routine read the same word.
TEST_F(TimeoutSemaphoreTest, TheExceptionIsTheWordAfterTheCount) {
  RAMReference semaphore = NewTimeoutSemaphore(3);
  const Address fields = Locator::Of(semaphore).BlockPointer();
  const uint8_t expected[] = {0, 0, 0, 3, 0, 0, 0, 0};
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(Board::Load8(fields + i), expected[i]) << i;
  TimeoutSemaphore_SetException(semaphore, failure);
  EXPECT_EQ(Board::Load32(fields + 4), failure.Value());
  // These bytes go straight into memory, with values that no setter wrote, so both readers below
  // must take the count 2 and the reference 0x1235 from the fields themselves.
  const uint8_t written[] = {0, 0, 0, 2, 0, 0, 0x12, 0x35};
  for (uint32_t i = 0; i < 8; ++i) Board::Store8(fields + i, written[i]);
  EXPECT_EQ(Count(semaphore), 2);
  EXPECT_EQ(TimeoutSemaphore_Exception(semaphore), RAMReference(0x1235));
  EXPECT_EQ(Ref(ObjectMethod(semaphore.Value(), kTimeoutSemaphoreExceptionOperation)), RAMReference(0x1235));
  // 0x1235 was only a bit pattern, not an object made here, so it is taken out again.
  TimeoutSemaphore_SetException(semaphore, nilObject);
}

TEST_F(TimeoutSemaphoreTest, AccessForGivesUpJustPastItsDeadlineAndRestoresThePriority) {
  struct Case {
    const char* what;
    uint32_t milliseconds;
    int16_t priority;
  };
  const Case cases[] = {
      {"10 ms at priority 5", 10, 5},
      {"0 ms: the first poll past the deadline", 0, 5},
      {"a negative priority is not raised", 3, -2},
  };
  for (const Case& c : cases) {
    RAMReference semaphore = NewTimeoutSemaphore(0);
    RAMReference outcome = nilObject;
    uint32_t elapsed = 0;
    // 99 is none of the priorities used, so it would show that the actor never got past its
    // access.
    int16_t priorityAfter = 99;
    RAMReference poller = nilObject;
    // The body uses `poller` to ask for its own priority. That works because the variable is
    // captured by reference and assigned before the actor first runs.
    poller = NewActor(
        [&] {
          const uint32_t start = TimeoutSemaphore_Now();
          outcome = AccessFor(semaphore, c.milliseconds);
          elapsed = TimeoutSemaphore_Now() - start;
          priorityAfter = Actor(poller).Priority();
        },
        c.priority);
    RunNextFromHost();
    EXPECT_EQ(outcome, iSemaphoreTimeout) << c.what;
    // The deadline itself is still in time. With 10 ms the polls go on through elapsed 10 and the
    // access gives up at 11; with 0 ms it gives up at 1.
    EXPECT_EQ(elapsed, c.milliseconds + 1) << c.what << ": one virtual millisecond a poll";
    EXPECT_EQ(priorityAfter, c.priority) << c.what;
    // An access that gave up leaves no trace: the count is back at 0 and nobody is listed. A plain
    // Access that blocks would hold the count at -1.
    EXPECT_EQ(Count(semaphore), 0) << c.what;
    EXPECT_TRUE(Waiters(semaphore).empty()) << c.what;
    EXPECT_TRUE(AllEnded()) << c.what;
  }
}

TEST_F(TimeoutSemaphoreTest, AReleaseBeforeTheDeadlineLetsTheAccessThroughAtPriorityZeroMeanwhile) {
  RAMReference semaphore = NewTimeoutSemaphore(0);
  // Starts as something other than nil, because nil is the result that means success here.
  RAMReference outcome = iCannotUseParameters;
  int16_t pollingPriority = 99, priorityAfter = 99;
  RAMReference poller = nilObject;
  poller = NewActor(
      [&] {
        outcome = AccessFor(semaphore, 1000);
        priorityAfter = Actor(poller).Priority();
        log.push_back("poller passed");
      },
      7);
  // A lower actor gets the processor from the poller's RunNext.
  NewActor(
      [&] {
        // Read from the second actor, since the poller cannot look at its own priority while it is
        // inside the access.
        pollingPriority = Actor(poller).Priority();
        log.push_back("releasing");
        Release(semaphore);
      },
      -1);
  const uint32_t start = TimeoutSemaphore_Now();
  RunNextFromHost();
  EXPECT_TRUE(outcome.IsNil());
  EXPECT_EQ(pollingPriority, 0);
  EXPECT_EQ(priorityAfter, 7);
  EXPECT_EQ(log, (Log{"releasing", "poller passed"}));
  // The release added one and the poller's access took it.
  EXPECT_EQ(Count(semaphore), 0);
  EXPECT_LT(TimeoutSemaphore_Now() - start, 1000u);
  EXPECT_TRUE(AllEnded());

  // A free semaphore is simply accessed, with no time passing.
  ObjectMethod(semaphore.Value(), kSetReleaseCountOperation, Arguments(1));
  const uint32_t before = TimeoutSemaphore_Now();
  EXPECT_TRUE(AccessFor(semaphore, 5).IsNil());
  EXPECT_EQ(TimeoutSemaphore_Now(), before);
  EXPECT_EQ(Count(semaphore), 0);
}

TEST_F(TimeoutSemaphoreTest, AccessUntilComparesAcrossTheMillisecondWrap) {
  // Just before the 32-bit millisecond clock wraps, a deadline just after
  // it is in the future.
  Board::SetClockTicks(Board::ClockTicksForMilliseconds(0xFFFFFFFFull - 2));
  RAMReference semaphore = NewTimeoutSemaphore(0);
  RAMReference outcome = nilObject;
  uint32_t endedAt = 0;
  NewActor([&] {
    outcome = Try([&] { ObjectMethod(semaphore.Value(), kAccessUntilOperation, Arguments(uint32_t(2))); });
    endedAt = TimeoutSemaphore_Now();
  });
  RunNextFromHost();
  EXPECT_EQ(outcome, iSemaphoreTimeout);
  // The clock starts at 0xFFFFFFFD, so deadline 2 is 5 ms ahead by wrapped difference, although it
  // is the smaller number. A plain comparison would give up at once; ending at 3 shows that the
  // access waited across the wrap and one millisecond past the deadline.
  EXPECT_EQ(endedAt, 3u);
}

TEST_F(TimeoutSemaphoreTest, ReleaseAndFailFailsTheWaiterAndEveryLaterAccessUntilClearFail) {
  RAMReference semaphore = NewTimeoutSemaphore(0);
  RAMReference waiterSaw = nilObject, laterSaw = nilObject;
  NewActor([&] { waiterSaw = Try([&] { Access(semaphore); }); });
  RunNextFromHost();
  // The waiter must really be blocked at this point, or the next step would only test an access
  // that comes after the failure.
  ASSERT_EQ(Count(semaphore), -1);
  ObjectMethod(semaphore.Value(), kReleaseAndFailOperation, Arguments(failure.Value()));
  EXPECT_EQ(Ref(ObjectMethod(semaphore.Value(), kTimeoutSemaphoreExceptionOperation)), failure);
  NewActor([&] { laterSaw = Try([&] { Access(semaphore); }); });
  RunNextFromHost();
  EXPECT_EQ(waiterSaw, failure);
  EXPECT_EQ(laterSaw, failure) << "failed before it could wait";
  // The release brought the count from -1 to 0, and the later access, which failed, made no
  // lasting change to it.
  EXPECT_EQ(Count(semaphore), 0);
  EXPECT_TRUE(AllEnded());

  // ClearFail with waiters: they are woken without failing; the count ends at 1.
  RAMReference stillFailing = Try([&] { Access(semaphore); });
  EXPECT_EQ(stillFailing, failure);
  // Removes the exception without releasing anything, so that the next two accesses wait instead
  // of failing at once.
  TimeoutSemaphore_SetException(semaphore, nilObject);
  std::vector<RAMReference> outcomes;
  for (int i = 0; i < 2; ++i) NewActor([&] { outcomes.push_back(Try([&] { Access(semaphore); })); });
  RunNextFromHost();
  // Setting the exception alone wakes nobody: both actors are still waiting when ClearFail comes.
  ObjectMethod(semaphore.Value(), kTimeoutSemaphoreSetExceptionOperation, Arguments(failure.Value()));
  ObjectMethod(semaphore.Value(), kClearFailOperation);
  EXPECT_TRUE(TimeoutSemaphore_Exception(semaphore).IsNil());
  // Two waiters had brought the count to -2. ClearFail goes one beyond what they need, so one
  // further access could pass without waiting.
  EXPECT_EQ(Count(semaphore), 1);
  EXPECT_TRUE(Waiters(semaphore).empty());
  RunNextFromHost();
  // Both get nil although an exception was set while they waited, because it was already cleared
  // when they ran again.
  EXPECT_EQ(outcomes, (std::vector<RAMReference>{nilObject, nilObject}));
  EXPECT_TRUE(AllEnded());
}

TEST_F(TimeoutSemaphoreTest, TwoActorsPollingAtOnceBothSeeTheirDeadlinesCome) {
  // Each hands the processor to the other at every poll; time passes all
  // the same, a millisecond a yield.
  RAMReference semaphore = NewTimeoutSemaphore(0);
  // Sized beforehand so that each actor writes its own element. The index is captured by value, as
  // the loop has moved on by the time the actors run.
  std::vector<std::pair<RAMReference, uint32_t>> outcomes(2);
  const uint32_t timeouts[] = {20, 40};
  for (int i = 0; i < 2; ++i)
    NewActor([&, i] {
      const uint32_t start = TimeoutSemaphore_Now();
      outcomes[i].first = AccessFor(semaphore, timeouts[i]);
      outcomes[i].second = TimeoutSemaphore_Now() - start;
    });
  RunNextFromHost();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(outcomes[i].first, iSemaphoreTimeout) << i;
    EXPECT_GT(outcomes[i].second, timeouts[i]) << i;
    // The clock also advances for the other actor's yields, so up to about two milliseconds can
    // pass per own poll: at most 42 for the 20 ms access and 82 for the 40 ms one.
    EXPECT_LE(outcomes[i].second, 2 * timeouts[i] + 2) << i;
  }
  EXPECT_TRUE(AllEnded());
}

TEST_F(TimeoutSemaphoreTest, FromTheHostWithNothingLeftToHappenTheAccessGivesUpInsteadOfSpinning) {
  RAMReference semaphore = NewTimeoutSemaphore(0);
  // No actor exists that could release the semaphore, so the host's access has to end with the
  // timeout exception rather than poll forever.
  EXPECT_EQ(AccessFor(semaphore, 60000), iSemaphoreTimeout);
  EXPECT_EQ(Count(semaphore), 0);
  // With an actor that releases it, the host's access gets through.
  NewActor([&] { Release(semaphore); });
  // The releasing actor has not run yet; it gets its turn from within this access. Its release and
  // the access cancel out, leaving the count at 0.
  EXPECT_TRUE(AccessFor(semaphore, 60000).IsNil());
  EXPECT_EQ(Count(semaphore), 0);
}

}  // namespace
