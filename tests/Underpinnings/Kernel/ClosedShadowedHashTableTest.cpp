#include "Underpinnings/Kernel/ClosedShadowedHashTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ClosedHashTableWorld.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

using namespace closed_hash_test;
using Bits = HashTableEntryWithGenerations;

class ClosedShadowedHashTableTest : public ::testing::Test, public ClosedHashTableWorld {
 protected:
  ClosedShadowedHashTableTest() {
    table = NewTable(kClosedShadowedHashTableClass, 8);
    gDictionary.table = table;
  }
  int32_t Add(RAMReference object, uint32_t datum) {
    return SendSlot(table, kAddEntryAndDataOperation, object.Value(), datum);
  }
  int32_t Find(RAMReference object) { return SendSlot(table, kLookUpObjectOperation, object.Value()); }
  int32_t Committed(RAMReference object) { return SendSlot(table, kLookUpCommittedEntryOperation, object.Value()); }
  uint32_t Data(int32_t slot) { return Send(table, kEntryDataAtOperation, uint32_t(slot)); }
  bool Has(int32_t slot, uint32_t kind) {
    return Send(table, kEntryAtHasGenerationOperation, uint32_t(slot), kind) != 0;
  }
  // An entry as the cluster keeps it after a commit: committed generation.
  int32_t AddCommitted(RAMReference object, uint32_t datum) {
    int32_t slot = Add(object, datum);
    Send(table, kEntryAtSetHasGenerationOperation, uint32_t(slot), uint32_t(kGenerationCommitted));
    return slot;
  }
  void Shadow(RAMReference object, int32_t slot, uint32_t datum) {
    Send(table, kShadowEntryOperation, object.Value(), uint32_t(slot), datum);
  }
  uint32_t NumEntries() { return Send(table, kNumEntriesOperation); }
  uint32_t NumDeleted() { return Send(table, kNumDeletedEntriesOperation); }

  RAMReference table;
};

TEST_F(ClosedShadowedHashTableTest, EntriesCarryTheLatestBitAndTheirGenerationBits) {
  RAMReference object = NewObjects(1)[0];
  int32_t slot = Add(object, 0xF0000123);
  ASSERT_GE(slot, 0);
  // The datum keeps 28 bits; the latest bit is bit 0 of the key word.
  EXPECT_EQ(SlotAt(table, uint32_t(slot)), (DoubleWord{Key(table, object) | 1, 0x00000123}));
  struct Case {
    uint32_t kind, bit;
  };
  for (const Case& c : {Case{kGenerationUncommitted, 1u << 31}, Case{kGenerationCommitted, 1u << 30},
                        Case{kGenerationPristine, 1u << 29}}) {
    EXPECT_FALSE(Has(slot, c.kind));
    Send(table, kEntryAtSetHasGenerationOperation, uint32_t(slot), c.kind);
    EXPECT_TRUE(Has(slot, c.kind));
    EXPECT_NE(SlotAt(table, uint32_t(slot)).word2 & c.bit, 0u);
  }
  ClearDebugLog();
  EXPECT_FALSE(Has(slot, 0));
  EXPECT_FALSE(Has(slot, 4));
  EXPECT_EQ(DebugLogContains("HasGeneration encountered illegal generation"), kSimulatorBuild);
  // SetEntryDataAt keeps bits 28-31; the object-deleted bit is bit 28.
  Send(table, kSetEntryDataAtOperation, uint32_t(slot), 0xFFFFFFFFu);
  EXPECT_EQ(Data(slot), 0x0FFFFFFFu);
  EXPECT_EQ(SlotAt(table, uint32_t(slot)).word2, 0xEFFFFFFFu);
  EXPECT_EQ(Send(table, kEntryAtObjectDeletedOperation, uint32_t(slot)), 0u);
  Send(table, kSetEntryAtObjectDeletedOperation, uint32_t(slot));
  EXPECT_NE(Send(table, kEntryAtObjectDeletedOperation, uint32_t(slot)), 0u);
  EXPECT_EQ(SendSlot(table, kFindEntryWithDataOperation, 0x0FFFFFFFu), slot);
}

