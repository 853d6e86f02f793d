// The pending-semaphore stack: how releases recorded at interrupt level are
// laid out in its fifteen slots, merged when it is full, and handed out
// again, most recent first.
#include "Underpinnings/Kernel/Semaphore/PendingSemaphores.h"

#include <gtest/gtest.h>

#include "Platform/Board/HostSections.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"

namespace {

using namespace semaphore_world;

class PendingSemaphoresTest : public ::testing::Test, public SemaphoreWorld {
 protected:
  std::vector<RAMReference> Semaphores(int n) {
    std::vector<RAMReference> made;
    for (int i = 0; i < n; ++i) made.push_back(NewSemaphore(0));
    return made;
  }
  // Everything the stack hands out, in order.
  static std::vector<RAMReference> Drain() {
    std::vector<RAMReference> out;
    for (RAMReference s = Semaphore_CheckPendingSemaphore(); !s.IsNil(); s = Semaphore_CheckPendingSemaphore())
      out.push_back(s);
    return out;
  }
  // Slots 1 to the top: (count, semaphore).
  static std::vector<std::pair<int32_t, RAMReference>> Slots() {
    std::vector<std::pair<int32_t, RAMReference>> slots;
    for (uint32_t i = 1; i <= semaphorePendingSP / kPendingSemaphoreEntrySize; ++i)
      slots.emplace_back(semaphorePendingStack[i].count, semaphorePendingStack[i].semaphore);
    return slots;
  }
};

TEST_F(PendingSemaphoresTest, TheStackPointerIsTheTopEntrysByteOffsetAndSlotZeroStaysEmpty) {
  auto s = Semaphores(2);
  EXPECT_EQ(semaphorePendingSP, 0);
  Semaphore_ReleaseSoon(s[0]);
  EXPECT_EQ(semaphorePendingSP, 8);
  Semaphore_ReleaseSoon(s[1]);
  EXPECT_EQ(semaphorePendingSP, 16);
  EXPECT_TRUE(semaphorePendingStack[0].semaphore.IsNil());
  EXPECT_EQ(semaphorePendingStack[0].count, 0);
  EXPECT_EQ(Slots(), (std::vector<std::pair<int32_t, RAMReference>>{{0, s[0]}, {0, s[1]}}));
}

TEST_F(PendingSemaphoresTest, RepeatsOnTheTopShareOneEntryAndEntriesYieldMostRecentFirst) {
  auto s = Semaphores(3);
  struct Case {
    const char* what;
    std::vector<int> releases;  // indexes into s
    std::vector<std::pair<int32_t, int>> slots;
    std::vector<int> yielded;
  };
  const Case cases[] = {
      {"three in a row: one entry, three releases", {0, 0, 0}, {{2, 0}}, {0, 0, 0}},
      {"not on the top: a new entry", {0, 1, 0}, {{0, 0}, {0, 1}, {0, 0}}, {0, 1, 0}},
      {"mixed", {0, 1, 1, 2}, {{0, 0}, {1, 1}, {0, 2}}, {2, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    for (int i : c.releases) Semaphore_ReleaseSoon(s[i]);
    std::vector<std::pair<int32_t, RAMReference>> slots;
    for (auto [count, i] : c.slots) slots.emplace_back(count, s[i]);
    EXPECT_EQ(Slots(), slots) << c.what;
    std::vector<RAMReference> yielded;
    for (int i : c.yielded) yielded.push_back(s[i]);
    EXPECT_EQ(Drain(), yielded) << c.what;
    EXPECT_EQ(semaphorePendingSP, 0) << c.what;
  }
}

std::vector<std::pair<Board::HostSection, bool>> gSectionSteps;
void RecordSection(Board::HostSection section, bool enter) { gSectionSteps.emplace_back(section, enter); }

TEST_F(PendingSemaphoresTest, TheStackChangesInsideTheHostsPendingSemaphoreSection) {
  auto s = Semaphores(2);
  gSectionSteps.clear();
  Board::SetHostSectionHook(&RecordSection);
  Semaphore_ReleaseSoon(s[0]);
  Semaphore_ReleaseSoon(s[1]);
  Semaphore_ForgetPending(s[1]);
  const std::vector<RAMReference> drained = Drain();
  Board::SetHostSectionHook(nullptr);
  EXPECT_EQ(drained, (std::vector<RAMReference>{s[0]}));
  using Step = std::pair<Board::HostSection, bool>;
  const Step enter{Board::HostSection::kPendingSemaphores, true};
  const Step leave{Board::HostSection::kPendingSemaphores, false};
  // Two releases, the forgetting, two checks (the second finds it empty).
  EXPECT_EQ(gSectionSteps, (std::vector<Step>{enter, leave, enter, leave, enter, leave, enter, leave, enter, leave}));
}

TEST_F(PendingSemaphoresTest, AFullStackMergesWhatItCanAndDropsTheRest) {
  auto s = Semaphores(16);
  // 14 entries with s[0] at slots 2 and 9: a new semaphore takes slot 2,
  // the higher entry takes its release over.
  {
    std::vector<int> layout = {1, 0, 2, 3, 4, 5, 6, 7, 0, 8, 9, 10, 11, 12};
    for (int i : layout) Semaphore_ReleaseSoon(s[i]);
    ASSERT_EQ(semaphorePendingSP, kPendingSemaphoreFullSP);
    Semaphore_ReleaseSoon(s[13]);
    EXPECT_EQ(semaphorePendingSP, kPendingSemaphoreFullSP);
    EXPECT_EQ(semaphorePendingStack[2].semaphore, s[13]);
    EXPECT_EQ(semaphorePendingStack[2].count, 0);
    EXPECT_EQ(semaphorePendingStack[9].semaphore, s[0]);
    EXPECT_EQ(semaphorePendingStack[9].count, 1);
    // No release is lost: s[0] still yields twice.
    std::vector<RAMReference> yielded = Drain();
    EXPECT_EQ(std::count(yielded.begin(), yielded.end(), s[0]), 2);
    EXPECT_EQ(std::count(yielded.begin(), yielded.end(), s[13]), 1);
    EXPECT_EQ(yielded.size(), 15u);
  }
  // 14 distinct entries: a release of one of them joins its entry, even
  // below the top; a 15th semaphore is dropped and said so.
  {
    for (int i = 0; i < 14; ++i) Semaphore_ReleaseSoon(s[i]);
    Semaphore_ReleaseSoon(s[3]);
    EXPECT_EQ(semaphorePendingStack[4].count, 1);
    ClearDebugLog();
    Semaphore_ReleaseSoon(s[15]);
    EXPECT_EQ(semaphorePendingSP, kPendingSemaphoreFullSP);
    for (uint32_t slot = 1; slot <= 14; ++slot) EXPECT_NE(semaphorePendingStack[slot].semaphore, s[15]);
    EXPECT_EQ(DebugLogContains("Too many pending semaphores to allow another ReleaseSoon"), kSimulatorBuild);
    EXPECT_EQ(Drain().size(), 15u);
  }
}

TEST_F(PendingSemaphoresTest, AnEntryThatIsNoLongerASemaphoreIsSkipped) {
  auto s = Semaphores(2);
  RAMReference notOne = world.classes.World().NewObject(ClassNumber(600), 8);
  Semaphore_ReleaseSoon(s[0]);
  Semaphore_ReleaseSoon(notOne);
  Semaphore_ReleaseSoon(notOne);
  Semaphore_ReleaseSoon(s[1]);
  Semaphore_ReleaseSoon(RAMReference(0x12345670));  // no object at all
  ClearDebugLog();
  EXPECT_EQ(Drain(), (std::vector<RAMReference>{s[1], s[0]}));
  EXPECT_EQ(DebugLogContains("CheckPendingSemaphore found a non-semaphore"), kSimulatorBuild);
  EXPECT_EQ(semaphorePendingSP, 0);
}

TEST_F(PendingSemaphoresTest, TheIntrinsicsByNumber) {
  auto s = Semaphores(1);
  EXPECT_EQ(Intrinsic(kSomethingMadeRunableByInterruptIntrinsic) & 0xFF, 0u);
  Intrinsic(kReleaseSoonIntrinsic, s[0].Value());
  EXPECT_EQ(Intrinsic(kSomethingMadeRunableByInterruptIntrinsic) & 0xFF, 1u);
  EXPECT_EQ(Ref(Intrinsic(kCheckPendingSemaphoreIntrinsic)), s[0]);
  EXPECT_EQ(Ref(Intrinsic(kCheckPendingSemaphoreIntrinsic)), nilObject);
  // Queued system-level work counts as well.
  Semaphore_RunSoon(false, TransitionVector{kNoBusyCursorCode, 0}, 0);
  EXPECT_TRUE(Semaphore_SomethingMadeRunableByInterrupt());
  Semaphore_CheckPendingRun(false);
  EXPECT_FALSE(Semaphore_SomethingMadeRunableByInterrupt());
}

TEST_F(PendingSemaphoresTest, AReleaseSoonOfTheWaitersSemaphoreLetsItGoOnWithoutASwitch) {
  RAMReference semaphore = NewSemaphore(0);
  NewActor([&] {
    log.push_back("W1");
    Semaphore_ReleaseSoon(semaphore);  // as an interrupt handler would, before the wait
    Access(semaphore);
    log.push_back("W2");
  });
  NewActor([&] { log.push_back("R"); });
  RunNextFromHost();
  EXPECT_EQ(log, (Log{"W1", "W2", "R"}));
  EXPECT_EQ(Count(semaphore), 0);
  EXPECT_TRUE(AllEnded());
}

}  // namespace
