#include "Underpinnings/Kernel/Semaphore/RunSoon.h"

#include <gtest/gtest.h>

#include "Boot/PlatformSpecification.h"

#include <algorithm>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Platform/Board/HostSections.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"
#include "Underpinnings/Kernel/Semaphore/SemaphoreCodeWords.h"

namespace {

std::vector<ArgumentWord> gRuns;
// The host sections the kernel takes, as a host with a timer thread sees
// them: each kind's depth, every enter and leave, and the depths while
// queued work runs.
struct SectionRecord {
  std::vector<std::pair<Board::HostSection, bool>> steps;
  int depth[3] = {0, 0, 0};
  std::vector<int> depthsDuringRuns;
};
SectionRecord gSections;
void RecordSection(Board::HostSection section, bool enter) {
  gSections.steps.emplace_back(section, enter);
  gSections.depth[int(section)] += enter ? 1 : -1;
}
ArgumentWord RecordRun(ArgumentWord parameters, const ArgumentWords&, uint32_t) {
  gRuns.push_back(parameters);
  gSections.depthsDuringRuns.push_back(gSections.depth[int(Board::HostSection::kRunQueue)]);
  return 0;
}
constexpr CodeWord kRecordRun = SystemCode(3990);

class RunSoonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NativeCodeTable::RegisterSystemRoutine(kRecordRun, &RecordRun);
    InstallRunSoonRoutines();
    IntrinsicList().SetEntry(kCheckPendingRunIntrinsic.Value(), {SystemRoutineCode::kSemaphore_CheckPendingRun,
                                                                    ClassWorldFixture::kSystemGlobalPointer});
    ClassParts parts{.precedence = {1}, .operations = {NativeEntry(0x30, MethodCode<1>())}};
    world.DefineClass(ClassNumber(5), parts);
    world.DefineClass(ClassNumber(6), parts);
    object = world.World().NewObject(ClassNumber(5), 8);
    gRuns.clear();
    ClassWorldFixture::ClearCalls();
  }
  void TearDown() override { ChangeOperationVector(DispatcherCode::kDispatchObjectMethod); }
  static TransitionVector Proc() { return {kRecordRun, ClassWorldFixture::kSystemGlobalPointer}; }

  ClassWorldFixture world;
  RAMReference object;
};

TEST_F(RunSoonTest, QueuedWorkRunsAtTheNextDispatchWhichThenProceeds) {
  Semaphore_RunSoon(false, Proc(), 1);
  Semaphore_RunSoon(false, Proc(), 2);
  EXPECT_EQ(gDispatchVectorBlock[kDispatchObjectMethodSlot], DispatcherCode::kCheckRunSoon);
  EXPECT_EQ(ObjectMethod(object.Value(), OperationNumber(0x30), Arguments(7, 8)), 1u);
  EXPECT_EQ(gRuns, (std::vector<ArgumentWord>{2, 1}));  // last queued runs first
  ASSERT_EQ(ClassWorldFixture::Calls().size(), 1u);
  EXPECT_EQ(ClassWorldFixture::Calls()[0].selector, 0x30u);
  EXPECT_EQ(ClassWorldFixture::Calls()[0].arguments.words[1], 8u);
  EXPECT_EQ(gDispatchVectorBlock[kDispatchObjectMethodSlot], DispatcherCode::kDispatchObjectMethod);
  EXPECT_TRUE(runSoonQueue.Empty());
}

// A debugger's watch of the dispatches and the run-soon check share slot 9:
// queued work still runs first, the dispatch that found it still passes
// the watch, and the check puts back the watched routine, not the usual one.
std::vector<CodeWord> gWatchedEntries;
CodeWord WatchEntry(CodeWord entry) {
  gWatchedEntries.push_back(entry);
  return entry;
}

TEST_F(RunSoonTest, TheCheckAndAWatchOfTheDispatchesAgreeOnSlotNine) {
  gWatchedEntries.clear();
  WatchDispatches(&WatchEntry);
  Semaphore_RunSoon(false, Proc(), 1);
  EXPECT_EQ(gDispatchVectorBlock[kDispatchObjectMethodSlot], DispatcherCode::kCheckRunSoon);
  EXPECT_EQ(ObjectMethod(object.Value(), OperationNumber(0x30)), 1u);
  EXPECT_EQ(gRuns, (std::vector<ArgumentWord>{1}));
  // The check's own call of the pending-run intrinsic is a dispatch too.
  EXPECT_EQ(gWatchedEntries, (std::vector<CodeWord>{SystemRoutineCode::kSemaphore_CheckPendingRun, MethodCode<1>()}));
  EXPECT_EQ(gDispatchVectorBlock[kDispatchObjectMethodSlot], DispatcherCode::kWatchedDispatchObjectMethod);
  // The watch ending while work waits leaves the check in the slot; the
  // check then puts back the usual routine.
  Semaphore_RunSoon(false, Proc(), 2);
  WatchDispatches(nullptr);
  EXPECT_EQ(gDispatchVectorBlock[kDispatchObjectMethodSlot], DispatcherCode::kCheckRunSoon);
  EXPECT_EQ(ObjectMethod(object.Value(), OperationNumber(0x30)), 1u);
  EXPECT_EQ(gRuns, (std::vector<ArgumentWord>{1, 2}));
  EXPECT_EQ(gWatchedEntries.size(), 2u);
  EXPECT_EQ(gDispatchVectorBlock[kDispatchObjectMethodSlot], DispatcherCode::kDispatchObjectMethod);
}

