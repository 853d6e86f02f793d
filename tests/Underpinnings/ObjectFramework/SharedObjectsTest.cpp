// The cluster's shared-object operations over stand-ins for the two hash
// tables (entries kept by the test, in the stored byte order), the CRC and
// sharing-state intrinsics and an IsEqual that compares a word.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "ClusterClassWorld.h"
#include "SharedObjectTables.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/ClassLinking.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/World.h"

namespace {

using namespace cluster_class_world;
using namespace shared_object_tables;

constexpr ClassNumber kValueClass{1396};  // IsEqual compares word 0

class SharedObjectsTest : public ::testing::Test {
 protected:
  SharedObjectsTest() {
    DefineSharedObjectTables(w.world.classes);
    auto code = [](uint32_t i) { return StandInCode(i); };
    w.world.classes.DefineClass(kValueClass, {.precedence = {1}, .operations = {NativeEntry(0x498, code(6))}});
    IntrinsicList().SetEntry(kComputeFullCRCIntrinsic.Value(), {code(4), 0});
    IntrinsicList().SetEntry(kSharedStateIntrinsic.Value(), {code(5), 0});
    cluster = w.NewObjectCluster();
  }

  RAMReference Value(uint32_t word, uint32_t crc) {
    RAMReference object = w.world.AddObject(cluster, 4, kValueClass);
    Board::Store32(Locator::Of(object).BlockPointer(), word);
    gCRCs[object.Value()] = crc;
    return object;
  }
  template <class... Values>
  uint32_t Send(OperationNumber operation, Values... values) {
    return uint32_t(ObjectMethod(cluster.Value(), operation, Arguments(values...)));
  }
  size_t EntriesIn(RAMReference table) { return gTables[table.Value()].size(); }

