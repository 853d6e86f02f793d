#include "Underpinnings/Kernel/ClosedObjectHashTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "ClosedHashTableWorld.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

using namespace closed_hash_test;

class ClosedObjectHashTableTest : public ::testing::Test, public ClosedHashTableWorld {
 protected:
  RAMReference NewTable(uint32_t initialEntries) {
    return ClosedHashTableWorld::NewTable(kClosedObjectHashTableClass, initialEntries);
  }
  uint32_t Count(RAMReference table) { return Send(table, kCountOperation); }
  uint32_t NumEntries(RAMReference table) { return Send(table, kNumEntriesOperation); }
  uint32_t NumDeleted(RAMReference table) { return Send(table, kNumDeletedEntriesOperation); }
  int32_t Add(RAMReference table, RAMReference object, uint32_t datum) {
    return SendSlot(table, kAddEntryAndDataOperation, object.Value(), datum);
  }
  int32_t Find(RAMReference table, RAMReference object) {
    return SendSlot(table, kLookUpObjectOperation, object.Value());
  }
  // Two objects whose keys fall on the same first slot of a table of `size`.
  std::pair<RAMReference, RAMReference> CollidingPair(RAMReference table, uint32_t size) {
    std::map<uint32_t, RAMReference> firstOf;
    for (RAMReference object : NewObjects(3 * size)) {
      uint32_t h = Key(table, object) % size;
      auto [at, fresh] = firstOf.emplace(h, object);
      if (!fresh) return {at->second, object};
    }
    ADD_FAILURE() << "no collision";
    return {};
  }
};

TEST_F(ClosedObjectHashTableTest, SizesFollowThePrimeTwins) {
  struct Case {
    uint32_t wanted, size;
  };
  const Case cases[] = {{0, 7},       {7, 7},       {8, 13},     {14, 19},         {1000, 1093},
                        {90824, 121171}, {121171, 121171}, {121172, 0}, {0xFFFFFFFF, 0}};
  for (const Case& c : cases) EXPECT_EQ(FindClosestTableSize(c.wanted), c.size) << c.wanted;
  // Each size s has s - 2 prime as well, so every step reaches every slot.
  auto prime = [](uint32_t n) {
    for (uint32_t d = 2; d * d <= n; ++d)
      if (n % d == 0) return false;
    return n > 1;
  };
  for (uint32_t s : primeTwins) EXPECT_TRUE(prime(s) && prime(s - 2)) << s;

  struct InitCase {
    uint32_t initialEntries, count;
  };
  for (const InitCase& c : {InitCase{0, 7}, InitCase{8, 13}, InitCase{40, 43}}) {
    RAMReference table = NewTable(c.initialEntries);
    EXPECT_EQ(Count(table), c.count);
    EXPECT_EQ(NumEntries(table), 0u);
    for (uint32_t i = 0; i < c.count; ++i) EXPECT_EQ(SlotAt(table, i), DoubleWord{}) << i;
  }
  // Without parameters a table has no slots and finds nothing.
  RAMReference none(uint32_t(ClassMethod(kClosedObjectHashTableClass, kNewClassOperation, Arguments(kNoInitParameters))));
  EXPECT_EQ(Count(none), 0u);
  EXPECT_EQ(Find(none, NewObjects(1)[0]), -1);
  EXPECT_NE(Send(none, kFullOperation), 0u);
}

TEST_F(ClosedObjectHashTableTest, SlotsAndFieldsAreStoredAsWrittenOutByHand) {
  RAMReference table = NewTable(0);
  RAMReference object = NewObjects(1)[0];
  uint32_t key = Key(table, object);
  ASSERT_EQ(key % 8, 0u);
  // The key is the locator's offset in its heap's locator array.
  EXPECT_EQ(key, (object.Value() - world.heap.LocatorArray().Value()) & ~7u);
  int32_t slot = Add(table, object, 0x01020304);
  ASSERT_EQ(slot, int32_t(key % 7));
  Address at = SlotAddress(table, uint32_t(slot));
  const uint8_t expected[] = {uint8_t(key >> 24), uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key),
                              0x01,               0x02,               0x03,              0x04};
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(Board::Load8(at + i), expected[i]) << i;
  // The list header before the slots: count 7; the fields: numEntries 1, 0 deleted.
  EXPECT_EQ(Board::Load32(TableSlots(table) - 4) & 0x00FFFFFF, 7u);
  Address fields = Locator::Of(table).BlockPointer();
  const uint8_t fieldBytes[] = {0, 0, 0, 1, 0, 0, 0, 0};
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(Board::Load8(fields + i), fieldBytes[i]) << i;

  Send(table, kRemoveEntryAtOperation, uint32_t(slot));
  // The marker: first word 4, the second word left as it was.
  EXPECT_EQ(SlotAt(table, uint32_t(slot)), (DoubleWord{4, 0x01020304}));
  EXPECT_EQ(NumEntries(table), 1u);
  EXPECT_EQ(NumDeleted(table), 1u);
}

