// Committing all changes: when CommitAllChangesOften commits, the commit on
// the user actor and the one handed over by another actor (with its failure
// raised in the caller), the volume shutdown states around the commit, and
// the clean-up of memory that ends in a restart.
#include "Runtime/System/CommitChanges.h"

#include <gtest/gtest.h>

#include "Hardware/Basics/WellKnownReset.h"
#include "ObjectWorldFixture/SystemRoutineStandIns.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/RebootHarness.h"
#include "Runtime/System/SystemWorld.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"

namespace {

using namespace system_world;

// The persistent clusters' CommitChanges, watched: it notes the volume's
// shutdown state while it runs, then commits (or fails when asked to).
std::vector<uint32_t> gStatesDuringCommit;
// Holds one entry for each watched call, in step with gStatesDuringCommit. Tests compare it whole
// with a vector of one true, so they also check that exactly one cluster commit has run since the
// last clear.
std::vector<bool> gSwitchingDisabledDuringCommit;
// Nil lets the commit go through. Any other value is raised by each watched call until a test sets
// it back to nil, so the retry in a test has to clear it first.
RAMReference gCommitFailure;
// The routine the table held before the watcher took its place. The watcher calls it to do the
// real commit, and the destructor puts it back.
NativeRoutine gRealCommitChanges = nullptr;
// The watcher is a plain function and cannot reach the fixture, so the heap is lent to it here.
// The pointer is borrowed from the world and is null between tests.
const RAMHeap* gHeap = nullptr;

// Notes state and switching before it fails or commits, so a failing commit leaves its entries
// too.
ArgumentWord WatchedCommitChanges(ArgumentWord cluster, const ArgumentWords& arguments, uint32_t cached) {
  gStatesDuringCommit.push_back(Board::Load32(gHeap->ShutdownStateAddress()));
  // With no scheduler there is nothing to ask, and the entry becomes false.
  gSwitchingDisabledDuringCommit.push_back(!iScheduler.IsNil() && Scheduler_SwitchingDisabled(iScheduler));
  // Raised before the real routine is reached, so a failing commit writes nothing of the cluster.
  if (!gCommitFailure.IsNil()) Fail(gCommitFailure);
  return gRealCommitChanges(cluster, arguments, cached);
}

// The watcher sits in the native code table for the length of one test: the constructor puts it in
// and the destructor takes it out. Left in, it would be read as the real routine by the next
// constructor and would then call itself without end.
class CommitChangesTest : public ::testing::Test, public SystemWorld {
 protected:
  CommitChangesTest() {
    gStatesDuringCommit.clear();
    gSwitchingDisabledDuringCommit.clear();
    gCommitFailure = nilObject;
    gHeap = &world.heap;
    gRealCommitChanges = NativeCodeTable::Routine(SystemRoutineCode::kPersistentCluster_CommitChanges);
    StandInSystemRoutine(SystemRoutineCode::kPersistentCluster_CommitChanges, &WatchedCommitChanges);
    world.SetFixedWords(kDataListClass, 1);
    Semaphore_CreateUserRunList();
    // The starting point for the shutdown tests: a commit has to move the state away from this
    // value and bring it back.
    world.heap.SetVolumeShutdownState(kAbnormalShutdown);
  }
  ~CommitChangesTest() override {
    StandInSystemRoutine(SystemRoutineCode::kPersistentCluster_CommitChanges, gRealCommitChanges);
    gHeap = nullptr;
  }
  // Takes 32 bits, so it reaches just the first round of the millisecond counter; times after the
  // wrap are set through the board directly.
  static void SetNow(uint32_t milliseconds) { Board::SetClockTicks(Board::ClockTicksForMilliseconds(milliseconds)); }
  static void Often() { ClassMethod(kSystemClass, kCommitAllChangesOftenClassOperation); }
  static uint32_t RunListCount() { return list_support::CountOf(userRunList); }
  // An exception object to fail with.
  RAMReference NewFailure() { return world.AddObject(gCurrentCluster, 4, ClassNumber(1)); }
};

// The cases fit a signed 32-bit difference between now and last. From 0xFFFFFFFF - 40000 to 19999
// is 40001 + 19999 = 60000, not yet over a minute, and to 20000 it is 60001. From 200000 back to
// 199000 is -1000, which an unsigned difference would take for a huge interval.
TEST_F(CommitChangesTest, OftenCommitsOnlyWhenMoreThanAMinuteHasPassedAcrossTheWrapToo) {
  // The first call only starts the interval.
  SetNow(200000);
  Often();
  EXPECT_EQ(lastCommitTime, 200000u);
  EXPECT_EQ(Commits(), 0u);
  struct Case {
    uint32_t last, now;
    bool commits;
  };
  const Case cases[] = {
      {200000, 260000, false},  // exactly one minute: not yet
      {200000, 260001, true},
      {200000, 199000, false},  // the clock went back a little
      {0xFFFFFFFFu - 40000, 19999, false},  // one minute across the wrap
      {0xFFFFFFFFu - 40000, 20000, true},
      {0xFFFFFFFFu - 40000, 0xFFFFFFFFu - 10000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "last " << c.last << ", now " << c.now);
    // The count runs on through the cases, so each case looks at the difference.
    const uint32_t before = Commits();
    lastCommitTime = c.last;
    // Now() is the low word of the 64-bit milliseconds: a value near the
    // wrap is reached in the second round of the counter.
    SetNow(c.now);
    // Picks out the two cases past the wrap, 19999 and 20000. The case with 199000 is also below
    // its last time, but it means a clock set back in the first round and stays there because it
    // is over 100000.
    if (c.now < c.last && c.now < 100000) Board::SetClockTicks(Board::ClockTicksForMilliseconds(0x100000000ull + c.now));
    ASSERT_EQ(Now(), c.now);
    Often();
    EXPECT_EQ(Commits() - before, c.commits ? 1u : 0u);
    // A call that does not commit has to leave the time alone. If it moved the time, frequent
    // calls would push the minute ahead of themselves and no commit would come.
    EXPECT_EQ(lastCommitTime, c.commits ? c.now : c.last);
  }
}

TEST_F(CommitChangesTest, SoonThenOftenCommitsAtOnceRedrawingFirstAndClearsTheRequest) {
  SetNow(500000);
  // One second before now, far less than a minute, so a commit here can come only from the
  // request.
  lastCommitTime = 499000;
  ClassMethod(kSystemClass, kCommitAllChangesSoonClassOperation);
  EXPECT_EQ(gShouldCommitSoonFlag, 1);
  EXPECT_EQ(Commits(), 0u) << "Soon only asks";
  Often();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"redraw", "commit card flags"}));
  EXPECT_EQ(gShouldCommitSoonFlag, 0);
  EXPECT_EQ(lastCommitTime, 500000u);
  // The clock stands still, so no time has passed since the commit and only a leftover request
  // could cause another.
  Often();
  EXPECT_EQ(Commits(), 1u) << "the request is used up";
}

