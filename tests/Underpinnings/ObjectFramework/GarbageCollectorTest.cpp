/*
 * Builds small graphs of nodes in an OwnershipWorld, runs the collector over them and checks which
 * nodes still exist. A test stores what it wants kept in gCollectorTestRoot, then calls
 * DeallocateGarbage, one of the routines that only report, or the timer routine. The node
 * references left in host variables serve just to ask W::Exists afterwards. The bring-up stage,
 * the disabling depth and the count of recent deletions outlive a test, so whatever a test changes
 * there is put back before it ends.
 */
#include "Underpinnings/ObjectFramework/GarbageCollector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OwnershipWorld.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/GarbageCollectionDisabling.h"
#include "Underpinnings/Volumes/BringupStage.h"

// What the tests keep across a collection: a system global is a root, a
// host variable is not.
TAVEL_SYSTEM_GLOBAL constinit RAMReference gCollectorTestRoot;

namespace {

using namespace ownership_world;
using W = OwnershipWorld;

// Gives each test its own world and the stage at which the collector agrees to run. As a member, w
// is built before the constructor's body and destroyed after the destructor's body, so the stage
// is raised over a finished world.
class GarbageCollectorTest : public ::testing::Test {
 protected:
  GarbageCollectorTest() { BringupStage::SetSystemStage(SystemBringupStage::kFull); }
  // The root is a global that outlives w. It is cleared while the world still stands, so that the
  // next test does not start with a root naming an object of a world that is gone.
  ~GarbageCollectorTest() override {
    gCollectorTestRoot = nilObject;
    BringupStage::SetSystemStage(SystemBringupStage::kInitial);
  }
  OwnershipWorld w;
};

// The arguments of Node after its value are its references, with the weak one last. Node 6
// therefore holds one object strongly and one weakly, and both must survive.
TEST_F(GarbageCollectorTest, WhatNoRootReachesIsFreedAndWeakReferencesKeepObjectsAlive) {
  RAMReference weaklyHeld = w.Node(1);
  RAMReference strongly = w.Node(2);
  RAMReference ephemeral = w.Node(3);
  // The flag sits in the header that goes with the block's data. Nothing refers to this node, so
  // the flag alone carries it through both collections below.
  CommonHeader::OfData(Locator::Of(ephemeral).BlockPointer()).SetEphemeral(true);
  RAMReference garbage = w.Node(4, w.Node(5));
  // Read now, because the garbage node's block can no longer be asked for its child once the
  // collection has freed it.
  RAMReference garbageChild = W::Ref(garbage, kFirst);
  gCollectorTestRoot = w.Node(6, strongly, nilObject, weaklyHeld);
  DeallocateGarbage();
  for (RAMReference alive : {gCollectorTestRoot, strongly, weaklyHeld, ephemeral})
    EXPECT_TRUE(W::Exists(alive)) << std::hex << alive.Value();
  EXPECT_FALSE(W::Exists(garbage));
  EXPECT_FALSE(W::Exists(garbageChild));
  EXPECT_EQ(currentPhase, phaseNone);
  // Once the root lets go, its objects go too.
  RAMReference root = gCollectorTestRoot;
  // The reference was copied to a host variable first: that does not keep the node alive, but lets
  // the test ask about it after the root is nil.
  gCollectorTestRoot = nilObject;
  DeallocateGarbage();
  EXPECT_FALSE(W::Exists(root));
  EXPECT_FALSE(W::Exists(strongly));
  EXPECT_TRUE(W::Exists(ephemeral));
}

// Two disables and one enable leave a depth of one, so the first request frees nothing. The second
// enable brings the depth to zero, which leaves the stage as the one thing that stops the next
// request.
TEST_F(GarbageCollectorTest, DisablingNestsAndARequestBeforeTheSystemIsUpDoesNothing) {
  RAMReference garbage = w.Node(1);
  DisableGarbageCollection();
  DisableGarbageCollection();
  EnableGarbageCollection();
  DeallocateGarbage();
  EXPECT_TRUE(W::Exists(garbage));
  EnableGarbageCollection();
  BringupStage::SetSystemStage(SystemBringupStage::kInitial);
  // Emptied here so that the message looked for below can only come from the request that follows.
  ClearDebugLog();
  DeallocateGarbage();
  EXPECT_TRUE(W::Exists(garbage));
  if constexpr (kSimulatorBuild) {
    bool logged = false;
    for (const std::string& line : DebugLogLines())
      logged = logged || line.find("Why deallocating garbage before we are ready to do so") != std::string::npos;
    EXPECT_TRUE(logged);
  }
  BringupStage::SetSystemStage(SystemBringupStage::kFull);
  // The same node goes at last, which shows that it was garbage all along and that the two refused
  // requests left the collector usable.
  DeallocateGarbage();
  EXPECT_FALSE(W::Exists(garbage));
}

// A list the runtime holds from the host keeps the collector off; should
// the collector run all the same (its depth let down behind the holder's
// back), the simulator build reports that collection, and only that one.
TEST_F(GarbageCollectorTest, ACollectionWhileAListIsHeldFromTheHostIsReported) {
  RAMReference garbage = w.Node(1);
  // Reports add up over the whole run, so the test compares with this starting count and not with
  // zero.
  const size_t checksBefore = FailedChecksReported().size();
  DebuggerOutputCapture quiet;
  {
    HostHeldList held;
    DeallocateGarbage();
    EXPECT_TRUE(W::Exists(garbage)) << "held off";
    EXPECT_EQ(FailedChecksReported().size(), checksBefore);
    // Takes back the one disable that the holder made, so the next collection really runs while
    // the list is still held. The disable after it restores the depth that the holder's destructor
    // expects to let down.
    EnableGarbageCollection();
    DeallocateGarbage();
    DisableGarbageCollection();
  }
  // With the holder gone this is an ordinary collection. The count checked next is still just one
  // above the start, so this one added no report.
  DeallocateGarbage();
  const size_t reported = kSimulatorBuild ? 1 : 0;
  ASSERT_EQ(FailedChecksReported().size(), checksBefore + reported);
  if (reported != 0) {
    EXPECT_NE(FailedChecksReported().back().find("no list held from the host at a collection"), std::string::npos);
  }
  EXPECT_EQ(hostHeldLists, 0u);
}

// Every node reached adds a leaf to the stack, so a chain of 1000 needs far more than 16 entries.
// What does not fit has to be found again by a rescan, and one missed node would cost the whole
// chain behind it.
TEST_F(GarbageCollectorTest, AChainLongerThanTheMarkStackIsMarkedWholeThroughTheRescan) {
  // The emergency buffer taken, the 16 entries of the collector's stack are all it has.
  RAMHeap main = MainRAMHeap();
  bool wasInUse = main.EmergencyBufferInUse();
  main.SetEmergencyBufferInUse(true);
  std::vector<RAMReference> chain;
  RAMReference next;
  for (int i = 0; i < 1000; ++i) {
    // Each node owns a leaf and the next; the next is scanned first, so
    // that the leaves pile up on the stack.
    next = w.Node(uint32_t(i), w.Node(uint32_t(i)), next);
    chain.push_back(next);
  }
  gCollectorTestRoot = next;
  RAMReference garbage = w.Node(7);
  DeallocateGarbage();
  // The flag belongs to the main heap, not to the collector, so it goes back to its earlier value
  // as soon as the collection is over.
  main.SetEmergencyBufferInUse(wasInUse);
  // Without an overflow the test would pass and prove nothing about the rescan.
  EXPECT_GT(LastCollectionOverflows(), 0u);
  uint32_t alive = 0;
  // Counts a node only if its leaf lives too. The && matters: the leaf's reference is read from
  // the node's block, which must still exist.
  for (RAMReference node : chain) alive += W::Exists(node) && W::Exists(W::Ref(node, kFirst));
  EXPECT_EQ(alive, 1000u);
  EXPECT_FALSE(W::Exists(garbage));
}

TEST_F(GarbageCollectorTest, MarkingAllocatesNothing) {
  RAMReference next;
  for (int i = 0; i < 200; ++i) next = w.Node(uint32_t(i), w.Node(uint32_t(i)), next);
  gCollectorTestRoot = next;
  RAMHeap main = MainRAMHeap();
  ASSERT_FALSE(main.IsNil());
  uint32_t before = main.FreeSpace();
  DeallocateGarbage();
  // The lowest free space seen while marking equals the free space before it, so not even a block
  // allocated and released again in between goes unnoticed.
  EXPECT_EQ(LastCollectionLeastFreeWhileMarking(), before);
}

uint32_t CountOf(RAMReference list) { return uint32_t(ObjectMethod(list.Value(), kCountOperation)); }
// The search starts from position 0, and a result of 0 means that the object is not in the list.
bool ListHolds(RAMReference list, RAMReference object) { return ObjectList_FindAfter(list, object, 0) != 0; }

// The count must be exactly 2, the garbage node and its child. The list returned is a new object
// itself, and it must not appear among the garbage it names.
TEST_F(GarbageCollectorTest, ListGarbageNamesWhatACollectionWouldFreeAndFreesNothing) {
  RAMReference garbage = w.Node(1, w.Node(2));
  RAMReference garbageChild = W::Ref(garbage, kFirst);
  gCollectorTestRoot = w.Node(3);
  RAMReference list = ListGarbage();
  ASSERT_FALSE(list.IsNil());
  EXPECT_EQ(CountOf(list), 2u);
  EXPECT_TRUE(ListHolds(list, garbage));
  EXPECT_TRUE(ListHolds(list, garbageChild));
  EXPECT_FALSE(ListHolds(list, gCollectorTestRoot));
  EXPECT_TRUE(W::Exists(garbage));
  EXPECT_TRUE(W::Exists(garbageChild));
}

// Both kinds of reference count as a reason to stay, so the node held weakly by one and strongly
// by another has two referrers. The root is not among them, since it refers to those two and not
// to the node itself.
TEST_F(GarbageCollectorTest, WhyNotGarbageAnswersNilForGarbageAndTheReferrersOtherwise) {
  RAMReference held = w.Node(1);
  RAMReference byStrong = w.Node(2, held);
  RAMReference byWeak = w.Node(3, nilObject, nilObject, held);
  gCollectorTestRoot = w.Node(4, byStrong, byWeak);
  RAMReference garbage = w.Node(5);
  w.Node(6, garbage);  // a referrer that is garbage itself
  EXPECT_TRUE(WhyNotGarbage(garbage).IsNil());
  RAMReference referrers = WhyNotGarbage(held);
  ASSERT_FALSE(referrers.IsNil());
  EXPECT_EQ(CountOf(referrers), 2u);
  EXPECT_TRUE(ListHolds(referrers, byStrong));
  EXPECT_TRUE(ListHolds(referrers, byWeak));
  EXPECT_TRUE(W::Exists(garbage));  // nothing is freed
  EXPECT_EQ(currentPhase, phaseNone);
}

// Keeps the lines that have two spaces in a row somewhere, which picks the heading, the items and
// the closing count out of the rest of the log.
std::vector<std::string> GarbageLogLines() {
  std::vector<std::string> lines;
  for (const std::string& line : DebugLogLines())
    if (line.find("  ") != std::string::npos) lines.push_back(line);
  return lines;
}
// The length is compared first, because the unsigned subtraction would wrap for a line shorter
// than the ending.
bool EndsWith(const std::string& line, const std::string& end) {
  return line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0;
}

TEST_F(GarbageCollectorTest, LogGarbageWritesTheItemsAndTheirCount) {
  if constexpr (!kSimulatorBuild) GTEST_SKIP() << "the device build logs nothing";
  struct Case {
    uint32_t items;
    const char* last;
  };
  for (const Case& c : {Case{1, "  1 item has been deallocated"}, Case{3, "  3 items have been deallocated"}}) {
    std::vector<RAMReference> garbage;
    for (uint32_t i = 0; i < c.items; ++i) garbage.push_back(w.Node(i));
    ClearDebugLog();
    LogGarbage();
    std::vector<std::string> lines = GarbageLogLines();
    // One heading, one line for each item and one count: three items give five lines, with the
    // items at indexes 1 to 3.
    ASSERT_EQ(lines.size(), c.items + 2) << c.items;
    EXPECT_TRUE(EndsWith(lines.front(), "  The garbage collector is deallocating the following items:"));
    EXPECT_TRUE(EndsWith(lines.back(), c.last)) << lines.back();
    for (uint32_t i = 1; i <= c.items; ++i) EXPECT_TRUE(EndsWith(lines[i], " (transient)")) << lines[i];
    for (RAMReference object : garbage) EXPECT_TRUE(W::Exists(object));
    // LogGarbage frees nothing, so the nodes are collected here; otherwise the second case would
    // list four items instead of three.
    DeallocateGarbage();
  }
}

// The threshold itself is enough: 1999 deletions do not collect, 2000 do.
TEST_F(GarbageCollectorTest, TheTimerCollectsOnlyPastTheThresholdAndWithoutPostponement) {
  struct Case {
    uint32_t deleted;
    bool postponed;
    bool collects;
  };
  const Case cases[] = {{1999, false, false}, {2000, false, true}, {2000, true, false}, {5000, false, true}};
  EXPECT_EQ(recentlyDeletedThreshold, 2000u);
  EXPECT_EQ(garbageCollectionTimerInterval, 15000u);
  for (const Case& c : cases) {
    RAMReference garbage = w.Node(1);
    numRecentlyDeletedTransient = c.deleted;
    if (c.postponed) PostponeHousekeeping();
    GarbageCollectionTimerFired();
    EXPECT_EQ(!W::Exists(garbage), c.collects) << c.deleted << " " << c.postponed;
    EXPECT_FALSE(gcPostponementRequested);
    // A postponement holds for one period only.
    GarbageCollectionTimerFired();
    // The postponed firing collected nothing and used up the request, so the second firing finds
    // the count still high enough and collects.
    if (c.postponed) {
      EXPECT_FALSE(W::Exists(garbage)) << c.deleted;
    }
    DeallocateGarbage();
  }
  // The count is a global, and a high value left behind could set off a collection in a later
  // test.
  numRecentlyDeletedTransient = 0;
}

}  // namespace