// A damaged count (a flipped bit of an image's table) says more slots than
// the table's data holds: the table is walked over the slots it has.
TEST_F(ClosedObjectHashTableTest, ACountBeyondTheTablesDataIsCutToItsSlots) {
  RAMReference table = NewTable(0);
  ASSERT_EQ(TableSize(table), 7u);
  const Address header = TableSlots(table) - 4;
  Board::Store32(header, (Board::Load32(header) & 0xFF000000) | 100000u);
  EXPECT_EQ(Count(table), 100000u);
  EXPECT_EQ(TableSize(table), 7u);
}

TEST_F(ClosedObjectHashTableTest, AProbeStepsByTheKeyModuloTheSizeLessTwo) {
  RAMReference table = NewTable(0);
  auto [first, second] = CollidingPair(table, 7);
  uint32_t h = Key(table, second) % 7, step = Key(table, second) % 5 + 1;
  EXPECT_EQ(Add(table, first, 1), int32_t(h));
  EXPECT_EQ(Add(table, second, 2), int32_t((h + step) % 7));
  EXPECT_EQ(Send(table, kEntryDataAtOperation, uint32_t(Find(table, second))), 2u);
  EXPECT_EQ(SendSlot(table, kLookUpEntryOperation, Key(table, second), 0), int32_t((h + step) % 7));
  // For insertion the probe stops at the first free slot without looking
  // for the key.
  EXPECT_EQ(SendSlot(table, kLookUpEntryOperation, Key(table, second), 1), int32_t((h + 2 * step) % 7));
}

TEST_F(ClosedObjectHashTableTest, DeletionMarkersArePassedOverAndReused) {
  RAMReference table = NewTable(0);
  auto [first, second] = CollidingPair(table, 7);
  int32_t firstSlot = Add(table, first, 1);
  Add(table, second, 2);
  Send(table, kRemoveEntryAtOperation, uint32_t(firstSlot));
  EXPECT_EQ(Find(table, first), -1);
  // The colliding key is still found past the marker.
  ASSERT_GE(Find(table, second), 0);
  EXPECT_EQ(Send(table, kEntryDataAtOperation, uint32_t(Find(table, second))), 2u);
  EXPECT_EQ(NumEntries(table), 2u);
  EXPECT_EQ(NumDeleted(table), 1u);

  // Adding into the marker takes one off numDeletedEntries only.
  RAMReference third = first;
  EXPECT_EQ(Add(table, third, 3), firstSlot);
  EXPECT_EQ(NumEntries(table), 2u);
  EXPECT_EQ(NumDeleted(table), 0u);

  // Removing what is not live changes nothing; a bad slot is refused.
  uint32_t empty = 0;
  while (!(SlotAt(table, empty) == DoubleWord{})) ++empty;
  Send(table, kRemoveEntryAtOperation, empty);
  EXPECT_EQ(SlotAt(table, empty), DoubleWord{});
  EXPECT_EQ(NumDeleted(table), 0u);
  Send(table, kRemoveEntryAtOperation, 7u);
  Send(table, kSetEntryDataAtOperation, 0xFFFFFFFFu, 9u);
  EXPECT_EQ(NumDeleted(table), 0u);
  EXPECT_EQ(Send(table, kOptimalSizeOperation), 3u);
}

