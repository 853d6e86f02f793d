// Work run soon at user level: where a request goes (the run list, or the
// fixed queue at interrupt level and while the list is detached), the input
// semaphore that wakes the user actor, and the order CheckPendingRun(true)
// runs it in.
#include <gtest/gtest.h>

#include "SemaphoreWorld.h"
#include "Underpinnings/Kernel/DataList.h"

namespace {

using namespace semaphore_world;

constexpr CodeWord kRecordCode = SystemCode(4250);
constexpr CodeWord kRequestMoreCode = SystemCode(4251);

std::vector<ArgumentWord> gRuns;
ArgumentWord RecordRun(ArgumentWord parameters, const ArgumentWords&, uint32_t) {
  gRuns.push_back(parameters);
  return 0;
}
// Runs, then asks for one more user-level run of the recorder.
ArgumentWord RequestMore(ArgumentWord parameters, const ArgumentWords&, uint32_t) {
  gRuns.push_back(parameters);
  Semaphore_RunSoon(true, TransitionVector{kRecordCode, 0}, parameters + 100);
  return 0;
}

class UserRunSoonTest : public ::testing::Test, public SemaphoreWorld {
 protected:
  UserRunSoonTest() {
    NativeCodeTable::RegisterSystemRoutine(kRecordCode, &RecordRun);
    NativeCodeTable::RegisterSystemRoutine(kRequestMoreCode, &RequestMore);
    world.SetFixedWords(kDataListClass, 1);
    userRunList = inputSemaphore = nilObject;
    gRuns.clear();
  }
  ~UserRunSoonTest() override { userRunList = inputSemaphore = nilObject; }
  static TransitionVector Record() { return {kRecordCode, 0}; }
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
         ExceptionServer::RegisterHandler(ExceptionServer::kClockAlarmInterrupt,
                                          [](uint32_t) { Semaphore_RunSoon(true, Record(), 2); }, 0);
         ExceptionServer::DeliverInterrupt(ExceptionServer::kClockAlarmInterrupt);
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
    const uint32_t listedBefore = ListCount(), queuedBefore = userRunQueue.Count();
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
  userRunQueue.Add(Record(), 10);
  userRunQueue.Add(Record(), 11);
  // Work an entry asks for while the list runs waits for the next turn.
  Semaphore_RunSoon(true, TransitionVector{kRequestMoreCode, 0}, 4);
  Intrinsic(kCheckPendingRunIntrinsic, 1);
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
  for (ArgumentWord p = 1; p <= 16; ++p) userRunQueue.Add(Record(), p);
  ClearDebugLog();
  Semaphore_RunSoon(true, Record(), 99);  // no list yet: the full queue, no duplicate
  EXPECT_EQ(DebugLogContains("Not enough entries in RunQueue"), kSimulatorBuild);
  Semaphore_CheckPendingRun(true);
  EXPECT_EQ(gRuns.size(), 16u);
  EXPECT_EQ(std::count(gRuns.begin(), gRuns.end(), ArgumentWord(99)), 0);
}

}  // namespace
