// Work run soon at user level: where a request goes (the run list, or the
// fixed queue at interrupt level and while the list is detached), the input
// semaphore that wakes the user actor, and the order CheckPendingRun(true)
// runs it in.
#include <gtest/gtest.h>

#include <cstring>

#include "ClassWorldFixture/TestInterrupt.h"
#include "Underpinnings/Kernel/TimerQueue.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/Semaphore/SemaphoreCodeWords.h"

namespace {

using namespace semaphore_world;

constexpr CodeWord kRecordCode = SystemCode(4250);
constexpr CodeWord kRequestMoreCode = SystemCode(4251);
constexpr CodeWord kFailCode = SystemCode(4252);

std::vector<ArgumentWord> gRuns;
// Keeps each parameter in the order of the runs, so gRuns shows both what ran and in which order.
ArgumentWord RecordRun(ArgumentWord parameters, const ArgumentWords&, uint32_t) {
  gRuns.push_back(parameters);
  return 0;
}
// Runs, then asks for one more user-level run of the recorder.
ArgumentWord RequestMore(ArgumentWord parameters, const ArgumentWords&, uint32_t) {
  gRuns.push_back(parameters);
  // The added 100 tells the new request from the one that made it: 4 asks for 104.
  Semaphore_RunSoon(true, TransitionVector{kRecordCode, 0}, parameters + 100);
  return 0;
}

RAMReference gFailure;
ArgumentWord FailRun(ArgumentWord parameters, const ArgumentWords&, uint32_t) {
  gRuns.push_back(parameters);
  Fail(gFailure);
}

class UserRunSoonTest : public ::testing::Test, public SemaphoreWorld {
 protected:
  UserRunSoonTest() {
    NativeCodeTable::RegisterSystemRoutine(kRecordCode, &RecordRun);
    NativeCodeTable::RegisterSystemRoutine(kRequestMoreCode, &RequestMore);
    NativeCodeTable::RegisterSystemRoutine(kFailCode, &FailRun);
    world.SetFixedWords(kDataListClass, 1);
    gRuns.clear();
  }
  static TransitionVector Record() { return {kRecordCode, 0}; }
  // Requests can be made before the list exists or while it is detached, so a nil list counts as
  // empty.
  static uint32_t ListCount() { return userRunList.IsNil() ? 0 : list_support::CountOf(userRunList); }
};

TEST_F(UserRunSoonTest, ARequestGoesToTheListOrToTheQueueAndWakesTheInputSemaphore) {
  Semaphore_CreateUserRunList();
  const RAMReference list = userRunList;
  ASSERT_FALSE(list.IsNil());
  inputSemaphore = NewSemaphore(0);
  struct Case {
    const char* what;
    std::function<void()> request;
    uint32_t listed, queued;
  };
  const Case cases[] = {
      {"at actor level: the list", [] { Semaphore_RunSoon(true, Record(), 1); }, 1, 0},
      {"at interrupt level: the queue",
       [] {
         TestInterrupt interrupt(kClockAlarmEntry, [](uint32_t) { Semaphore_RunSoon(true, Record(), 2); });
         interrupt.Raise();
         ASSERT_EQ(interrupt.Runs(), 1u);
       },
       0, 1},
      {"while the list is detached: the queue",
       [list] {
         userRunList = nilObject;
         Semaphore_RunSoon(true, Record(), 3);
         userRunList = list;
       },
       0, 1},
  };
  for (const Case& c : cases) {
    // Entries of earlier cases stay where they are, so only the differences count. The detached
    // case must put the list back first: ListCount would otherwise give 0, and 0 - 1 wraps round
    // to a huge unsigned number.
    const uint32_t listedBefore = ListCount(), queuedBefore = userRunQueue.Count();
    // Forgets the previous case's release, so that the check below can only find the one this
    // request made.
    ResetPendingSemaphores();
    c.request();
    EXPECT_EQ(ListCount() - listedBefore, c.listed) << c.what;
    EXPECT_EQ(userRunQueue.Count() - queuedBefore, c.queued) << c.what;
    EXPECT_EQ(Semaphore_CheckPendingSemaphore(), inputSemaphore) << c.what;
    EXPECT_EQ(userRunList, list) << c.what << ": attached again";
  }
  EXPECT_TRUE(gRuns.empty()) << "nothing runs before the user actor asks";
  // Without an input semaphore nothing is released.
  inputSemaphore = nilObject;
  Semaphore_RunSoon(true, Record(), 4);
  EXPECT_EQ(semaphorePendingSP, 0);
}

TEST_F(UserRunSoonTest, TheListRunsInOrderThenTheQueueLastInFirstOut) {
  Semaphore_CreateUserRunList();
  for (ArgumentWord p : {1, 2, 3}) Semaphore_RunSoon(true, Record(), p);
  // Added straight to the queue, because at actor level Semaphore_RunSoon would put them in the
  // list.
  userRunQueue.Add(Record(), 10);
  userRunQueue.Add(Record(), 11);
  // Work an entry asks for while the list runs waits for the next turn.
  Semaphore_RunSoon(true, TransitionVector{kRequestMoreCode, 0}, 4);
  Intrinsic(kCheckPendingRunIntrinsic, 1);
  // The list gives 1, 2, 3, 4, and then the queue gives 11 before 10. The 104 that entry 4 asked
  // for is not among them: it sits in the list, which therefore counts 1 while the queue is empty.
  EXPECT_EQ(gRuns, (std::vector<ArgumentWord>{1, 2, 3, 4, 11, 10}));
  EXPECT_EQ(ListCount(), 1u);
  EXPECT_TRUE(userRunQueue.Empty());
  gRuns.clear();
  Semaphore_CheckPendingRun(true);
  EXPECT_EQ(gRuns, (std::vector<ArgumentWord>{104}));
  EXPECT_EQ(ListCount(), 0u);
  // Held back while run-soon work is disabled.
  Semaphore_RunSoon(true, Record(), 5);
  runSoonDisabled = 1;
  Semaphore_CheckPendingRun(true);
  EXPECT_EQ(ListCount(), 1u);
  runSoonDisabled = 0;
  Semaphore_CheckPendingRun(true);
  EXPECT_EQ(gRuns.back(), 5u);
}

TEST_F(UserRunSoonTest, ADroppedRequestIsReported) {
  // Sixteen entries fill the queue, and 99 differs from all of them, so its absence afterwards
  // shows that it was the one dropped.
  for (ArgumentWord p = 1; p <= 16; ++p) userRunQueue.Add(Record(), p);
  ClearDebugLog();
  Semaphore_RunSoon(true, Record(), 99);  // no list yet: the full queue, no duplicate
  // The message is expected in a simulator build and expected to be absent in any other.
  EXPECT_EQ(DebugLogContains("Not enough entries in RunQueue"), kSimulatorBuild);
  Semaphore_CheckPendingRun(true);
  EXPECT_EQ(gRuns.size(), 16u);
  EXPECT_EQ(std::count(gRuns.begin(), gRuns.end(), ArgumentWord(99)), 0);
}

TEST_F(UserRunSoonTest, SystemLevelWorkQueuedByAnActorRunsAtItsNextSwitch) {
  // A gives up the processor after queuing 7 and 8. The switch to B runs them, the later one
  // first, and B sees {8, 7}; A goes on only after that.
  NewActor([&] {
    log.push_back("A queues");
    Semaphore_RunSoon(false, Record(), 7);
    Semaphore_RunSoon(false, Record(), 8);
    ClassMethod(kSchedulerClass, kRunNextClassOperation);
    log.push_back("A again");
  });
  NewActor([&] {
    log.push_back(gRuns == std::vector<ArgumentWord>{8, 7} ? "B after the work" : "B before the work");
  });
  RunNextFromHost();
  EXPECT_EQ(log, (Log{"A queues", "B after the work", "A again"}));
  EXPECT_TRUE(runSoonQueue.Empty());
  EXPECT_EQ(gDispatchVectorBlock[kDispatchObjectMethodSlot], DispatcherCode::kDispatchObjectMethod);
}

TEST_F(UserRunSoonTest, AFailingSystemLevelEntryLetsTheRestRunPutsTheLevelBackAndFailsTheInterruptedCode) {
  gFailure = world.classes.World().NewObject(ClassNumber(600), 8);
  // The semaphore itself does not matter. Its release is a method call made through the
  // dispatcher, which is where the waiting system-level work gets its turn.
  RAMReference semaphore = NewSemaphore(5);
  RAMReference caught;
  // Starts at a value the test does not expect, so the 0 checked below proves that the actor got
  // as far as reading the level.
  uint16_t levelAfter = 0xFFFF;
  std::vector<ArgumentWord> runsAtCatch;
  NewActor([&] {
    Semaphore_RunSoon(false, Record(), 7);                        // runs second
    Semaphore_RunSoon(false, TransitionVector{kFailCode, 0}, 8);  // runs first, and fails
    caught = Try([&] {
      ObjectMethod(semaphore.Value(), kReleaseCountOperation);  // the check runs before it
      log.push_back("went on after the failure");
    });
    levelAfter = runSoonFalseLevel;
    // Copied at the catch, since a later look could not tell whether 7 ran before the failure went
    // on or after it.
    runsAtCatch = gRuns;
  });
  RunNextFromHost();
  EXPECT_EQ(caught, gFailure);
  EXPECT_EQ(runsAtCatch, (std::vector<ArgumentWord>{8, 7})) << "the rest ran before the failure went on";
  EXPECT_EQ(levelAfter, 0u);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(runSoonQueue.Empty());
  EXPECT_FALSE(Semaphore_RunningSoon());
  EXPECT_TRUE(AllEnded());
}

TEST_F(UserRunSoonTest, AListEntryIsFourWordsOfTheSystemsBigEndianAndRunsWithItsParameter) {
  Semaphore_CreateUserRunList();
  const TransitionVector proc{kRecordCode, 0x00C0FFEE};
  Semaphore_RunSoon(true, proc, 0xFEDCBA98);
  ASSERT_EQ(ListCount(), 1u);
  uint8_t stored[kUserRunListStride + 4] = {};
  list_support::Send(userRunList, kElementAtOperation, Arguments(1, stored));
  const uint32_t code = kRecordCode;
  // Built by shifts, so the expected bytes do not depend on the host's byte order. The four words
  // are the code word, the vector's second word, the parameter and a zero.
  const uint8_t expected[kUserRunListStride] = {uint8_t(code >> 24), uint8_t(code >> 16), uint8_t(code >> 8),
                                                uint8_t(code),       0x00, 0xC0, 0xFF, 0xEE,
                                                0xFE,                0xDC, 0xBA, 0x98,
                                                0,                   0,    0,    0};
  EXPECT_EQ(kUserRunListStride, 16u);
  EXPECT_EQ(std::memcmp(stored, expected, sizeof expected), 0);
  Semaphore_CheckPendingRun(true);
  // The parameter has its top bit set, so a sign-extended one would not compare equal in the wider
  // ArgumentWord.
  EXPECT_EQ(gRuns, std::vector<ArgumentWord>{0xFEDCBA98});
}

TEST_F(UserRunSoonTest, TheIntrinsicRefusesAParameterWiderThanThirtyTwoBits) {
  InstallRunSoonRoutines();
  Semaphore_CreateUserRunList();
  iCannotUseParameters = world.classes.World().NewObject(ClassNumber(600), 8);
  const TransitionVector proc = Record();
  RAMReference failure;
  NewActor([&] {
    failure = Try([&] {
      // Cut to 32 bits, this parameter would look like a plain 5. The refusal has to come before
      // anything is listed, which the count of 1 and the single run of 6 show.
      NativeCodeTable::Call(SystemRoutineCode::kSemaphore_RunSoon, 1,
                            Arguments(reinterpret_cast<uintptr_t>(&proc), (ArgumentWord(1) << 32) | 5), 0);
    });
    NativeCodeTable::Call(SystemRoutineCode::kSemaphore_RunSoon, 1, Arguments(reinterpret_cast<uintptr_t>(&proc), 6),
                          0);
  });
  RunNextFromHost();
  EXPECT_EQ(failure, iCannotUseParameters);
  EXPECT_EQ(ListCount(), 1u) << "only the 32-bit request is kept";
  Semaphore_CheckPendingRun(true);
  EXPECT_EQ(gRuns, std::vector<ArgumentWord>{6});
  iCannotUseParameters = nilObject;
}

}  // namespace
