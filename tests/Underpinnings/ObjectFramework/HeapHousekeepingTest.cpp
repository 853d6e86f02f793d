// The object-level compactors of a RAM heap: which of them run for which
// request, and how often the collector may run through the list. The
// collector, ephemeral recycling and the cluster walk of the extra-shadow
// destroyer are stood in for by routines that count their calls.
#include <gtest/gtest.h>

#include <cstdint>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/GarbageCollector.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"

namespace {

struct Counts {
  uint32_t collections = 0;
  uint32_t recyclings = 0;
  uint32_t clusterWalks = 0;
};
Counts gCounts;

// Puts a counting routine in place of a system routine while it lives.
class StandIn {
 public:
  // The initializer list reads the current routine before the body replaces it, so the destructor
  // has the right one to put back.
  StandIn(CodeWord code, NativeRoutine routine) : code_(code), original_(NativeCodeTable::Routine(code)) {
    NativeCodeTable::RegisterSystemRoutine(code, nullptr);
    NativeCodeTable::RegisterSystemRoutine(code, routine);
  }
  ~StandIn() {
    NativeCodeTable::RegisterSystemRoutine(code_, nullptr);
    NativeCodeTable::RegisterSystemRoutine(code_, original_);
  }

 private:
  CodeWord code_;
  NativeRoutine original_;
};

class HeapHousekeepingTest : public ::testing::Test {
 protected:
  HeapHousekeepingTest() {
    gCounts = Counts();
    heap.RegisterObjectCompactors(true);
  }
  ClusterWorld world{ClusterWorld::kLinkedClasses};
  StandIn collector{SystemRoutineCode::kObject_DeallocateGarbage,
                    [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
                      ++gCounts.collections;
                      return 0;
                    }};
  StandIn recycler{SystemRoutineCode::kObject_RecycleUnusedEphemerals,
                   [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
                     ++gCounts.recyclings;
                     return 0;
                   }};
  StandIn clusterWalk{SystemRoutineCode::kObjectCluster_EachCluster,
                      [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
                        ++gCounts.clusterWalks;
                        return 0;
                      }};
  RAMHeap heap = world.heap;
};

// A time of 5000 since the last collection is still too soon and 5001 is enough. The time is set
// afresh for each case, and the counts are cleared, so each case expects 0 or 1 and not a running
// total.
TEST_F(HeapHousekeepingTest, TheListRunsTheCollectorAtMostEvery5001MillisecondsButRunAllCompactorsAlways) {
  ASSERT_EQ(heap.NumCompactionFunctions(), 5u);
  struct Case {
    uint32_t sinceLast;
    uint32_t collections;
  };
  for (Case c : {Case{1, 0}, Case{5000, 0}, Case{5001, 1}, Case{60000, 1}}) {
    SCOPED_TRACE(c.sinceLast);
    gCounts = Counts();
    lastGarbageCollectionTime = Now() - c.sinceLast;
    HeapCompactionParams params{heap.GetAddress(), kAllOnes, kNilAddress, nilObject};
    heap.RunCompactor(kRunGarbageCollectorNotTooSoon, &params);
    EXPECT_EQ(gCounts.collections, c.collections);
  }
  gCounts = Counts();
  // Only 1 has passed, which the cases above show to be too soon for the list; RunAllCompactors
  // collects all the same.
  lastGarbageCollectionTime = Now() - 1;
  heap.RunAllCompactors();
  EXPECT_EQ(gCounts.collections, 1u);
  EXPECT_EQ(gCounts.recyclings, 1u);
  EXPECT_EQ(gCounts.clusterWalks, 1u);
  EXPECT_FALSE(heap.CompactionLock());
}

TEST_F(HeapHousekeepingTest, ARequestForOneSubheapRunsNoObjectCompactor) {
  Subheap subheap = heap.ContainingSubheap(Locator::Of(world.NewCluster()).BlockPointer());
  ASSERT_FALSE(subheap.IsNil());
  // Long enough ago that the time limit cannot be what keeps the collector from running; the count
  // of 0 is then due to the subheap named in the request.
  lastGarbageCollectionTime = Now() - 60000;
  EXPECT_TRUE(heap.RunCompactors(0x1000000, subheap).IsNil());
  EXPECT_EQ(gCounts.collections, 0u);
  EXPECT_EQ(gCounts.recyclings, 0u);
  EXPECT_EQ(gCounts.clusterWalks, 0u);
  // The same request for the whole heap runs each once.
  EXPECT_TRUE(heap.RunCompactors(0x1000000, Subheap()).IsNil());
  EXPECT_EQ(gCounts.collections, 1u);
  EXPECT_EQ(gCounts.recyclings, 1u);
  EXPECT_EQ(gCounts.clusterWalks, 1u);
}

// Held by the test, the lock keeps the housekeepers out. Once it is let go they run, and it must
// be free again when they are done, or later requests would be turned away.
TEST_F(HeapHousekeepingTest, HousekeepersRunUnderTheLockAndNotAtAllWhileItIsHeld) {
  // Set to the present moment, so that the collection counted at the end shows that housekeeping
  // ignores the time limit.
  lastGarbageCollectionTime = Now();
  heap.SetCompactionLock(true);
  heap.RunHousekeepersOnHeap();
  EXPECT_EQ(gCounts.collections, 0u);
  heap.SetCompactionLock(false);
  heap.RunHousekeepersOnHeap();
  // The collector runs however recently it ran.
  EXPECT_EQ(gCounts.collections, 1u);
  EXPECT_EQ(gCounts.recyclings, 1u);
  EXPECT_EQ(gCounts.clusterWalks, 1u);
  EXPECT_FALSE(heap.CompactionLock());
}

}  // namespace