  ClusterClassWorld w;
  RAMReference cluster;
};

TEST_F(SharedObjectsTest, RememberingCountsOneAndTheCountAndCRCAreKept) {
  RAMReference object = Value(7, 0xC0FFEE);
  Send(kRememberSharedObjectOperation, object.Value());
  ObjectClusterFields fields(cluster);
  // The entries as stored: {crc, object} and {object, crc, 1}.
  ASSERT_EQ(EntriesIn(fields.SharedObjects()), 1u);
  EXPECT_EQ(gTables[fields.SharedObjects().Value()][0],
            (Entry{0x00, 0xC0, 0xFF, 0xEE, uint8_t(object.Value() >> 24), uint8_t(object.Value() >> 16),
                   uint8_t(object.Value() >> 8), uint8_t(object.Value())}));
  EXPECT_EQ(Send(kSharedReferenceCountOperation, object.Value()), 1u);
  Send(kSetSharedReferenceCountOperation, object.Value(), 5);
  EXPECT_EQ(Send(kSharedReferenceCountOperation, object.Value()), 5u);
  gCRCCalls = 0;
  gCRCs[object.Value()] = 0x1234;  // the object changed; the stored CRC is answered
  EXPECT_EQ(Send(kSharedObjectCRCOperation, object.Value()), 0xC0FFEEu);
  EXPECT_EQ(gCRCCalls, 0u);
}

TEST_F(SharedObjectsTest, APristineObjectHasNoCountAndItsCRCIsComputedAfresh) {
  RAMReference object = Value(7, 0xAB);
  Locator::Of(object).SetPristine();
  gWalks = 0;
  EXPECT_EQ(Send(kSharedReferenceCountOperation, object.Value()), 0xFFFFFFFFu);
  Send(kSetSharedReferenceCountOperation, object.Value(), 3);
  EXPECT_EQ(gWalks, 0u);
  EXPECT_EQ(Send(kSharedObjectCRCOperation, object.Value()), 0xABu);
  gCRCs[object.Value()] = 0xCD;
  EXPECT_EQ(Send(kSharedObjectCRCOperation, object.Value()), 0xCDu);
}

TEST_F(SharedObjectsTest, ForgettingRemovesOnlyThatObjectsEntriesAmongEqualCRCs) {
  RAMReference first = Value(1, 0x77);
  RAMReference second = Value(2, 0x77);
  Send(kRememberSharedObjectOperation, first.Value());
  Send(kRememberSharedObjectOperation, second.Value());
  Send(kSetSharedReferenceCountOperation, second.Value(), 0);
  Send(kForgetSharedObjectOperation, second.Value());
  ObjectClusterFields fields(cluster);
  ASSERT_EQ(EntriesIn(fields.SharedObjects()), 1u);
  EXPECT_EQ(WordAt(gTables[fields.SharedObjects().Value()][0].data() + 4), first.Value());
  ASSERT_EQ(EntriesIn(fields.SharedObjectReferenceCounts()), 1u);
  EXPECT_EQ(Send(kSharedReferenceCountOperation, first.Value()), 1u);
}

TEST_F(SharedObjectsTest, FindingAnEqualObjectAnswersTheFirstEqualOneOfItsCRC) {
  RAMReference unequal = Value(1, 0x99);
  RAMReference equal1 = Value(2, 0x99);
  RAMReference equal2 = Value(2, 0x99);
  RAMReference otherCRC = Value(2, 0x98);
  for (RAMReference o : {otherCRC, unequal, equal1, equal2}) Send(kRememberSharedObjectOperation, o.Value());
  RAMReference probe = Value(2, 0x99);
  EXPECT_EQ(Send(kFindMatchingSharedObjectOperation, probe.Value()), equal1.Value());
  RAMReference none = Value(3, 0x99);
  EXPECT_EQ(Send(kFindMatchingSharedObjectOperation, none.Value()), 0u);
  // A shared probe's CRC is the one its own cluster stored, not a new one.
  gShared.insert(equal2.Value());
  gCRCs[equal2.Value()] = 0x1;
  EXPECT_EQ(Send(kFindMatchingSharedObjectOperation, equal2.Value()), equal1.Value());
}

// Making objects shared, over the same stand-in tables, with the real
// sharing state in the block headers.
constexpr ClassNumber kHolderClass{1397};  // one strong reference word

class MakingSharedTest : public SharedObjectsTest {
 protected:
  MakingSharedTest() {
    IntrinsicList().SetEntry(kSharedStateIntrinsic.Value(), {SystemRoutineCode::kObject_SharedState, 0});
    w.world.classes.DefineClass(kHolderClass, {.precedence = {1}});
    w.world.SetFixedWords(kHolderClass, 1);
    Address abbreviated = Locator::Of(Object_AbbreviatedClassFromNumber(kHolderClass)).BlockPointer();
    Board::Store8(abbreviated + 1, uint8_t(strongObjectWord << 4));
  }
  RAMReference Holder(RAMReference held) {
    RAMReference holder = w.world.AddObject(cluster, 4, kHolderClass);
    WriteReferenceField(holder, 0, held);
    return holder;
  }
  static std::vector<uint32_t> Elements(RAMReference list) {
    std::vector<uint32_t> elements;
    uint32_t count = uint32_t(ObjectMethod(list.Value(), kCountOperation));
    for (uint32_t i = 1; i <= count; ++i) elements.push_back(uint32_t(ObjectMethod(list.Value(), kAtOperation, Arguments(i))));
    return elements;
  }
  static RAMReference Raised(const std::function<void()>& step) { return Try([&] { step(); }); }
};

TEST_F(MakingSharedTest, EqualObjectsMadeSharedInOneClusterBecomeOneWithTwoReferences) {
  RAMReference first = Value(7, 0x55);
  RAMReference second = Value(7, 0x55);
  EXPECT_EQ(Object_MakeShared(first), first);
  EXPECT_EQ(Object_SharedState(first), objectIsShared);
  EXPECT_EQ(Send(kSharedReferenceCountOperation, first.Value()), 1u);
  EXPECT_EQ(RAMReference(uint32_t(Intrinsic(kMakeSharedIntrinsic, second.Value()))), first);
  EXPECT_EQ(Send(kSharedReferenceCountOperation, first.Value()), 2u);
  EXPECT_FALSE(Object_HasObject(second.Value()));
  // Making it shared again changes nothing.
  EXPECT_EQ(Object_MakeShared(first), first);
  EXPECT_EQ(Send(kSharedReferenceCountOperation, first.Value()), 2u);
}

TEST_F(MakingSharedTest, WhatASharedObjectOwnsBecomesOwnedByShared) {
  RAMReference leaf = Value(3, 0x31);
  RAMReference holder = Holder(leaf);
  ConvertToShared(holder);
  EXPECT_EQ(Object_SharedState(holder), objectIsShared);
  EXPECT_EQ(Object_SharedState(leaf), objectIsOwnedByShared);
  EXPECT_EQ(Send(kSharedReferenceCountOperation, holder.Value()), 1u);
  EXPECT_EQ(Object_SharedState(nilObject), objectIsModifiable);
  // Neither may be written any more.
  WriteWordField(leaf, 0, 99);
  EXPECT_EQ(ReadWordField(leaf, 0), 3u);
  WriteReferenceField(holder, 0, nilObject);
  EXPECT_EQ(ReadReferenceField(holder, 0), leaf);
  // Back to modifiable, the write hitch lets writes through again.
  Object_SetSharedState(leaf, objectIsModifiable);
  WriteWordField(leaf, 0, 99);
  EXPECT_EQ(ReadWordField(leaf, 0), 99u);
}

TEST_F(MakingSharedTest, OwnedListsGatherOnceAndStopAtSharedObjects) {
  RAMReference leaf = Value(3, 0x31);
  RAMReference inner = Holder(leaf);
  RAMReference outer = Holder(inner);
  RAMReference cycle = Holder(nilObject);
  RAMReference back = Holder(cycle);
  WriteReferenceField(cycle, 0, back);
  struct Case {
    const char* name;
    RAMReference (*owned)(RAMReference);
    RAMReference from;
    std::vector<uint32_t> elements;
  };
  const Case before[] = {
      {"a chain", &Object_OwnedObjects, outer, {outer.Value(), inner.Value(), leaf.Value()}},
      {"a cycle", &Object_OwnedObjects, cycle, {cycle.Value(), back.Value()}},
      {"without shared, none shared yet", &Object_OwnedNonSharedObjects, outer,
       {outer.Value(), inner.Value(), leaf.Value()}},
  };
  for (const Case& c : before) {
    SCOPED_TRACE(c.name);
    RAMReference list = c.owned(c.from);
    EXPECT_EQ(Elements(list), c.elements);
    DestroyOwnedObjectsList(list);
  }
  ConvertToShared(inner);
  RAMReference list(uint32_t(Intrinsic(kOwnedNonSharedObjectsIntrinsic, outer.Value())));
  EXPECT_EQ(Elements(list), (std::vector<uint32_t>{outer.Value()}));
  DestroyOwnedObjectsList(list);
  EXPECT_FALSE(Object_HasObject(list.Value()));
  list = Object_OwnedObjects(outer);
  EXPECT_EQ(Elements(list), (std::vector<uint32_t>{outer.Value(), inner.Value(), leaf.Value()}));
}

TEST_F(MakingSharedTest, ASharingReferenceInTheClusterCountsOneMore) {
  RAMReference leaf = Value(3, 0x31);
  RAMReference holder = Holder(leaf);
  ConvertToShared(holder);
  EXPECT_EQ(Object_CopySharedNear(holder, leaf), holder);
  EXPECT_EQ(RAMReference(uint32_t(Intrinsic(kCopySharedNearIntrinsic, holder.Value(), Arguments(leaf.Value())))),
            holder);
  EXPECT_EQ(Send(kSharedReferenceCountOperation, holder.Value()), 3u);
  EXPECT_TRUE(Object_CopySharedNear(nilObject, leaf).IsNil());
  // A modifiable object, or a near object elsewhere, takes a shared copy
  // made in the near object's cluster; the original is left as it was.
  RAMReference plain = Value(4, 0x41);
  RAMReference elsewhere = w.world.AddObject(w.NewObjectCluster(), 4, kValueClass);
  struct Case {
    RAMReference copy, near;
  };
  for (Case c : {Case{Object_CopySharedNear(plain, holder), holder}, Case{Object_CopySharedNear(holder, elsewhere), elsewhere}}) {
    ASSERT_TRUE(Object_HasObject(c.copy.Value()));
    EXPECT_NE(c.copy, plain);
    EXPECT_NE(c.copy, holder);
    EXPECT_EQ(Object_SharedState(c.copy), objectIsShared);
    EXPECT_EQ(Object_Cluster(c.copy), Object_Cluster(c.near));
  }
  EXPECT_EQ(Object_SharedState(plain), objectIsModifiable);
  EXPECT_EQ(Send(kSharedReferenceCountOperation, holder.Value()), 3u);
}

// Made shared near an object of another cluster, the object is replaced by
// that cluster's shared object: the one passed is destroyed.
TEST_F(MakingSharedTest, MadeSharedIntoAnotherClusterTheObjectGivesWayToThatClustersSharedObject) {
  RAMReference elsewhere = w.NewObjectCluster();
  RAMReference near = w.world.AddObject(elsewhere, 4, kValueClass);
  RAMReference plain = Value(4, 0x41);
  RAMReference shared(uint32_t(Intrinsic(kMakeSharedNearIntrinsic, plain.Value(), Arguments(near.Value()))));
  ASSERT_TRUE(Object_HasObject(shared.Value()));
  EXPECT_EQ(Object_Cluster(shared), elsewhere);
  EXPECT_EQ(Object_SharedState(shared), objectIsShared);
  EXPECT_EQ(ReadWordField(shared, 0), 4u);
  EXPECT_EQ(uint32_t(ObjectMethod(elsewhere.Value(), kSharedReferenceCountOperation, Arguments(shared.Value()))), 1u);
  EXPECT_FALSE(Object_HasObject(plain.Value()));
}

// Taking a modifiable object: a private copy while others share it, the
// object itself with its last reference.
TEST_F(MakingSharedTest, MakingModifiableCopiesWhileSharedAndUnsharesTheLastReference) {
  RAMReference first = Value(7, 0x55);
  RAMReference second = Value(7, 0x55);
  ASSERT_EQ(Object_MakeShared(first), first);
  ASSERT_EQ(Object_MakeShared(second), first);
  ASSERT_EQ(Send(kSharedReferenceCountOperation, first.Value()), 2u);
  BlockClusterFields fields(cluster);
  fields.SetFlags(uint8_t(fields.Flags() & ~BlockClusterFields::kSharedObjectUnshared));

  RAMReference copy(uint32_t(Intrinsic(kMakeModifiableIntrinsic, first.Value())));
  ASSERT_TRUE(Object_HasObject(copy.Value()));
  EXPECT_NE(copy, first);
  EXPECT_EQ(Object_SharedState(copy), objectIsModifiable);
  EXPECT_EQ(ReadWordField(copy, 0), 7u);
  EXPECT_EQ(Send(kSharedReferenceCountOperation, first.Value()), 1u);
  EXPECT_EQ(Object_SharedState(first), objectIsShared);
  EXPECT_EQ(fields.Flags() & BlockClusterFields::kSharedObjectUnshared, 0);
  // The copy is the caller's own: writes go through.
  WriteWordField(copy, 0, 8);
  EXPECT_EQ(ReadWordField(copy, 0), 8u);
  EXPECT_EQ(ReadWordField(first, 0), 7u);

  EXPECT_EQ(Object_MakeModifiable(first), first);
  EXPECT_EQ(Object_SharedState(first), objectIsModifiable);
  EXPECT_NE(fields.Flags() & BlockClusterFields::kSharedObjectUnshared, 0);
  ObjectClusterFields tables(cluster);
  EXPECT_EQ(EntriesIn(tables.SharedObjects()), 0u);
  EXPECT_EQ(EntriesIn(tables.SharedObjectReferenceCounts()), 0u);
  WriteWordField(first, 0, 9);
  EXPECT_EQ(ReadWordField(first, 0), 9u);
  // A modifiable object is answered as it is; near another cluster a copy
  // there takes its place.
  EXPECT_EQ(Object_MakeModifiable(first), first);
  RAMReference elsewhere = w.NewObjectCluster();
  RAMReference near = w.world.AddObject(elsewhere, 4, kValueClass);
  RAMReference moved(uint32_t(Intrinsic(kMakeModifiableNearIntrinsic, first.Value(), Arguments(near.Value()))));
  ASSERT_TRUE(Object_HasObject(moved.Value()));
  EXPECT_EQ(Object_Cluster(moved), elsewhere);
  EXPECT_EQ(ReadWordField(moved, 0), 9u);
  EXPECT_FALSE(Object_HasObject(first.Value()));
}

// A shared set: a holder and the member it owns, whose SharedSetOwner
// answers the holder.
constexpr ClassNumber kMemberClass{1524};
std::map<uint32_t, uint32_t> gOwners;  // member → owner
ArgumentWord MemberSharedSetOwner(ArgumentWord self, const ArgumentWords&, uint32_t) {
  auto it = gOwners.find(uint32_t(self));
  return it == gOwners.end() ? 0 : it->second;
}

class SharedSetTest : public MakingSharedTest {
 protected:
  SharedSetTest() {
    gOwners.clear();
    NativeCodeTable::RegisterSystemRoutine(SystemCode(kCodes + 10), &MemberSharedSetOwner);
    w.world.classes.DefineClass(kMemberClass,
                                {.precedence = {1}, .operations = {NativeEntry(0xb72, SystemCode(kCodes + 10))}});
    w.world.SetFixedWords(kMemberClass, 1);
    member = w.world.AddObject(cluster, 4, kMemberClass);
    holder = Holder(member);
    gOwners[member.Value()] = holder.Value();
    ConvertToShared(holder);
  }
  uint32_t OwnerCount() { return Send(kSharedReferenceCountOperation, holder.Value()); }
  RAMReference member, holder;
};

TEST_F(SharedSetTest, DestroyingAMemberDropsAReferenceToItsOwner) {
  Send(kSetSharedReferenceCountOperation, holder.Value(), 2);
  ASSERT_EQ(Object_SharedState(member), objectIsOwnedByShared);
  Intrinsic(kDestroyIntrinsic, member.Value());
  ASSERT_TRUE(Object_HasObject(member.Value()));
  EXPECT_EQ(OwnerCount(), 1u);
  EXPECT_EQ(Send(kSharedReferenceCountOperation, member.Value()), 0u);  // members are not counted
  // The last reference takes the whole set.
  Intrinsic(kDestroyIntrinsic, member.Value());
  EXPECT_FALSE(Object_HasObject(member.Value()));
  EXPECT_FALSE(Object_HasObject(holder.Value()));
  EXPECT_EQ(EntriesIn(ObjectClusterFields(cluster).SharedObjects()), 0u);
  EXPECT_EQ(EntriesIn(ObjectClusterFields(cluster).SharedObjectReferenceCounts()), 0u);
}

TEST_F(SharedSetTest, AMemberIsCountedOnItsOwnerAndMadeModifiableWithItsSet) {
  EXPECT_EQ(Object_CopySharedNear(member, holder), member);
  EXPECT_EQ(OwnerCount(), 2u);
  // While the set is shared twice, the member is copied for the caller.
  RAMReference copy = Object_MakeModifiable(member);
  EXPECT_NE(copy, member);
  EXPECT_EQ(OwnerCount(), 1u);
  EXPECT_EQ(Object_SharedState(member), objectIsOwnedByShared);
  // With the last reference the set itself becomes modifiable.
  EXPECT_EQ(Object_MakeModifiable(member), member);
  EXPECT_EQ(Object_SharedState(member), objectIsModifiable);
  EXPECT_EQ(Object_SharedState(holder), objectIsModifiable);
  EXPECT_TRUE(Object_HasObject(holder.Value()));
}

// A member that names no owner cannot be dropped: nothing is destroyed.
TEST_F(SharedSetTest, AnOwnedBySharedObjectWithoutOwnerStays) {
  gOwners.clear();
  Intrinsic(kDestroyIntrinsic, member.Value());
  EXPECT_TRUE(Object_HasObject(member.Value()));
  EXPECT_EQ(OwnerCount(), 1u);
}

TEST_F(MakingSharedTest, AnAbortSharesAgainWhatTheTableStillNames) {
  RAMReference leaf = Value(3, 0x31);
  RAMReference holder = Holder(leaf);
  RAMReference stillShared = Value(9, 0x99);
  ConvertToShared(holder);
  ConvertToShared(stillShared);
  // The aborted changes had made the first modifiable again, with what it owns.
  Object_SetSharedState(holder, objectIsModifiable);
  Object_SetSharedState(leaf, objectIsModifiable);
  BlockClusterFields fields(cluster);
  fields.SetFlags(fields.Flags() | BlockClusterFields::kSharedObjectUnshared);
  PersistentCluster_FinishAbortingSharedObjectChanges(cluster);
  EXPECT_EQ(Object_SharedState(holder), objectIsShared);
  EXPECT_EQ(Object_SharedState(leaf), objectIsOwnedByShared);
  EXPECT_EQ(Object_SharedState(stillShared), objectIsShared);
  EXPECT_EQ(fields.Flags() & BlockClusterFields::kSharedObjectUnshared, 0);
  // The counts are the table's own; nothing is remembered twice.
  EXPECT_EQ(Send(kSharedReferenceCountOperation, holder.Value()), 1u);
  EXPECT_EQ(EntriesIn(ObjectClusterFields(cluster).SharedObjects()), 2u);
  // Without the flag nothing is looked at.
  Object_SetSharedState(leaf, objectIsModifiable);
  PersistentCluster_FinishAbortingSharedObjectChanges(cluster);
  EXPECT_EQ(Object_SharedState(leaf), objectIsModifiable);
}

}  // namespace