// The request and the time may change only after the commit has returned. Were they changed before
// it, a failure would lose the request and put the next try off by a minute.
TEST_F(CommitChangesTest, AFailedCommitInOftenLeavesTheRequestAndTheTimeForTheNextTry) {
  SetNow(500000);
  lastCommitTime = 499000;
  gShouldCommitSoonFlag = 1;
  gCommitFailure = NewFailure();
  RAMReference caught = Try([] { Often(); });
  EXPECT_EQ(caught, gCommitFailure);
  EXPECT_EQ(gShouldCommitSoonFlag, 1);
  EXPECT_EQ(lastCommitTime, 499000u);
  gCommitFailure = nilObject;
  // Still one second after the last commit time, so this commit comes from the request that was
  // kept.
  Often();
  EXPECT_EQ(gShouldCommitSoonFlag, 0);
  EXPECT_EQ(lastCommitTime, 500000u);
}

TEST_F(CommitChangesTest, TheVolumesSayACommitIsUnderWayOnlyWhileTheClustersWrite) {
  // The commit starts from a scheduled shutdown, not from the abnormal state, to show that it ends
  // in the abnormal state and does not put back what it found.
  ClassMethod(kSystemClass, kScheduledShutdownClassOperation);
  EXPECT_EQ(ShutdownState(), uint32_t(kScheduledShutdown));
  ClassMethod(kSystemClass, kCommitAllChangesNowClassOperation);
  // The loop below would pass on an empty record, so there has to be at least one entry.
  ASSERT_FALSE(gStatesDuringCommit.empty()) << "the volume cluster is committed";
  for (uint32_t state : gStatesDuringCommit) EXPECT_EQ(state, uint32_t(kAbnormalShutdownDuringCommit));
  EXPECT_EQ(ShutdownState(), uint32_t(kAbnormalShutdown)) << "a commit ends a scheduled shutdown's mark";
  ClassMethod(kSystemClass, kScheduledShutdownClassOperation);
  ClassMethod(kSystemClass, kScheduledPowerUpClassOperation);
  EXPECT_EQ(ShutdownState(), uint32_t(kAbnormalShutdown));
}

