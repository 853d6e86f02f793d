// The collector over a cluster's real sharing tables (the world the frozen
// readers use has them): a shared object only the tables name is garbage,
// and freeing it marks its entry deleted in both tables; while either table
// is uncommitted the cluster's shared objects stay.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "FrozenClusterTables.h"
#include "FrozenWorldTest.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/RenumberableHashTable.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/GarbageCollector.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/Volumes/BringupStage.h"

// A system global is a root of the collection.
TAVEL_SYSTEM_GLOBAL constinit RAMReference gCollectorRoot;

namespace {

class SharedObjectCollectionTest : public FrozenWorldTest {
 protected:
  SharedObjectCollectionTest() {
    // The collector follows what the classes declare: the cluster's table
    // words and the hash tables' entries and side lists are references, as
    // the system's own classes have them.
    DeclareReferences(kObjectClusterClass, ObjectClusterFields::size,
                      {ObjectClusterFields::nameDictionaryOffset, ObjectClusterFields::sharedObjectsOffset,
                       ObjectClusterFields::sharedObjectReferenceCountsOffset, ObjectClusterFields::scriptClassesOffset,
                       ObjectClusterFields::scriptClassNumbersOffset,
                       ObjectClusterFields::scriptClassNumbersForRenumberingOffset});
    for (ClassNumber table : {kObjectKeyHashTableClass, kObjectValueHashTableClass})
      DeclareReferences(table, RenumberableHashTableFields::size,
                        {HashTableFields::hashEntriesOffset, RenumberableHashTableFields::renumberablesOffset});
    receiver = tables.NewObjectCluster();
    BringupStage::SetSystemStage(SystemBringupStage::kFull);
  }
  ~SharedObjectCollectionTest() override {
    gCollectorRoot = nilObject;
    BringupStage::SetSystemStage(SystemBringupStage::kInitial);
  }

  // The fixed format as the abbreviated class stores it: a count byte, then
  // a nibble a word, the even word's high.
  void DeclareReferences(ClassNumber number, uint32_t size, std::vector<uint32_t> offsets) {
    std::vector<uint8_t> stored(1 + (size / 4 + 1) / 2, 0);
    stored[0] = uint8_t(size / 4);
    for (uint32_t offset : offsets) {
      uint32_t word = offset / 4;
      stored[1 + word / 2] |= uint8_t(word % 2 == 0 ? strongObjectWord << 4 : strongObjectWord);
    }
    SetFormats(number, stored);
  }
  RAMReference SharedValue(uint32_t a) {
    RAMReference value = world.AddObject(receiver, 8, kFrozenValueClass);
    Board::Store32(Locator::Of(value).BlockPointer(), a);
    Board::Store32(Locator::Of(value).BlockPointer() + 4, 0);
    CommonHeader::OfData(Locator::Of(value).BlockPointer()).SetIncomplete(false);
    ConvertToShared(value);
    return value;
  }
  std::array<RAMReference, 2> Tables() {
    ObjectClusterFields fields(receiver);
    return {fields.SharedObjects(), fields.SharedObjectReferenceCounts()};
  }
  // The header word of the object's entry in a table, found through the
  // table's side list as the collector finds it.
  static Address EntryOf(RAMReference table, RAMReference object) {
    const uint8_t bytes[4] = {uint8_t(object.Value() >> 24), uint8_t(object.Value() >> 16),
                              uint8_t(object.Value() >> 8), uint8_t(object.Value())};
    uint32_t position = ObjectList_FindElementAfter(Renumberables(table), bytes, 0);
    return position == 0 ? kNilAddress
                         : HashEntryAddress(ReadReferenceField(table, HashTableFields::hashEntriesOffset), position);
  }
  static uint32_t EntryCount(RAMReference table) {
    return uint32_t(ObjectMethod(table.Value(), kEntryCountOperation));
  }
  static bool Exists(RAMReference object) { return Object_HasObject(object.Value()); }

  FrozenClusterTables tables{*this};
  RAMReference receiver;
};

TEST_F(SharedObjectCollectionTest, ASharedObjectOnlyItsClustersTablesNameIsFreedAndItsEntriesMarkedDeleted) {
  RAMReference shared = SharedValue(7);
  // Its neighbour in both tables, kept alive by a root, keeps its entries.
  gCollectorRoot = SharedValue(8);
  ASSERT_EQ(Object_SharedState(shared), objectIsShared);
  std::array<RAMReference, 2> both = Tables();
  std::array<Address, 2> entries{};
  std::array<uint32_t, 2> counts{};
  for (int t = 0; t < 2; ++t) {
    entries[t] = EntryOf(both[t], shared);
    ASSERT_NE(entries[t], kNilAddress) << t;
    EXPECT_EQ(Board::Load32(entries[t]) & 0x80000000u, 0u) << t;
    counts[t] = EntryCount(both[t]);
  }
  DeallocateGarbage();
  EXPECT_FALSE(Exists(shared));
  for (int t = 0; t < 2; ++t) {
    SCOPED_TRACE(t);
    EXPECT_NE(Board::Load32(entries[t]) & 0x80000000u, 0u);
    EXPECT_EQ(EntryCount(both[t]), counts[t] - 1);
    EXPECT_EQ(EntryOf(both[t], shared), kNilAddress);  // gone from the side list too
    EXPECT_TRUE(Exists(both[t]));
    EXPECT_NE(EntryOf(both[t], gCollectorRoot), kNilAddress);
  }
  EXPECT_TRUE(Exists(gCollectorRoot));
}

TEST_F(SharedObjectCollectionTest, WhileEitherSharingTableIsUncommittedTheSharedObjectsStay) {
  for (int uncommitted = 0; uncommitted < 2; ++uncommitted) {
    SCOPED_TRACE(uncommitted);
    RAMReference shared = SharedValue(10 + uint32_t(uncommitted));
    Locator table = Locator::Of(Tables()[size_t(uncommitted)]);
    uint32_t flags = table.FlagsAndClass();
    table.SetUncommitted();
    DeallocateGarbage();
    EXPECT_TRUE(Exists(shared));
    EXPECT_EQ(Object_SharedState(shared), objectIsShared);
    EXPECT_NE(EntryOf(Tables()[0], shared), kNilAddress);
    // Committed again, the next collection frees it.
    table.SetFlagsAndClass(flags);
    DeallocateGarbage();
    EXPECT_FALSE(Exists(shared));
  }
}

}  // namespace