namespace {

// A persistent cluster looks among its own shared objects first, then among
// those of its original version, under the probe's full CRC.
TEST_F(SharedObjectsTest, APersistentClusterAlsoFindsTheSharedObjectsOfItsOriginalVersion) {
  w.world.SetFixedWords(kPersistentClusterClass, PersistentClusterFields::size / 4);
  NewPersistentClusterParameters parameters;
  parameters.object.block.sourceRoster = w.world.roster.GetAddress();
  parameters.object.createNameDictionary = 0;
  parameters.shadowRoster = w.world.roster.GetAddress();
  RAMReference persistent(uint32_t(ClassMethod(kPersistentClusterClass, kNewClusterClassOperation,
                                               Arguments(w.world.heap.GetAddress().Value(), &parameters))));
  ASSERT_FALSE(persistent.IsNil());
  auto find = [&](RAMReference probe) {
    return uint32_t(ObjectMethod(persistent.Value(), kFindMatchingSharedObjectOperation, Arguments(probe.Value())));
  };
  RAMReference inOriginal = Value(5, 0x42);
  RAMReference probe = Value(5, 0x42);
  EXPECT_EQ(find(probe), 0u);  // no original version's table
  RAMReference originals = w.world.AddObject(cluster, 4, kObjectValueHashTableClass);
  const uint8_t entry[8] = {0, 0, 0, 0x42, uint8_t(inOriginal.Value() >> 24), uint8_t(inOriginal.Value() >> 16),
                            uint8_t(inOriginal.Value() >> 8), uint8_t(inOriginal.Value())};
  ObjectMethod(originals.Value(), kAddHashEntryOperation, Arguments(entry));
  WriteReferenceField(persistent, PersistentClusterFields::pristineSharedObjectsOffset, originals);
  EXPECT_EQ(find(probe), inOriginal.Value());
  EXPECT_EQ(find(Value(6, 0x42)), 0u);  // same CRC, not equal
  // One of its own comes first.
  RAMReference own = Value(5, 0x42);
  ObjectMethod(persistent.Value(), kRememberSharedObjectOperation, Arguments(own.Value()));
  EXPECT_EQ(find(probe), own.Value());
}

}  // namespace