TEST_F(RunSoonTest, TheCheckWaitsWhileTheSchedulerSwitchesOrWorkIsDisabled) {
  Semaphore_RunSoon(false, Proc(), 1);
  waitingForSomeone = true;
  EXPECT_EQ(ObjectMethod(object.Value(), OperationNumber(0x30)), 1u);
  EXPECT_TRUE(gRuns.empty());
  waitingForSomeone = false;
  runSoonDisabled = 1;
  EXPECT_EQ(ObjectMethod(object.Value(), OperationNumber(0x30)), 1u);
  EXPECT_TRUE(gRuns.empty());
  runSoonDisabled = 0;
  EXPECT_EQ(ObjectMethod(object.Value(), OperationNumber(0x30)), 1u);
  EXPECT_EQ(gRuns.size(), 1u);
}

TEST_F(RunSoonTest, TheQueuesChangeInsideTheHostsRunQueueSectionAndTheWorkRunsOutsideIt) {
  gSections = {};
  Board::SetHostSectionHook(&RecordSection);
  Semaphore_RunSoon(false, Proc(), 1);
  Semaphore_RunSoon(true, Proc(), 2);
  ObjectMethod(object.Value(), OperationNumber(0x30));
  Semaphore_CheckPendingRun(true);
  Board::SetHostSectionHook(nullptr);
  EXPECT_EQ(gRuns, (std::vector<ArgumentWord>{1, 2}));
  EXPECT_EQ(gSections.depthsDuringRuns, (std::vector<int>{0, 0}));
  ASSERT_FALSE(gSections.steps.empty());
  int depth = 0;
  for (auto [section, enter] : gSections.steps) {
    EXPECT_EQ(section, Board::HostSection::kRunQueue);
    depth += enter ? 1 : -1;
    EXPECT_GE(depth, 0);
  }
  EXPECT_EQ(depth, 0);
}

TEST_F(RunSoonTest, UserLevelWorkWaitsForTheUserActor) {
  Semaphore_RunSoon(true, Proc(), 9);
  EXPECT_EQ(gDispatchVectorBlock[kDispatchObjectMethodSlot], DispatcherCode::kDispatchObjectMethod);
  ObjectMethod(object.Value(), OperationNumber(0x30));
  EXPECT_TRUE(gRuns.empty());
  Semaphore_CheckPendingRun(true);
  EXPECT_EQ(gRuns, (std::vector<ArgumentWord>{9}));
}

TEST_F(RunSoonTest, AFullQueueMergesRequests) {
  for (ArgumentWord p = 1; p <= 16; ++p) ASSERT_TRUE(runSoonQueue.Add(Proc(), p));
  EXPECT_TRUE(runSoonQueue.Add(Proc(), 3));   // same as entry 3: it runs once more
  ClearDebugLog();
  EXPECT_FALSE(runSoonQueue.Add(Proc(), 17));  // no duplicate to free
  EXPECT_EQ(DebugLogContains("Not enough entries in RunQueue"), kSimulatorBuild);
  Semaphore_CheckPendingRun(false);
  std::vector<ArgumentWord> expected;
  for (ArgumentWord p = 16; p >= 1; --p) {
    expected.push_back(p);
    if (p == 3) expected.push_back(3);
  }
  EXPECT_EQ(gRuns, expected);
}

TEST_F(RunSoonTest, AFullQueueFreesTheSlotOfADuplicate) {
  for (ArgumentWord p = 1; p <= 15; ++p) ASSERT_TRUE(runSoonQueue.Add(Proc(), p));
  ASSERT_TRUE(runSoonQueue.Add(Proc(), 2));   // 16 entries: 1..15, 2
  ASSERT_TRUE(runSoonQueue.Add(Proc(), 2));   // merged into the first 2
  ASSERT_TRUE(runSoonQueue.Add(Proc(), 20));  // the later 2 gives up its slot
  EXPECT_EQ(runSoonQueue.entries[15].parameters, 20u);
  EXPECT_EQ(runSoonQueue.entries[1].count, 2u);
  Semaphore_CheckPendingRun(false);
  EXPECT_EQ(gRuns.front(), 20u);
  EXPECT_EQ(std::count(gRuns.begin(), gRuns.end(), ArgumentWord(2)), 3);
}

// Work queued before a restart belongs to the boot that queued it.
TEST(RunSoonRestartTest, ARestartForgetsTheWorkQueuedBeforeIt) {
  const TransitionVector proc{kRecordRun, 0};
  runSoonQueue.Add(proc, 1);
  userRunQueue.Add(proc, 2);
  runSoonFalseLevel = 1;
  Board::RebuildSystemGlobals();
  EXPECT_TRUE(runSoonQueue.Empty());
  EXPECT_TRUE(userRunQueue.Empty());
  EXPECT_EQ(runSoonFalseLevel, 0u);
}

TEST_F(RunSoonTest, TheRunSoonIntrinsicTakesATransitionVector) {
  TransitionVector proc = Proc();
  NativeCodeTable::Call(SystemRoutineCode::kSemaphore_RunSoon, 0,
                        Arguments(reinterpret_cast<uintptr_t>(&proc), 5), 0);
  EXPECT_TRUE(NativeCodeTable::Call(SystemRoutineCode::kSemaphore_RunningSoon, 0, {}, 0) == 0);
  ObjectMethod(object.Value(), OperationNumber(0x30));
  EXPECT_EQ(gRuns, (std::vector<ArgumentWord>{5}));
}

// A damaged intrinsic table that sends another intrinsic (one without
// arguments) to the run-soon routine is refused, and nothing is queued.
TEST_F(RunSoonTest, TheRunSoonIntrinsicRefusesACallWithoutItsProc) {
  RAMReference failure = Try([&] { NativeCodeTable::Call(SystemRoutineCode::kSemaphore_RunSoon, 0, kNoArguments, 0); });
  EXPECT_EQ(failure, iBadObjectFormat);
  EXPECT_TRUE(runSoonQueue.Empty());
}

}  // namespace
