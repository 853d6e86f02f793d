/*
 * Tests the plain and flagged range lists, which hold references as runs of a first element and a
 * length, with elements 8 bytes apart. The fixture builds a class world and a current cluster; the
 * tests then create lists, add runs by sending operations, and check counts, lookups, walks and
 * removals. Walks report through callbacks that append to a Recorder, so comparing one flat vector
 * checks contents, grouping and order together. Removing a single element goes through a direct
 * function call, while removing a whole run is an operation sent to the list.
 */
#include "Underpinnings/FrozenObjects/ObjectRangeList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

namespace {

using Visits = std::vector<uint32_t>;

// Records each element (or each run's first and length) it is given; ends
// the walk with the element once `stopAt` is met.
struct Recorder {
  // Flat, with a stride set by the callback: one word for a plain element, two for a run or a
  // flagged element, three for a flagged run. Expected values must use the same stride.
  Visits seen;
  // The default 0 stops no walk, since the answer for a matching element would itself be 0, which
  // means go on.
  uint32_t stopAt = 0;
};
uint32_t RecordElement(RAMReference element, void* p) {
  auto& r = *static_cast<Recorder*>(p);
  r.seen.push_back(element.Value());
  return element.Value() == r.stopAt ? element.Value() : 0;
}
uint32_t RecordRun(RAMReference first, uint32_t length, void* p) {
  auto& r = *static_cast<Recorder*>(p);
  r.seen.insert(r.seen.end(), {first.Value(), length});
  return 0;
}
uint32_t RecordFlaggedRun(RAMReference first, uint32_t length, uint32_t flags, void* p) {
  auto& r = *static_cast<Recorder*>(p);
  r.seen.insert(r.seen.end(), {first.Value(), length, flags});
  return 0;
}
uint32_t RecordFlaggedElement(RAMReference element, uint32_t flags, void* p) {
  auto& r = *static_cast<Recorder*>(p);
  r.seen.insert(r.seen.end(), {element.Value(), flags});
  return 0;
}

// Fake run starts: the lists keep references without following them.
constexpr uint32_t kRunA = 0x00400004;
constexpr uint32_t kRunB = 0x00500004;
// The starts lie 0x100000 apart, so the short runs used here, at 8 bytes an element, cannot meet
// or overlap.
constexpr uint32_t kRunC = 0x00600004;

class ObjectRangeListTest : public ::testing::Test {
 protected:
  ObjectRangeListTest() {
    world.SetFixedWords(kObjectListClass, 0);
    world.SetFixedWords(kIntegerListClass, 0);
    world.SetFixedWords(kObjectRangeListClass, object_range_list_fields::kFixedWords);
    world.SetFixedWords(kObjectRangeListWithFlagsClass, object_range_list_fields::kFlaggedFixedWords);
    // New names no cluster, so the current one is set here, before a test creates a list.
    gCurrentCluster = world.NewCluster();
  }
  static RAMReference New(ClassNumber k) { return RAMReference(uint32_t(ClassMethod(k, kNewClassOperation))); }
  // The values may be integers, callbacks or a Recorder pointer. The answer is cut to 32 bits,
  // enough for a count, a reference or a callback's result.
  template <class... Values>
  static uint32_t Send(RAMReference list, OperationNumber operation, Values... values) {
    return uint32_t(ObjectMethod(list.Value(), operation, Arguments(values...)));
  }
  // Runs of 3 (from A) and 2 (from B).
  RAMReference ThreeAndTwo(ClassNumber k = kObjectRangeListClass) {
    RAMReference list = New(k);
    Send(list, kAddRangeLastOperation, kRunA, 3);
    Send(list, kAddRangeLastOperation, kRunB, 2);
    return list;
  }