namespace {

// Destroying an owner of a shared object takes one reference away; the
// object goes with the last one.
TEST_F(MakingSharedTest, ASharedObjectOfTwoOwnersOutlivesTheFirstOwnersDestruction) {
  RAMReference leaf = Value(3, 0x31);
  ConvertToShared(leaf);
  Send(kSetSharedReferenceCountOperation, leaf.Value(), 2);
  RAMReference first = Holder(leaf);
  RAMReference second = Holder(leaf);
  Intrinsic(kDestroyIntrinsic, first.Value());
  EXPECT_FALSE(Object_HasObject(first.Value()));
  ASSERT_TRUE(Object_HasObject(leaf.Value()));
  EXPECT_EQ(Send(kSharedReferenceCountOperation, leaf.Value()), 1u);
  Intrinsic(kDestroyIntrinsic, second.Value());
  EXPECT_FALSE(Object_HasObject(second.Value()));
  EXPECT_FALSE(Object_HasObject(leaf.Value()));
  EXPECT_EQ(EntriesIn(ObjectClusterFields(cluster).SharedObjects()), 0u);
  EXPECT_EQ(EntriesIn(ObjectClusterFields(cluster).SharedObjectReferenceCounts()), 0u);
}

}  // namespace

namespace {

// Copying a structure that holds shared objects: within their own cluster
// they are reused and counted once per reference from the copied set;
// elsewhere they are copied, shared again in the new cluster, with what
// they own marked as owned by shared.
constexpr ClassNumber kPairClass{1479};  // two strong reference words

class CopyingSharedTest : public MakingSharedTest {
 protected:
  CopyingSharedTest() {
    w.world.classes.DefineClass(kPairClass, {.precedence = {1}});
    w.world.SetFixedWords(kPairClass, 2);
    Address abbreviated = Locator::Of(Object_AbbreviatedClassFromNumber(kPairClass)).BlockPointer();
    Board::Store8(abbreviated + 1, uint8_t(strongObjectWord << 4 | strongObjectWord));
  }
  RAMReference Pair(RAMReference first, RAMReference second, RAMReference in) {
    RAMReference pair = w.world.AddObject(in, 8, kPairClass);
    WriteReferenceField(pair, 0, first);
    WriteReferenceField(pair, 4, second);
    return pair;
  }
};

TEST_F(CopyingSharedTest, InItsOwnClusterASharedObjectIsReusedAndCountedPerReference) {
  struct Case {
    const char* name;
    bool twice;  // both words of the pair name the shared object
    uint32_t countAfter;
  };
  for (Case c : {Case{"one reference", false, 2}, Case{"two references", true, 3}}) {
    SCOPED_TRACE(c.name);
    RAMReference shared = Value(3, 0x31);
    ConvertToShared(shared);
    RAMReference other = Value(4, 0x41);
    RAMReference pair = Pair(shared, c.twice ? shared : other, cluster);
    RAMReference copy = Object_CopyNear(pair, pair);
    ASSERT_TRUE(Object_HasObject(copy.Value()));
    EXPECT_NE(copy, pair);
    EXPECT_EQ(ReadReferenceField(copy, 0), shared);
    if (c.twice) {
      EXPECT_EQ(ReadReferenceField(copy, 4), shared);
    } else {
      EXPECT_NE(ReadReferenceField(copy, 4), other);  // a modifiable part is copied
    }
    EXPECT_EQ(Send(kSharedReferenceCountOperation, shared.Value()), c.countAfter);
    EXPECT_EQ(Object_SharedState(shared), objectIsShared);
  }
}

TEST_F(CopyingSharedTest, ElsewhereWhatOnlyASharedObjectReachesIsOwnedBySharedInTheCopy) {
  RAMReference leaf = Value(3, 0x31);
  RAMReference holder = Holder(leaf);
  ConvertToShared(holder);
  RAMReference plain = Value(5, 0x51);
  RAMReference pair = Pair(holder, plain, cluster);
  RAMReference elsewhere = w.NewObjectCluster();
  RAMReference near = w.world.AddObject(elsewhere, 4, kValueClass);
  RAMReference copy = Object_CopyNear(pair, near);
  ASSERT_TRUE(Object_HasObject(copy.Value()));
  EXPECT_EQ(Object_Cluster(copy), elsewhere);
  RAMReference holderCopy = ReadReferenceField(copy, 0);
  RAMReference plainCopy = ReadReferenceField(copy, 4);
  ASSERT_TRUE(Object_HasObject(holderCopy.Value()));
  EXPECT_NE(holderCopy, holder);
  RAMReference leafCopy = ReadReferenceField(holderCopy, 0);
  ASSERT_TRUE(Object_HasObject(leafCopy.Value()));
  EXPECT_NE(leafCopy, leaf);
  // The shared one is shared again, once, in the new cluster; what it alone
  // reaches cannot be written; the pair's own part stays modifiable.
  EXPECT_EQ(Object_SharedState(holderCopy), objectIsShared);
  EXPECT_EQ(uint32_t(ObjectMethod(elsewhere.Value(), kSharedReferenceCountOperation, Arguments(holderCopy.Value()))), 1u);
  EXPECT_EQ(Object_SharedState(leafCopy), objectIsOwnedByShared);
  EXPECT_EQ(Object_SharedState(plainCopy), objectIsModifiable);
  EXPECT_EQ(Object_SharedState(copy), objectIsModifiable);
  // The originals are as they were.
  EXPECT_EQ(Send(kSharedReferenceCountOperation, holder.Value()), 1u);
  EXPECT_EQ(Object_SharedState(leaf), objectIsOwnedByShared);
}

}  // namespace