TEST_F(CommitChangesTest, AFailingCommitRestoresSwitchingAndLeavesTheVolumesMarked) {
  // Both earlier settings are tried, since a commit that simply turned switching on afterwards
  // would pass with false and fail with true.
  for (bool disabledBefore : {false, true}) {
    SCOPED_TRACE(disabledBefore);
    Scheduler_SetSwitchingDisabled(iScheduler, disabledBefore);
    gSwitchingDisabledDuringCommit.clear();
    gCommitFailure = NewFailure();
    RAMReference caught = Try([] { ClassMethod(kSystemClass, kCommitAllChangesNowClassOperation); });
    EXPECT_EQ(caught, gCommitFailure);
    EXPECT_EQ(gSwitchingDisabledDuringCommit, std::vector<bool>{true}) << "no other actor runs during the commit";
    EXPECT_EQ(Scheduler_SwitchingDisabled(iScheduler), disabledBefore) << "restored after the failure";
    EXPECT_EQ(ShutdownState(), uint32_t(kAbnormalShutdownDuringCommit))
        << "cut off between the two marks: the next good commit clears it";
    EXPECT_EQ(Commits(), 0u);
  }
  gCommitFailure = nilObject;
  ClassMethod(kSystemClass, kCommitAllChangesNowClassOperation);
  EXPECT_EQ(ShutdownState(), uint32_t(kAbnormalShutdown));
}

// A user actor waiting for input and running the user-level work, and a
// communication actor that asks for a commit.
TEST_F(CommitChangesTest, AnotherActorWaitsForTheUserActorsCommitAndGetsItsFailure) {
  // Starts at zero, so the user actor blocks on its Access until the handed-over commit wakes it.
  inputSemaphore = NewSemaphore(0);
  for (bool failing : {false, true}) {
    SCOPED_TRACE(failing);
    log.clear();
    gCommitFailure = failing ? NewFailure() : nilObject;
    RAMReference caughtInComm = nilObject, caughtInUser = nilObject;
    bool switchingDisabledInCommit = false;
    RAMReference user = NewActor(
        [&] {
          caughtInUser = Try([&] {
            Access(inputSemaphore);
            log.push_back("user runs the list");
            // Runs the waiting list on the user actor, and with it the commit. A failure there is
            // carried back in the request, so the Try around this call has to stay nil.
            Semaphore_CheckPendingRun(true);
            switchingDisabledInCommit = gSwitchingDisabledDuringCommit == std::vector<bool>{true};
            log.push_back("user done");
          });
          iUserActor = nilObject;  // the user actor's end would restart the system
        },
        5);
    Actor(user).SetForUser(true);
    iUserActor = user;
    NewActor([&] {
      log.push_back("comm asks");
      caughtInComm = Try([] { ClassMethod(kSystemClass, kCommitAllChangesClassOperation); });
      log.push_back("comm back");
    }, 10);
    RunNextFromHost();
    EXPECT_EQ(log, (std::vector<std::string>{"comm asks", "user runs the list", "user done", "comm back"}));
    // In the pass without a failure gCommitFailure is nil, so the same line then demands that
    // nothing was raised.
    EXPECT_EQ(caughtInComm, gCommitFailure) << "the failure crosses to the caller";
    EXPECT_TRUE(caughtInUser.IsNil()) << "and is not raised in the user actor";
    EXPECT_TRUE(switchingDisabledInCommit);
    EXPECT_FALSE(Scheduler_SwitchingDisabled(iScheduler));
    EXPECT_EQ(RunListCount(), 0u);
    EXPECT_TRUE(AllEnded());
    iUserActor = nilObject;
    // The next pass again expects exactly one entry, so the records of this one must go.
    gStatesDuringCommit.clear();
    gSwitchingDisabledDuringCommit.clear();
  }
}