  ClusterWorld world{ClusterWorld::kLinkedClasses};
};

TEST_F(ObjectRangeListTest, ElementsAreCountedAndFoundAcrossRuns) {
  // Runs added without flags must count and index alike in both classes.
  for (ClassNumber k : {kObjectRangeListClass, kObjectRangeListWithFlagsClass}) {
    SCOPED_TRACE(k.Value());
    RAMReference list = ThreeAndTwo(k);
    EXPECT_EQ(Send(list, kCountOperation), 5u);
    EXPECT_EQ(Send(list, kRangeCountOperation), 2u);
    EXPECT_EQ(Send(list, kHasElementsOperation), 1u);
    // Positions count from 1, so 0 and 6 both answer nil. Position 4 is past the three elements of
    // the first run and lands on the start of the second.
    const uint32_t expected[] = {0, kRunA, kRunA + 8, kRunA + 16, kRunB, kRunB + 8, 0};
    for (uint32_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(Send(list, kAtOperation, i), expected[i]) << i;
  }
  RAMReference empty = New(kObjectRangeListClass);
  EXPECT_EQ(Send(empty, kCountOperation), 0u);
  EXPECT_EQ(Send(empty, kHasElementsOperation), 0u);
  EXPECT_EQ(Send(empty, kAtOperation, 1), 0u);
}

TEST_F(ObjectRangeListTest, WalksVisitTheElementsAfterAPositionInOrder) {
  RAMReference list = ThreeAndTwo();
  struct Case {
    uint32_t after;
    Visits seen;
  };
  // After 2 the walk starts inside the first run, at its third element; after 3 it starts exactly
  // at the next run. The largest position would wrap to 0 if one were added to it, and a walk from
  // there would wrongly visit everything.
  const Case cases[] = {
      {0, {kRunA, kRunA + 8, kRunA + 16, kRunB, kRunB + 8}},
      {2, {kRunA + 16, kRunB, kRunB + 8}},
      {3, {kRunB, kRunB + 8}},
      {4, {kRunB + 8}},
      {5, {}},
      {0xFFFFFFFF, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    Recorder r;
    EXPECT_EQ(Send(list, kEachAfterOperation, c.after, &RecordElement, &r), 0u);
    EXPECT_EQ(r.seen, c.seen);
  }
  // Each is EachAfter(0); a non-zero answer ends the walk and is answered.
  Recorder stop{{}, kRunA + 8};
  EXPECT_EQ(Send(list, kEachOperation, &RecordElement, &stop), kRunA + 8);
  // The element that ends the walk is itself recorded, and nothing after it is.
  EXPECT_EQ(stop.seen, (Visits{kRunA, kRunA + 8}));
  Recorder runs;
  EXPECT_EQ(Send(list, kEachObjectRangeOperation, &RecordRun, &runs), 0u);
  EXPECT_EQ(runs.seen, (Visits{kRunA, 3, kRunB, 2}));
}

TEST_F(ObjectRangeListTest, FlaggedWalksVisitOnlyRunsWithEveryBitOfTheMask) {
  RAMReference list = New(kObjectRangeListWithFlagsClass);
  Send(list, kAddRangeWithFlagsLastOperation, kRunA, 2, 0x3);
  Send(list, kAddOneWithFlagsLastOperation, kRunB, 0x1);
  // Added without flags: flags 0.
  Send(list, kAddRangeLastOperation, kRunC, 1);
  // 64 bytes on is eight elements past kRunC, so this element does not continue that run and is
  // expected as a run of its own.
  Send(list, kAddOneLastOperation, kRunC + 64);
  struct Case {
    uint32_t mask;
    Visits runs;
  };
  // Mask 0 asks for no bits, so even runs with flags 0 pass. For mask 0x3 the run at kRunB fails:
  // 0x1 & 0x3 is 0x1, not the whole mask.
  const Case cases[] = {
      {0, {kRunA, 2, 0x3, kRunB, 1, 0x1, kRunC, 1, 0, kRunC + 64, 1, 0}},
      {0x1, {kRunA, 2, 0x3, kRunB, 1, 0x1}},
      {0x2, {kRunA, 2, 0x3}},
      {0x3, {kRunA, 2, 0x3}},
      {0x4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    Recorder runs;
    EXPECT_EQ(Send(list, kEachObjectRangeWithFlagsOperation, c.mask, &RecordFlaggedRun, &runs), 0u);
    EXPECT_EQ(runs.seen, c.runs);
  }
  Recorder elements;
  Send(list, kEachWithFlagsOperation, 0x2, &RecordFlaggedElement, &elements);
  // The callback gets the run's full flags, 0x3, not just the bit the mask 0x2 asked for.
  EXPECT_EQ(elements.seen, (Visits{kRunA, 0x3, kRunA + 8, 0x3}));
  EXPECT_EQ(Send(list, kCountOperation), 5u);
}

TEST_F(ObjectRangeListTest, RemovingARunLeavesTheOthersInOrder) {
  RAMReference list = ThreeAndTwo();
  Send(list, kAddOneLastOperation, kRunC);
  // Naming a run's first element drops the whole run: 3 + 2 + 1 elements become 4, and kRunC moves
  // up to position 4.
  Send(list, kRemoveObjectRangeOperation, kRunB);
  EXPECT_EQ(Send(list, kRangeCountOperation), 2u);
  EXPECT_EQ(Send(list, kCountOperation), 4u);
  EXPECT_EQ(Send(list, kAtOperation, 4), kRunC);
  // A reference that starts no run is left alone, even inside a run.
  Send(list, kRemoveObjectRangeOperation, kRunA + 8);
  EXPECT_EQ(Send(list, kCountOperation), 4u);
  EXPECT_EQ(Send(list, kAtOperation, 1), kRunA);
}

// Removing one element shrinks its run from either end, splits it around
// a middle element (the part after it keeping the run's flags) or drops a
// run of one; a reference the list does not hold changes nothing.
TEST_F(ObjectRangeListTest, RemovingAnElementShrinksOrSplitsItsRun) {
  struct Case {
    const char* what;
    uint32_t removed;
    Visits runs;  // first, length and flags of each run after it
  };
  // The run at kRunA covers offsets 0, 8 and 16. Removing offset 8 leaves one element before it
  // and one after, starting at offset 16. Offset 24 is just past the end, offset 4 is in range but
  // not a multiple of 8, and kRunA - 8 would give a huge offset in unsigned arithmetic; all three
  // must change nothing.
  const Case cases[] = {
      {"the first of a run", kRunA, {kRunA + 8, 2, 5, kRunC, 1, 7, kRunB, 2, 9}},
      {"the middle of a run", kRunA + 8, {kRunA, 1, 5, kRunA + 16, 1, 5, kRunC, 1, 7, kRunB, 2, 9}},
      {"the last of a run", kRunB + 8, {kRunA, 3, 5, kRunC, 1, 7, kRunB, 1, 9}},
      {"the only one of a run", kRunC, {kRunA, 3, 5, kRunB, 2, 9}},
      {"past a run's end", kRunA + 24, {kRunA, 3, 5, kRunC, 1, 7, kRunB, 2, 9}},
      {"between two locators", kRunA + 4, {kRunA, 3, 5, kRunC, 1, 7, kRunB, 2, 9}},
      {"before every run", kRunA - 8, {kRunA, 3, 5, kRunC, 1, 7, kRunB, 2, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RAMReference list = New(kObjectRangeListWithFlagsClass);
    Send(list, kAddRangeWithFlagsLastOperation, kRunA, 3, 5);
    Send(list, kAddOneWithFlagsLastOperation, kRunC, 7);
    // kRunB is added last although its address is below kRunC, so the expected runs show insertion
    // order, not address order.
    Send(list, kAddRangeWithFlagsLastOperation, kRunB, 2, 9);
    ObjectRangeList_Remove(list, RAMReference(c.removed));
    Recorder runs;
    Send(list, kEachObjectRangeWithFlagsOperation, 0, &RecordFlaggedRun, &runs);
    EXPECT_EQ(runs.seen, c.runs);
    uint32_t count = 0;
    // Lengths sit at indexes 1, 4, 7 and so on. The first case gives 2 + 1 + 2 = 5, so the stored
    // count must follow the removal too.
    for (size_t i = 1; i < c.runs.size(); i += 3) count += c.runs[i];
    EXPECT_EQ(Send(list, kCountOperation), count);
  }
  // A plain list has no flags to keep in step.
  RAMReference plain = ThreeAndTwo();
  ObjectRangeList_Remove(plain, RAMReference(kRunA + 8));
  Recorder runs;
  Send(plain, kEachObjectRangeOperation, &RecordRun, &runs);
  // The split puts the new run directly after the shortened one, ahead of kRunB.
  EXPECT_EQ(runs.seen, (Visits{kRunA, 1, kRunA + 16, 1, kRunB, 2}));
}

}  // namespace