namespace {

// A scripted object takes its class along: the copy's class is a copy of the
// source's unlinked class, registered under a new number in the copy's
// cluster, which links as a script class of its own.
class CopyingScriptedTest : public CopyingSharedTest {
 protected:
  static constexpr ClassNumber kScripted{1484};  // no system class
  CopyingScriptedTest() {
    // Fresh class numbers start above the classes this world uses and within
    // its class table.
    nextAvailableComponentNumbers[ckClass] = 1650;
    unlinked = w.Add(kScripted, {.kind = kUnlinkedScriptClassClass, .superclasses = {1}});
    source = w.world.AddObject(cluster, 4, kScripted);
    // Classes are looked up among the clusters the system walks: the copy
    // goes to the transient cluster.
    elsewhere = w.transient;
  }
  ~CopyingScriptedTest() override {
    nextAvailableComponentNumbers[ckClass] = savedBase;
  }
  const uint32_t savedBase = nextAvailableComponentNumbers[ckClass];
  RAMReference unlinked, source, elsewhere;
};

TEST_F(CopyingScriptedTest, ACopiedScriptedObjectGetsACopyOfItsClassUnderANewNumber) {
  ASSERT_EQ(Object_ClassNumberOfObject(Object_ClassFromNumber(kScripted)), kScriptClassClass);
  RAMReference plain = Value(6, 0x61);
  RAMReference pair = Pair(source, plain, cluster);
  RAMReference copy = Object_CopyNear(pair, w.world.AddObject(elsewhere, 4, kValueClass));
  ASSERT_TRUE(Object_HasObject(copy.Value()));
  RAMReference scriptedCopy = ReadReferenceField(copy, 0);
  ASSERT_TRUE(Object_HasObject(scriptedCopy.Value()));
  const ClassNumber number = Object_ClassNumberOfObject(scriptedCopy);
  EXPECT_NE(number, kScripted);
  RAMReference copiedClass = Object_UnlinkedClassFromNumber(number);
  ASSERT_FALSE(copiedClass.IsNil());
  EXPECT_NE(copiedClass, unlinked);
  EXPECT_EQ(Object_Cluster(copiedClass), elsewhere);
  EXPECT_EQ(Object_ClassNumberOfObject(Object_ClassFromNumber(number)), kScriptClassClass);
  // The class went with the set and is an ordinary member of it.
  EXPECT_EQ(Object_SharedState(copiedClass), objectIsModifiable);
  // A plain member keeps its class; the source keeps its own.
  EXPECT_EQ(Object_ClassNumberOfObject(ReadReferenceField(copy, 4)), kValueClass);
  EXPECT_EQ(Object_ClassNumberOfObject(source), kScripted);
  EXPECT_EQ(Object_UnlinkedClassFromNumber(kScripted), unlinked);
  EXPECT_EQ(number, ClassNumber(1650));
}

TEST_F(CopyingScriptedTest, WithNoClassNumberLeftTheCopyFails) {
  iRanOutOfClassNumbers = w.world.AddObject(cluster, 4, kValueClass);
  nextAvailableComponentNumbers[ckClass] = kMaxClassNumber;
  RAMReference raised = Raised([&] { Object_CopyNear(source, w.world.AddObject(elsewhere, 4, kValueClass)); });
  EXPECT_EQ(raised, iRanOutOfClassNumbers);
  EXPECT_EQ(Object_ClassNumberOfObject(source), kScripted);
}

}  // namespace
