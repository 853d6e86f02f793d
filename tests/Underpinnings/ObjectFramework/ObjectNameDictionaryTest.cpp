// The clusters' name dictionaries: what a cluster's Init makes, names
// entered, replaced and removed through the cluster, the rebuild of table
// and text heap, the shadowed dictionary's names across commit and abort,
// dropping the names of freed objects, and renumbering.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Boot/DeviceIndependent/FinishBooting.h"
#include "NameDictionaryWorld.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/RenumberingSensitive.h"

namespace {

using namespace name_test;

class ObjectNameDictionaryTest : public ::testing::Test, public NameDictionaryWorld {
 protected:
  RAMReference Thing(RAMReference c) { return world.AddObject(c, 16, kThingClass); }
  static uint32_t DeadBytes(RAMReference c) { return TextHeap_DeletedNamesSize(ObjectNameDictionary_TextHeap(Dictionary(c))); }
  static RAMReference TableOf(RAMReference c) { return ObjectNameDictionary_HashTable(Dictionary(c)); }
  static RAMReference HeapOf(RAMReference c) { return ObjectNameDictionary_TextHeap(Dictionary(c)); }
};

TEST_F(ObjectNameDictionaryTest, EachClusterKindsInitMakesItsDictionaryOnceAndNothingIsShadowed) {
  struct Case {
    const char* name;
    RAMReference cluster;
    ClassNumber dictionary, table;
  };
  const Case cases[] = {
      {"object cluster", NewNamedObjectCluster(), kDynamicObjectNameDictionaryClass, kClosedObjectHashTableClass},
      {"persistent cluster", named, kDynamicShadowedDictionaryClass, kClosedShadowedHashTableClass},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RAMReference dictionary = Dictionary(c.cluster);
    ASSERT_TRUE(Object_HasObject(dictionary.Value()));
    EXPECT_EQ(Object_ClassNumberOfObject(dictionary), c.dictionary);
    EXPECT_EQ(Object_ClassNumberOfObject(ObjectNameDictionary_HashTable(dictionary)), c.table);
    EXPECT_EQ(Object_ClassNumberOfObject(ObjectNameDictionary_TextHeap(dictionary)), kTextHeapWithoutGenerationsClass);
    for (RAMReference part : {dictionary, ObjectNameDictionary_HashTable(dictionary), ObjectNameDictionary_TextHeap(dictionary)}) {
      EXPECT_EQ(Object_ShallowCluster(part), c.cluster);
      // Neither the dictionary nor its parts are ever shadowed by the cluster.
      EXPECT_EQ(Generation(part), Locator::kGenerationNone);
      EXPECT_FALSE(Locator::Of(part).ReadHitch());
    }
    // Init runs again at every boot and keeps the dictionary it finds.
    NewPersistentClusterParameters again = Parameters();
    again.object.createNameDictionary = 1;
    ObjectMethod(c.cluster.Value(), kInitOperation, Arguments(reinterpret_cast<ArgumentWord>(&again)));
    EXPECT_EQ(Dictionary(c.cluster), dictionary);
  }
  // A cluster asked for no names has no dictionary.
  EXPECT_FALSE(Object_HasObject(Dictionary(NewNamedObjectCluster(0)).Value()));
  EXPECT_FALSE(Object_HasObject(Dictionary(NewPersistentCluster()).Value()));
}

TEST_F(ObjectNameDictionaryTest, NamesAreEnteredFoundReplacedAndGoWithTheirObjects) {
  RAMReference c = NewNamedObjectCluster();
  // More objects than the first table holds: the table grows as they come.
  std::vector<RAMReference> objects;
  for (uint32_t i = 0; i < 20; ++i) {
    objects.push_back(Thing(c));
    SetName(c, objects.back(), "name" + std::to_string(i));
  }
  RAMReference unnamed = Thing(c);
  for (uint32_t i = 0; i < objects.size(); ++i) EXPECT_EQ(Name(c, objects[i]), "name" + std::to_string(i));
  EXPECT_EQ(Name(c, unnamed), "<nil>");
  EXPECT_GT(TableSize(TableOf(c)), objects.size());
  ExpectEntriesFindable(Dictionary(c));
  EXPECT_EQ(DeadBytes(c), 0u);

  // A second name replaces the first, whose text (2 + 2 x 5 bytes) is then dead.
  SetName(c, objects[3], "other");
  EXPECT_EQ(Name(c, objects[3]), "other");
  EXPECT_EQ(DeadBytes(c), 12u);
  // Removing the object removes its name: 2 + 2 x 5 more.
  ObjectMethod(c.Value(), kRemoveObjectOperation, Arguments(objects[4].Value()));
  EXPECT_EQ(DeadBytes(c), 24u);
  EXPECT_EQ(ClosedObjectHashTable_LookUpObject(TableOf(c), objects[4]), -1);
  EXPECT_EQ(Name(c, objects[5]), "name5");
}

// MakeRoomIfNeeded: a heap whose dead text is more than 2,048 bytes is
// squeezed by the next insertion; at 2,048 it is kept.
TEST_F(ObjectNameDictionaryTest, DeadTextOverTheThresholdIsSqueezedOutByTheNextNewName) {
  struct Case {
    uint32_t secondLength;  // the first and third names have 511 characters
    uint32_t dead;
    bool compacted;
  };
  const Case cases[] = {{511, 2048, false}, {512, 2050, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.dead);
    RAMReference c = NewNamedObjectCluster();
    RAMReference a = Thing(c), b = Thing(c), kept = Thing(c);
    SetName(c, kept, "kept");
    SetName(c, a, std::string(511, 'x'));
    SetName(c, a, std::string(k.secondLength, 'y'));
    SetName(c, a, std::string(511, 'z'));
    ASSERT_EQ(DeadBytes(c), k.dead);
    RAMReference heap = HeapOf(c);
    uint32_t size = Object_ExtraSize(heap);
    SetName(c, b, "b");
    EXPECT_EQ(HeapOf(c) != heap, k.compacted);
    EXPECT_EQ(DeadBytes(c), k.compacted ? 0u : k.dead);
    EXPECT_EQ(Object_ExtraSize(HeapOf(c)), k.compacted ? size - k.dead + 4 : size + 4);
    // The replaced heap went back to the cluster.
    EXPECT_EQ(Object_HasObject(heap.Value()), !k.compacted);
    EXPECT_EQ(Name(c, kept), "kept");
    EXPECT_EQ(Name(c, a), std::string(511, 'z'));
    EXPECT_EQ(Name(c, b), "b");
    ExpectEntriesFindable(Dictionary(c));
  }
}

TEST_F(ObjectNameDictionaryTest, ShadowedNamesKeepTheirCommittedVersionUntilCommitOrAbort) {
  RAMReference object = Thing(named), fresh = nilObject;
  auto Commit = [&] { Send(named, kCommitChangesOperation, 0); };
  auto Abort = [&] { Send(named, kFinishAbortingChangesOperation); };
  Commit();
  SetName(named, object, "first");
  EXPECT_EQ(CommittedName(named, object), "<nil>");
  Commit();
  EXPECT_EQ(Name(named, object), "first");
  EXPECT_EQ(CommittedName(named, object), "first");

  // Renamed: the committed name stays until the commit, and an abort brings it back.
  SetName(named, object, "second");
  SetName(named, object, "third");  // a second change of the same transaction makes no second shadow
  EXPECT_EQ(Name(named, object), "third");
  EXPECT_EQ(CommittedName(named, object), "first");
  Abort();
  EXPECT_EQ(Name(named, object), "first");
  EXPECT_EQ(CommittedName(named, object), "first");
  ExpectEntriesFindable(Dictionary(named));

  SetName(named, object, "second");
  Commit();
  EXPECT_EQ(Name(named, object), "second");
  EXPECT_EQ(CommittedName(named, object), "second");
  EXPECT_EQ(ClosedObjectHashTable_NumEntries(TableOf(named)) - ClosedObjectHashTable_NumDeletedEntries(TableOf(named)),
            1u);

  // Removed: only marked until the commit.
  Send(Dictionary(named), kRemoveNameIfFoundOperation, object.Value());
  EXPECT_EQ(Name(named, object), "<nil>");
  EXPECT_EQ(CommittedName(named, object), "second");
  Abort();
  EXPECT_EQ(Name(named, object), "second");
  Send(Dictionary(named), kRemoveNameIfFoundOperation, object.Value());
  Commit();
  EXPECT_EQ(Name(named, object), "<nil>");
  EXPECT_EQ(CommittedName(named, object), "<nil>");

  // A name made since the commit goes with an abort.
  fresh = Thing(named);
  Commit();
  SetName(named, fresh, "fresh");
  EXPECT_EQ(Name(named, fresh), "fresh");
  EXPECT_EQ(CommittedName(named, fresh), "<nil>");
  Abort();
  EXPECT_EQ(Name(named, fresh), "<nil>");
  ExpectEntriesFindable(Dictionary(named));
}

// An entry is added and marked uncommitted by two stores; one cut in
// between has no generation, and belongs to the open transaction all the same.
TEST_F(ObjectNameDictionaryTest, ANewEntryWithoutItsGenerationMarkIsUncommitted) {
  struct Case {
    const char* name;
    bool commit;
    const char* expected;
  };
  const Case cases[] = {{"aborted", false, "<nil>"}, {"committed", true, "torn"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RAMReference object = Thing(named);
    Send(named, kCommitChangesOperation, 0);
    RAMReference dictionary = Dictionary(named);
    RAMReference table = ObjectNameDictionary_HashTable(dictionary);
    // The entry as the first store leaves it.
    Send(dictionary, kMakeRoomIfNeededOperation);
    table = ObjectNameDictionary_HashTable(dictionary);
    uint32_t offset = TextHeap_AddTextString(ObjectNameDictionary_TextHeap(dictionary), Text("torn"));
    ClosedShadowedHashTable_AddEntryAndData(table, object, offset);
    EXPECT_EQ(CommittedName(named, object), "<nil>");
    Send(named, k.commit ? kCommitChangesOperation : kFinishAbortingChangesOperation, 0);
    EXPECT_EQ(Name(named, object), k.expected);
    EXPECT_EQ(CommittedName(named, object), k.expected);
  }
}

TEST_F(ObjectNameDictionaryTest, RemoveUnreferencedNamesDropsTheNamesOfFreedObjectsOnly) {
  RAMReference c = NewNamedObjectCluster();
  RAMReference kept = Thing(c), freed = Thing(c);
  SetName(c, kept, "kept");
  SetName(c, freed, "freed");
  // The object goes without its cluster removing its name.
  world.heap.DestroyRelocatableBlock(freed);
  DirectoryOf(world.heap).ReleaseLocator(Locator::Of(freed));
  Send(Dictionary(c), kRemoveUnreferencedNamesOperation);
  EXPECT_EQ(ClosedObjectHashTable_LookUpObject(TableOf(c), freed), -1);
  EXPECT_EQ(DeadBytes(c), 12u);
  EXPECT_EQ(Name(c, kept), "kept");
}

// A persistent cluster renumbers its own dictionary; any other dictionary
// rehashes itself when reinitialized, keeping its names.
TEST_F(ObjectNameDictionaryTest, ReinitializeRehashesEveryDictionaryButAPersistentClustersOwn) {
  struct Case {
    const char* name;
    RAMReference cluster;
    bool rehashed;
  };
  const Case cases[] = {{"object cluster", NewNamedObjectCluster(), true}, {"persistent cluster", named, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RAMReference object = Thing(k.cluster);
    SetName(k.cluster, object, "name");
    RAMReference table = TableOf(k.cluster);
    Send(Dictionary(k.cluster), kReinitializeOperation);
    EXPECT_EQ(TableOf(k.cluster) != table, k.rehashed);
    EXPECT_EQ(Object_HasObject(table.Value()), !k.rehashed);
    EXPECT_EQ(Name(k.cluster, object), "name");
  }
}

// The end of a boot sizes every cluster's dictionary and squeezes out its
// dead text; a dictionary without text is left as it is.
TEST_F(ObjectNameDictionaryTest, TheEndOfABootSqueezesEveryDictionaryThatHoldsText) {
  const RAMReference transientBefore = transientCluster;
  RAMReference c = NewNamedObjectCluster();
  RAMReference a = Thing(c), kept = Thing(c);
  SetName(c, kept, "kept");
  SetName(c, a, "first");
  SetName(c, a, "second");
  ASSERT_EQ(DeadBytes(c), 12u);
  RAMReference empty = NewNamedObjectCluster();
  const RAMReference emptyTable = TableOf(empty);

  struct Case {
    const char* what;
    RAMReference cluster;
  };
  for (const Case& k : {Case{"with dead text", c}, Case{"without text", empty}}) {
    SCOPED_TRACE(k.what);
    transientCluster = k.cluster;  // the walk of object clusters visits it
    CompactClusterNameDictionaries();
  }
  transientCluster = transientBefore;

  EXPECT_EQ(DeadBytes(c), 0u);
  EXPECT_EQ(Name(c, kept), "kept");
  EXPECT_EQ(Name(c, a), "second");
  ExpectEntriesFindable(Dictionary(c));
  EXPECT_EQ(TableOf(empty), emptyTable) << "no text: nothing rebuilt";
}

}  // namespace