TEST_F(ClosedObjectHashTableTest, FullnessDataLookupAndChangeEntryData) {
  RAMReference table = NewTable(0);
  std::vector<RAMReference> objects = NewObjects(6);
  for (uint32_t i = 0; i < 5; ++i) Add(table, objects[i], 100 + i);
  EXPECT_EQ(Send(table, kFullOperation), 0u);
  Add(table, objects[5], 105);
  EXPECT_NE(Send(table, kFullOperation), 0u);  // 6 of 7: one slot stays empty
  RAMReference extra = NewObjects(1)[0];
  EXPECT_EQ(Try([&] { Add(table, extra, 106); }), iCannotAllocateMemory);
  EXPECT_EQ(NumEntries(table), 6u);
  EXPECT_EQ(Find(table, extra), -1);
  EXPECT_EQ(SendSlot(table, kFindEntryWithDataOperation, 103u), Find(table, objects[3]));
  EXPECT_EQ(SendSlot(table, kFindEntryWithDataOperation, 99u), -1);
  Send(table, kChangeEntryDataOperation, 103u, 203u);
  Send(table, kChangeEntryDataOperation, 99u, 299u);  // absent: nothing
  EXPECT_EQ(Send(table, kEntryDataAtOperation, uint32_t(Find(table, objects[3]))), 203u);
  EXPECT_EQ(SendSlot(table, kFindEntryWithDataOperation, 299u), -1);
  // A removed slot keeps its datum but is not found by it.
  Send(table, kRemoveEntryAtOperation, uint32_t(Find(table, objects[0])));
  EXPECT_EQ(SendSlot(table, kFindEntryWithDataOperation, 100u), -1);
  Send(table, kClearOperation);
  EXPECT_EQ(Count(table), 0u);
  EXPECT_EQ(NumEntries(table), 0u);
  EXPECT_EQ(NumDeleted(table), 0u);
}

TEST_F(ClosedObjectHashTableTest, AdjustTableSizeReinsertsTheLiveSlotsIntoANewTable) {
  RAMReference table = NewTable(8);
  std::vector<RAMReference> objects = NewObjects(10);
  for (uint32_t i = 0; i < 10; ++i) Add(table, objects[i], i);
  for (uint32_t i : {1u, 4u, 7u}) Send(table, kRemoveEntryAtOperation, uint32_t(Find(table, objects[i])));
  std::vector<DoubleWord> before;
  for (uint32_t i = 0; i < Count(table); ++i) before.push_back(SlotAt(table, i));

  RAMReference grown(Send(table, kAdjustTableSizeOperation, 0u, table.Value()));
  ASSERT_FALSE(grown.IsNil());
  EXPECT_EQ(Object_ClassNumberOfObject(grown), kClosedObjectHashTableClass);
  EXPECT_EQ(Count(grown), FindClosestTableSize(7 + 1 + 1));
  EXPECT_EQ(NumEntries(grown), 7u);
  EXPECT_EQ(NumDeleted(grown), 0u);
  for (uint32_t i = 0; i < 10; ++i) {
    bool removed = i == 1 || i == 4 || i == 7;
    int32_t slot = Find(grown, objects[i]);
    EXPECT_EQ(slot >= 0, !removed) << i;
    if (slot >= 0) {
      EXPECT_EQ(Send(grown, kEntryDataAtOperation, uint32_t(slot)), i);
    }
  }
  // The old table is left as it was.
  for (uint32_t i = 0; i < Count(table); ++i) EXPECT_EQ(SlotAt(table, i), before[i]) << i;

  // Too small for the entries: the partial table goes, the failure goes on.
  uint32_t objectsBefore = 0;
  auto countObjects = [](RAMReference, void* parameters) -> uint32_t {
    ++*static_cast<uint32_t*>(parameters);
    return 0;
  };
  BlockCluster_Each(cluster, countObjects, &objectsBefore);
  RAMReference failure = Try([&] { Send(table, kAdjustTableSizeOperation, 5u, table.Value()); });
  EXPECT_EQ(failure, iCannotAllocateMemory);
  uint32_t objectsAfter = 0;
  BlockCluster_Each(cluster, countObjects, &objectsAfter);
  EXPECT_EQ(objectsAfter, objectsBefore);
}