TEST_F(ClosedShadowedHashTableTest, ShadowThenAbortRestoresTheOldDatum) {
  RAMReference object = NewObjects(1)[0];
  int32_t slot = AddCommitted(object, 5);
  Shadow(object, slot, 9);
  EXPECT_EQ(Find(object), slot);
  EXPECT_EQ(Data(slot), 9u);
  EXPECT_TRUE(Has(slot, kGenerationUncommitted));
  int32_t copy = Committed(object);
  ASSERT_GE(copy, 0);
  EXPECT_NE(copy, slot);
  EXPECT_EQ(Data(copy), 5u);
  EXPECT_EQ(SlotAt(table, uint32_t(copy)).word1, Key(table, object));  // no latest bit
  EXPECT_EQ(NumEntries(), 2u);

  Send(table, kAbortChangesToEntriesOperation, dictionary.Value());
  EXPECT_EQ(Find(object), slot);
  EXPECT_EQ(Data(slot), 5u);
  EXPECT_EQ(SlotAt(table, uint32_t(slot)).word1 & 1, 1u);
  EXPECT_FALSE(Has(slot, kGenerationUncommitted));
  EXPECT_TRUE(Has(slot, kGenerationCommitted));
  EXPECT_EQ(Committed(object), slot);
  // The new name went, once.
  EXPECT_EQ(gDictionary.removedData, std::vector<uint32_t>{9});
  EXPECT_EQ(NumEntries(), 2u);
  EXPECT_EQ(NumDeleted(), 1u);
}

TEST_F(ClosedShadowedHashTableTest, CommitKeepsTheLatestAndDropsTheCommittedCopies) {
  std::vector<RAMReference> objects = NewObjects(4);
  int32_t shadowed = AddCommitted(objects[0], 5);
  Shadow(objects[0], shadowed, 9);
  int32_t fresh = Add(objects[1], 7);
  Send(table, kEntryAtSetHasGenerationOperation, uint32_t(fresh), uint32_t(kGenerationUncommitted));
  int32_t gone = AddCommitted(objects[2], 8);
  Send(table, kSetEntryAtObjectDeletedOperation, uint32_t(gone));
  int32_t untouched = AddCommitted(objects[3], 6);

  EXPECT_NE(Send(table, kCommitChangesToEntriesOperation, dictionary.Value()), 0u);
  EXPECT_EQ(Data(Find(objects[0])), 9u);
  EXPECT_FALSE(Has(shadowed, kGenerationUncommitted));
  EXPECT_TRUE(Has(shadowed, kGenerationCommitted));
  EXPECT_TRUE(Has(fresh, kGenerationCommitted));
  EXPECT_EQ(Find(objects[2]), -1);
  EXPECT_EQ(Data(Find(objects[3])), 6u);
  EXPECT_EQ(Find(objects[3]), untouched);
  // The deleted object's name and the old copy's name.
  std::vector<uint32_t> removed = gDictionary.removedData;
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed, (std::vector<uint32_t>{5, 8}));

  // Nothing shadowed any more: false, and nothing removed.
  gDictionary.removedData.clear();
  EXPECT_EQ(Send(table, kCommitChangesToEntriesOperation, dictionary.Value()), 0u);
  EXPECT_TRUE(gDictionary.removedData.empty());
}

TEST_F(ClosedShadowedHashTableTest, AbortDropsNewEntriesAndRestoresDeletedOnes) {
  std::vector<RAMReference> objects = NewObjects(2);
  int32_t fresh = Add(objects[0], 7);
  Send(table, kEntryAtSetHasGenerationOperation, uint32_t(fresh), uint32_t(kGenerationUncommitted));
  int32_t deleted = AddCommitted(objects[1], 8);
  Send(table, kSetEntryAtObjectDeletedOperation, uint32_t(deleted));
  Send(table, kAbortChangesToEntriesOperation, dictionary.Value());
  EXPECT_EQ(Find(objects[0]), -1);
  EXPECT_EQ(gDictionary.removedData, std::vector<uint32_t>{7});
  EXPECT_EQ(Find(objects[1]), deleted);
  EXPECT_EQ(Send(table, kEntryAtObjectDeletedOperation, uint32_t(deleted)), 0u);
  EXPECT_EQ(NumEntries(), 2u);
  EXPECT_EQ(NumDeleted(), 1u);
}

TEST_F(ClosedShadowedHashTableTest, AdjustTableSizeReinsertsTheLatestEntriesFirst) {
  std::vector<RAMReference> objects = NewObjects(3);
  std::vector<int32_t> slots;
  for (uint32_t i = 0; i < 3; ++i) slots.push_back(AddCommitted(objects[i], 10 + i));
  for (uint32_t i = 0; i < 3; ++i) Shadow(objects[i], slots[i], 20 + i);
  RAMReference copy(Send(table, kAdjustTableSizeOperation, 0u, table.Value()));
  ASSERT_FALSE(copy.IsNil());
  EXPECT_EQ(Object_ClassNumberOfObject(copy), kClosedShadowedHashTableClass);
  EXPECT_EQ(Send(copy, kNumEntriesOperation), 6u);
  // Reinserted before any copy, each latest entry has the slot it would
  // have in a table holding only the latest entries.
  RAMReference latestOnly = NewTable(kClosedShadowedHashTableClass, Send(copy, kCountOperation) - 1);
  ASSERT_EQ(Send(latestOnly, kCountOperation), Send(copy, kCountOperation));
  for (uint32_t i = 0; i < 3; ++i) {
    DoubleWord entry = SlotAt(table, uint32_t(slots[i]));
    Send(latestOnly, kReinsertOperation, &entry);
  }
  for (uint32_t i = 0; i < 3; ++i) {
    int32_t latest = SendSlot(copy, kLookUpObjectOperation, objects[i].Value());
    EXPECT_EQ(latest, SendSlot(latestOnly, kLookUpObjectOperation, objects[i].Value())) << i;
    EXPECT_EQ(Send(copy, kEntryDataAtOperation, uint32_t(latest)), 20 + i);
    EXPECT_EQ(Send(copy, kEntryDataAtOperation, uint32_t(SendSlot(copy, kLookUpCommittedEntryOperation, objects[i].Value()))),
              10 + i);
  }
}