TEST_F(CommitChangesTest, OnTheUserActorTheCommitRunsAtOnceWithoutTheRunList) {
  bool committedBeforeReturn = false;
  uint32_t listed = 0;
  RAMReference user = NewActor([&] {
    ClassMethod(kSystemClass, kCommitAllChangesClassOperation);
    // Read inside the actor right after the call: once the host has control again, a commit done
    // at once looks the same as one done later from the list.
    committedBeforeReturn = Commits() == 1;
    listed = RunListCount();
    iUserActor = nilObject;  // the user actor's end would restart the system
  });
  Actor(user).SetForUser(true);
  iUserActor = user;
  RunNextFromHost();
  EXPECT_TRUE(committedBeforeReturn);
  EXPECT_EQ(listed, 0u);
  iUserActor = nilObject;
}

TEST_F(CommitChangesTest, ARequestWhoseWaiterIsGoneIsFreedByTheUserActor) {
  // The caller's two accesses left -1; a waiter that went away gave its
  // place back, leaving 0.
  const uint32_t freeBefore = MainRAMHeap().FreeSpace();
  const Address request = NewLockedBuffer(CommitRequest::size);
  // Shows that the request takes heap space at all; otherwise the equality at the end would prove
  // nothing.
  ASSERT_LT(MainRAMHeap().FreeSpace(), freeBefore);
  const RAMReference semaphore = NewSemaphore(0);
  // The request is filled in by hand as a caller would leave it: the class to commit, the
  // semaphore the caller waits on, and no failure yet.
  Board::Store32(request + CommitRequest::classNumberOffset, kSystemClass.Value());
  Board::Store32(request + CommitRequest::semaphoreOffset, semaphore.Value());
  Board::Store32(request + CommitRequest::failureOffset, 0);
  System_CommitForUser(request);
  EXPECT_EQ(Commits(), 1u);
  EXPECT_FALSE(IsSemaphore(semaphore)) << "the semaphore was destroyed";
  EXPECT_EQ(MainRAMHeap().FreeSpace(), freeBefore) << "the request was freed";
}

TEST_F(CommitChangesTest, CleanUpMemoryRecordsWholeKilobytesCommitsAndRestarts) {
  struct Case {
    uint32_t freeBytes, kilobytes;
  };
  // The bytes are divided by 1024 and rounded down: 1536 gives 1, 1023 gives 0 and 2048 gives 2.
  for (const Case& c : {Case{1536, 1}, Case{1023, 0}, Case{2048, 2}}) {
    SCOPED_TRACE(c.freeBytes);
    Calls().clear();
    MemoryFigures().totalFree = c.freeBytes;
    iMemoryAnnouncements = NewViewable();
    // The operation ends in a reset and does not return, so it runs under the harness, which
    // reports how the board stopped.
    EXPECT_EQ(Board::RunUntilStopped([&] { ObjectMethod(system.Value(), kCleanUpMemoryOperation); }),
              Board::BoardStop::kWarmReset);
    EXPECT_EQ(System_Word(system, SystemFields::lastFreeMemoryOffset), c.kilobytes);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"retract memory announcements", "close all windows",
                                                 "clean-up button highlighted 0", "announce starting",
                                                 "commit card flags", "redraw", "busy cursor", "compact all",
                                                 "shutdown reason silent 0"}));
  }
}

}  // namespace