// The replacement of a table's slots by a rehashed copy of the same size,
// cut off by a power loss at every store and followed by the reboot's
// replay of the pending atomic write: every entry is present once and
// found, absent keys are not, and the counters match the slots.
TEST_F(ClosedObjectHashTableTest, SafeReplaceSurvivesAPowerLossAtEveryStore) {
  RAMReference table = NewTable(20);
  ASSERT_EQ(Count(table), 31u);
  // Keys crowded onto three home slots, so that probe paths are long and
  // cross the markers.
  std::vector<RAMReference> objects;
  for (RAMReference object : NewObjects(31 * 12))
    if (Key(table, object) % 31 < 3 && objects.size() < 24) objects.push_back(object);
  ASSERT_EQ(objects.size(), 24u);
  std::map<uint32_t, uint32_t> live;  // object -> datum
  for (uint32_t i = 0; i < 24; ++i) Add(table, objects[i], 0x100 + i);
  for (uint32_t i = 0; i < 24; ++i) {
    if (i % 3 == 0) {
      Send(table, kRemoveEntryAtOperation, uint32_t(Find(table, objects[i])));
    } else {
      live[objects[i].Value()] = 0x100 + i;
    }
  }
  ASSERT_EQ(NumDeleted(table), 8u);
  RAMReference from(Send(table, kAdjustTableSizeOperation, 31u, table.Value()));
  ASSERT_EQ(Count(from), 31u);
  ASSERT_NE([&] {
    for (uint32_t i = 0; i < 31; ++i)
      if (!(SlotAt(table, i) == SlotAt(from, i))) return 1;
    return 0;
  }(), 0) << "the copy must differ for the test to move entries";

  AtomicWriteState state = TableAtomicWriteState(table);
  ASSERT_FALSE(state.IsNil());
  std::vector<uint32_t> image;  // the table's fields and slots before
  Address block = Locator::Of(table).BlockPointer();
  uint32_t words = Object_ObjectSize(table) / 4;
  for (uint32_t i = 0; i < words; ++i) image.push_back(Board::Load32(block + 4 * i));

  uint32_t cuts = 0, cutsWhileFull = 0;
  SweepPowerLosses(
      [&] {
        for (uint32_t i = 0; i < words; ++i) Board::Store32(block + 4 * i, image[i]);
        state.SetSelector(kNoPendingAtomicWrites);
        ClearDebugLog();
      },
      [&] { Send(table, kSafeReplaceHashTableEntriesOperation, from.Value()); },
      [&](uint64_t n, bool finished) {
        SCOPED_TRACE(n);
        if (!finished) {
          ++cuts;
          Reboot(table);
        }
        uint32_t filled = 0, deleted = 0;
        std::map<uint32_t, uint32_t> seen;
        for (uint32_t i = 0; i < 31; ++i) {
          DoubleWord entry = SlotAt(table, i);
          if (entry.word1 != 0) ++filled;
          if (HashTableEntry::IsDeleted(entry.word1)) ++deleted;
          if (HashTableEntry::IsLive(entry.word1)) ++seen[entry.word1];
        }
        EXPECT_EQ(NumEntries(table), filled);
        EXPECT_EQ(NumDeleted(table), deleted);
        EXPECT_EQ(seen.size(), live.size());
        for (auto [key, times] : seen) EXPECT_EQ(times, 1u) << key;
        for (auto [object, datum] : live) {
          int32_t slot = Find(table, RAMReference(object));
          ASSERT_GE(slot, 0);
          EXPECT_EQ(Send(table, kEntryDataAtOperation, uint32_t(slot)), datum);
        }
        for (uint32_t i = 0; i < 24; i += 3) EXPECT_EQ(Find(table, objects[i]), -1);
        if (filled == 31) ++cutsWhileFull;
        if (finished) {
          for (uint32_t i = 0; i < 31; ++i) EXPECT_EQ(SlotAt(table, i), SlotAt(from, i)) << i;
          EXPECT_EQ(NumDeleted(table), 0u);
          EXPECT_EQ(NumEntries(table), live.size());
        }
        EXPECT_FALSE(DebugLogContains("stuck in hash table lookup"));
        EXPECT_FALSE(DebugLogContains("already locked"));
      });
  EXPECT_GT(cuts, 100u);
  EXPECT_GT(cutsWhileFull, 0u);
}

TEST_F(ClosedObjectHashTableTest, SafeReplaceRefusesACopyWithOtherEntriesAndChangesNothing) {
  RAMReference table = NewTable(8);
  std::vector<RAMReference> objects = NewObjects(4);
  for (uint32_t i = 0; i < 3; ++i) Add(table, objects[i], i);
  RAMReference other = NewTable(8);
  for (uint32_t i = 1; i < 4; ++i) Add(other, objects[i], i);
  RAMReference smaller = NewTable(0);
  std::vector<DoubleWord> before;
  for (uint32_t i = 0; i < Count(table); ++i) before.push_back(SlotAt(table, i));
  for (RAMReference from : {other, smaller}) {
    ClearDebugLog();
    Send(table, kSafeReplaceHashTableEntriesOperation, from.Value());
    EXPECT_EQ(DebugLogContains("old hash table entry not found in SafeReplaceHashTableEntries"), kSimulatorBuild);
    for (uint32_t i = 0; i < Count(table); ++i) EXPECT_EQ(SlotAt(table, i), before[i]) << i;
    EXPECT_EQ(NumEntries(table), 3u);
  }
}

}  // namespace