// ShadowEntry cut off at every store: after the reboot's replay either
// nothing happened or the copy and the new datum are both there, so that a
// commit never removes a name the latest entry still uses.
TEST_F(ClosedShadowedHashTableTest, ShadowEntryIsOneAtomicStep) {
  RAMReference object = NewObjects(1)[0];
  int32_t slot = AddCommitted(object, 5);
  AtomicWriteState state = TableAtomicWriteState(table);
  ASSERT_FALSE(state.IsNil());
  Address block = Locator::Of(table).BlockPointer();
  uint32_t words = Object_ObjectSize(table) / 4;
  std::vector<uint32_t> image;
  for (uint32_t i = 0; i < words; ++i) image.push_back(Board::Load32(block + 4 * i));
  bool sawOld = false, sawNew = false;
  SweepPowerLosses(
      [&] {
        for (uint32_t i = 0; i < words; ++i) Board::Store32(block + 4 * i, image[i]);
        state.SetSelector(kNoPendingAtomicWrites);
      },
      [&] { Shadow(object, slot, 9); },
      [&](uint64_t n, bool finished) {
        SCOPED_TRACE(n);
        if (!finished) {
          Reboot(table);
        }
        int32_t copy = Committed(object);
        if (Data(slot) == 5) {
          sawOld = true;
          EXPECT_EQ(copy, slot);
          EXPECT_EQ(NumEntries(), 1u);
        } else {
          sawNew = true;
          EXPECT_EQ(Data(slot), 9u);
          ASSERT_NE(copy, slot);
          EXPECT_EQ(Data(copy), 5u);
          EXPECT_EQ(NumEntries(), 2u);
        }
      });
  EXPECT_TRUE(sawOld && sawNew);
}

// An abort cut off at every store, then run again as the next boot would:
// the object keeps its committed name, and the new name is removed at most
// once (a cut between the restore and the removal leaves it unreferenced
// in the text heap, where the repair pass finds it).
TEST_F(ClosedShadowedHashTableTest, AnAbortRunAgainAfterAPowerLossKeepsTheCommittedName) {
  RAMReference object = NewObjects(1)[0];
  int32_t slot = AddCommitted(object, 5);
  Shadow(object, slot, 9);
  AtomicWriteState state = TableAtomicWriteState(table);
  Address block = Locator::Of(table).BlockPointer();
  uint32_t words = Object_ObjectSize(table) / 4;
  std::vector<uint32_t> image;
  for (uint32_t i = 0; i < words; ++i) image.push_back(Board::Load32(block + 4 * i));
  SweepPowerLosses(
      [&] {
        for (uint32_t i = 0; i < words; ++i) Board::Store32(block + 4 * i, image[i]);
        state.SetSelector(kNoPendingAtomicWrites);
        gDictionary.removedData.clear();
        gDictionary.removedSlots.clear();
      },
      [&] { Send(table, kAbortChangesToEntriesOperation, dictionary.Value()); },
      [&](uint64_t n, bool finished) {
        SCOPED_TRACE(n);
        if (!finished) {
          Reboot(table);
          Send(table, kAbortChangesToEntriesOperation, dictionary.Value());
        }
        int32_t latest = Find(object);
        ASSERT_GE(latest, 0);
        EXPECT_EQ(Data(latest), 5u);
        EXPECT_FALSE(Has(latest, kGenerationUncommitted));
        EXPECT_EQ(Committed(object), latest);
        EXPECT_LE(gDictionary.removedData.size(), 1u);
        for (uint32_t datum : gDictionary.removedData) EXPECT_EQ(datum, 9u);
        if (finished) {
          EXPECT_EQ(gDictionary.removedData.size(), 1u);
        }
        uint32_t filled = 0, deleted = 0;
        for (uint32_t i = 0; i < Send(table, kCountOperation); ++i) {
          uint32_t word = SlotAt(table, i).word1;
          filled += word != 0;
          deleted += HashTableEntry::IsDeleted(word);
        }
        EXPECT_EQ(NumEntries(), filled);
        EXPECT_EQ(NumDeleted(), deleted);
      });
}

}  // namespace
