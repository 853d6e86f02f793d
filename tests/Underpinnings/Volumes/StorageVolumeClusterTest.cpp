/*
 * Runs a volume cluster in a simulated object world and checks which changes it announces, which
 * abbreviated classes it keeps, and what its initialization writes. One fixture gives the volume
 * its source roster, the way by which a notice reaches the container. The other starts from a
 * volume set up for persistence and follows its class table through store, find and sweep
 * operations. Operations are sent by number through ObjectMethod, so the class an object carries
 * decides which method runs. Globals such as gChangeNotices, mainRAMVolumeRoster and the main ROM
 * class count steer or record these operations, so they are set just before the call they concern.
 */
#include "Underpinnings/Volumes/StorageVolumeCluster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "AbbreviatedClassVolume.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "Underpinnings/Kernel/ClassNumberKeyObjectValueHashTable.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/AbbreviatedClass.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/ExtraFormat.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"

namespace {

CommonHeader HeaderOf(RAMReference object) { return CommonHeader::OfData(Locator::Of(object).BlockPointer()); }

// Sets the observed mark in the object's header. A change shows up in gChangeNotices for objects
// marked this way and not for others, so a test has to call this before the operation it watches.
void Observe(RAMReference object) {
  HeaderOf(object).SetObserved(true);
  Locator::Of(object).SynchronizeWriteHitch();
}

// Takes a snapshot of kStorageVolumeClusterSize bytes, so that two states compare with ==. Growth
// past that size would not show in it, which is why the caller compares the object's size as well.
std::vector<uint8_t> BytesOf(RAMReference object) {
  std::vector<uint8_t> bytes(kStorageVolumeClusterSize);
  for (uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = Board::Load8(Locator::Of(object).BlockPointer() + i);
  return bytes;
}

class StorageVolumeClusterTest : public ::testing::Test {
 protected:
  StorageVolumeClusterTest() {
    // What setting up the volume gives it: its own roster as source.
    BlockClusterFields(world.volume).SetSourceRoster(world.roster.GetAddress());
    // Empties the call record once the setup is over, so that a test sees the calls of its own
    // steps.
    ClassWorldFixture::ClearCalls();
  }
  ClusterWorld world{ClusterWorld::kLinkedClasses};
};

// The three words lie 4 bytes apart at 76, 80 and 84. A field added or resized before them would
// shift these offsets and fail here.
TEST_F(StorageVolumeClusterTest, TheRecordEndsWithTheThreeWordsOfTheVolumeCluster) {
  EXPECT_EQ(PersistentClusterFields::committedTableOffset, 48u);
  EXPECT_EQ(StorageVolumeClusterFields::abbreviatedClassHashTableOffset, 76u);
  EXPECT_EQ(StorageVolumeClusterFields::volumeImportTableOffset, 80u);
  EXPECT_EQ(StorageVolumeClusterFields::memoryStateOffset, 84u);
}

// Which of the two, the volume cluster and its volume's container, are
// noticed as changed when a cluster of the volume comes and goes.
TEST(StorageVolumeClusterNotices, AddingAndRemovingAClusterNoticesTheVolumeAndItsContainer) {
  struct Case {
    const char* name;
    bool volumeObserved;
    bool containerObserved;
    // Expected for each single operation, not for the add and the remove together.
    uint32_t notices;
    // With both observed the volume is reported first, so the last notice names the container.
    // Looked at only when a notice is expected.
    bool lastIsContainer;
  };
  const Case cases[] = {
      {"neither observed", false, false, 0, false},
      {"the volume cluster observed", true, false, 1, false},
      {"the container observed", false, true, 1, true},
      {"both observed, the volume first", true, true, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case, because the observed mark stays in an object's header and would
    // carry over into the next case.
    ClusterWorld local{ClusterWorld::kLinkedClasses};
    BlockClusterFields(local.volume).SetSourceRoster(local.roster.GetAddress());
    if (c.volumeObserved) Observe(local.volume);
    if (c.containerObserved) Observe(local.container);
    RAMReference cluster = local.NewCluster();
    for (OperationNumber operation : {kAddClusterOperation, kRemoveClusterOperation}) {
      // Starts the count again for each operation. Without this the case with both observed would
      // show 4 after the remove instead of 2.
      gChangeNotices = ChangeNoticeRecord();
      ObjectMethod(local.volume.Value(), operation, Arguments(cluster.Value()));
      EXPECT_EQ(gChangeNotices.count, c.notices) << operation.Value();
      if (c.notices > 0) {
        EXPECT_EQ(gChangeNotices.lastObject, c.lastIsContainer ? local.container : local.volume) << operation.Value();
      }
    }
  }
}

// Cuts the way from the volume to its container at two places: first the roster has no container,
// then the volume has no roster. Adding a cluster must work in both states and still give the
// volume's own notice.
TEST_F(StorageVolumeClusterTest, AVolumeWithoutARosterOrWithoutAContainerNoticesOnlyItself) {
  Observe(world.volume);
  RAMReference cluster = world.NewCluster();
  world.roster.SetContainer(nilObject);
  for (OperationNumber operation : {kAddClusterOperation, kRemoveClusterOperation}) {
    gChangeNotices = ChangeNoticeRecord();
    ObjectMethod(world.volume.Value(), operation, Arguments(cluster.Value()));
    EXPECT_EQ(gChangeNotices.count, 1u);
    EXPECT_EQ(gChangeNotices.lastObject, world.volume);
  }
  BlockClusterFields(world.volume).SetSourceRoster(kNilAddress);
  gChangeNotices = ChangeNoticeRecord();
  ObjectMethod(world.volume.Value(), kAddClusterOperation, Arguments(cluster.Value()));
  EXPECT_EQ(gChangeNotices.count, 1u);
}

// Two recording methods make the order visible. Method 30 stands in for the store operation on the
// volume and method 31 for Init on the new cluster, so their positions in the call record tell
// which ran first.
TEST_F(StorageVolumeClusterTest, NewClusterStoresTheClassOnTheVolumeBeforeItsInitRuns) {
  constexpr ClassNumber kRecordingVolumeClass{1390};
  constexpr ClassNumber kRecordingClusterClass{1391};
  // The volume's class with the store's operation recorded; a cluster class
  // whose Init records.
  world.classes.DefineClass(kRecordingVolumeClass,
                            {.precedence = {1328, 1351, 1}, .operations = {NativeEntry(0x11da, MethodCode<30>())}});
  world.classes.DefineClass(kRecordingClusterClass,
                            {.precedence = {1351, 1}, .operations = {NativeEntry(0x10de, MethodCode<31>())}});
  // The size is given in words, hence the division of the byte size by 4.
  world.SetFixedWords(kRecordingClusterClass, BlockClusterFields::size / 4);
  // The volume already exists, so its class number is switched to make the store operation reach
  // the recording method. It still inherits the rest through 1328 and 1351.
  Object_SetClassNumber(world.volume, kRecordingVolumeClass);
  ClassWorldFixture::ClearCalls();
  RAMReference cluster(uint32_t(ClassMethod(kRecordingClusterClass, kNewClusterClassOperation,
                                            Arguments(world.heap.GetAddress().Value(), 0))));
  ASSERT_FALSE(cluster.IsNil());
  const auto& calls = ClassWorldFixture::Calls();
  // Asserted rather than expected, because the lines below index both calls. The store comes first
  // with the cluster's class number, 1391, as its argument; the Init of the finished cluster
  // follows.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].method, 30);
  EXPECT_EQ(calls[0].receiver, world.volume.Value());
  EXPECT_EQ(calls[0].arguments.words[0], kRecordingClusterClass.Value());
  EXPECT_EQ(calls[1].method, 31);
  EXPECT_EQ(calls[1].receiver, cluster.Value());
}

TEST_F(StorageVolumeClusterTest, AVolumeNotSetUpForPersistenceStoresNoClass) {
  std::vector<uint8_t> before = BytesOf(world.volume);
  uint32_t size = Object_ObjectSize(world.volume);
  // Tries both ways to the store: a direct call, and making a cluster, which stores the cluster's
  // class on the volume. Neither may change a byte or the size, so the volume does not start a
  // table by itself.
  ObjectMethod(world.volume.Value(), kStoreAbbreviatedClassOnVolumeOperation, Arguments(700));
  world.NewCluster();
  EXPECT_EQ(BytesOf(world.volume), before);
  EXPECT_EQ(Object_ObjectSize(world.volume), size);
}

// A volume set up for persistence, with classes 700-703 in the running
// system and instances made in a cluster of the volume's heap.
class AbbreviatedClassesOnAVolume : public ::testing::Test {
 protected:
  void Store(uint32_t c) {
    ObjectMethod(world.volume.Value(), kStoreAbbreviatedClassOnVolumeOperation, Arguments(c));
  }
  // Gives nil when the volume keeps no entry for the class, and also when it has no table at all,
  // so the tests use it to ask whether a class is kept.
  RAMReference Find(uint32_t c) {
    return RAMReference(uint32_t(ObjectMethod(world.volume.Value(), kFindAbbreviatedClassOnVolumeOperation, Arguments(c))));
  }
  RAMReference Table() { return StorageVolumeClusterFields(world.volume).AbbreviatedClassHashTable(); }
  // A volume without a table counts as 0 entries; the count operation is sent only when there is a
  // table to receive it.
  uint32_t Entries() {
    return Table().IsNil() ? 0 : uint32_t(ObjectMethod(Table().Value(), kEntryCountOperation));
  }
  RAMReference Instance(uint32_t c) { return Object_New(ClassNumber(c), ArgumentWord(0)); }

  // The order of these members matters. The capture is built before the world and destroyed after
  // it, so it spans the world's whole life, and persistent needs a finished world to be built on.
  DebuggerOutputCapture quiet;
  ClusterWorld world{ClusterWorld::kLinkedClasses};
  AbbreviatedClassVolume persistent{world};
};

TEST_F(AbbreviatedClassesOnAVolume, StoringAClassTwiceAddsOneEntryHoldingACopyOfItsFormat) {
  Store(700);
  // The copy is an object of the volume, so its class is kept as well.
  uint32_t first = Entries();
  // Storing the same number again leaves the count at first. The later store of 701 adds exactly
  // one, because the class of the copies already has its entry.
  Store(700);
  EXPECT_EQ(Entries(), first);
  Store(701);
  EXPECT_EQ(Entries(), first + 1);
  RAMReference kept = Find(700);
  ASSERT_FALSE(kept.IsNil());
  // A format outside the transient cluster stays the running system's.
  EXPECT_NE(kept, Object_AbbreviatedClassFromNumber(ClassNumber(700)));
  EXPECT_EQ(Board::Load8(Locator::Of(kept).BlockPointer()), 2u);  // the number of fixed words
  EXPECT_TRUE(Find(702).IsNil());

  // A transient one gives way to the volume's copy.
  RAMReference transient = NearCommon(Object_AbbreviatedClassFromNumber(ClassNumber(702)).Value(), transientCluster,
                                      0, 0, 0, flatCopyObject);
  // Makes the transient copy the running system's entry for 702, so that the store finds a format
  // that lives in the transient cluster.
  Object_SetAbbreviatedClassEntry(ClassNumber(702), transient);
  Store(702);
  // The system's entry now refers to the volume's object and the transient one is deleted, so a
  // reference to a transient format must not be used after its class is stored.
  EXPECT_EQ(Object_AbbreviatedClassFromNumber(ClassNumber(702)), Find(702));
  EXPECT_FALSE(Object_HasObject(transient.Value()));
}

TEST_F(AbbreviatedClassesOnAVolume, AMainROMClassIsKeptOnlyOnOtherVolumes) {
  // The count is an upper bound that is itself excluded: with 701, class 700 belongs to the main
  // ROM and class 701 does not.
  SetMainROMClassCount(701);
  struct Case {
    const char* name;
    bool mainVolume;
    bool kept;
  };
  // The main volume comes first on purpose. Once the other case has stored 700 it stays in the
  // table, and Find would then return it whatever the main volume does.
  for (const Case& c : {Case{"the main RAM volume", true, false}, Case{"another volume", false, true}}) {
    SCOPED_TRACE(c.name);
    // The volume counts as the main RAM volume while this global holds its roster's address. With
    // nil, the same volume passes for another one.
    mainRAMVolumeRoster = c.mainVolume ? world.roster.GetAddress() : kNilAddress;
    Store(700);
    EXPECT_EQ(!Find(700).IsNil(), c.kept);
  }
  mainRAMVolumeRoster = world.roster.GetAddress();
  Store(701);  // not a main ROM class
  EXPECT_FALSE(Find(701).IsNil());
}

TEST_F(AbbreviatedClassesOnAVolume, UnusedClassesLeaveTheTableAndAnEmptiedTableGoes) {
  RAMReference a = Instance(700);
  Instance(701);
  // 700 and 701 have an instance each and 702 has none, so the first sweep drops 702 alone.
  for (uint32_t c : {700u, 701u, 702u}) Store(c);
  ObjectMethod(world.volume.Value(), kRemoveUnusedClassesOperation);
  EXPECT_FALSE(Find(700).IsNil());
  EXPECT_FALSE(Find(701).IsNil());
  EXPECT_TRUE(Find(702).IsNil());

  // The instance of 700 gone, so is its entry.
  Locator::Of(a).SetFlagsAndClass(Locator::Of(a).FlagsAndClass() & ~Locator::classMask);
  // Only the class bits of the locator were cleared and its flags stayed. That is enough for the
  // sweep to stop counting it as an instance of 700.
  ObjectMethod(world.volume.Value(), kRemoveUnusedClassesOperation);
  EXPECT_TRUE(Find(700).IsNil());
  EXPECT_FALSE(Find(701).IsNil());
}

TEST_F(AbbreviatedClassesOnAVolume, TheLastClassGoneTheTableGoesToo) {
  // On the main RAM volume every class below 1390 is the main ROM's, so the
  // clusters' and the table's own classes are not kept.
  constexpr ClassNumber kLast{1390};
  world.classes.DefineClass(kLast, {.precedence = {1}});
  world.SetFixedWords(kLast, 1);
  // The roster and the count are set before the store, since whether a class is kept is decided
  // when it is stored.
  mainRAMVolumeRoster = world.roster.GetAddress();
  SetMainROMClassCount(kLast.Value());
  Store(kLast.Value());
  ASSERT_FALSE(Table().IsNil());
  EXPECT_EQ(Entries(), 1u);
  // No resolver is needed, as no object here carries a class ID. With the single entry unused, the
  // sweep removes it and then the table, leaving the volume's reference to it nil.
  StorageVolumeCluster_RemoveUnusedClasses(world.volume, nullptr);
  EXPECT_TRUE(Table().IsNil());
  EXPECT_TRUE(Find(kLast.Value()).IsNil());
}

// An object stored with a class ID: its 21-bit selector is negative, and
// its low 20 bits happen to be another class's number.
TEST_F(AbbreviatedClassesOnAVolume, AnObjectStoredWithAClassIDKeepsTheClassTheIDStandsFor) {
  RAMReference object = Instance(700);
  constexpr uint32_t kID = 0x1FFFFF & ~0xFFFFFu;  // bit 20 set
  // kID is 0x100000 and 701 is 0x2BD, so the selector is 0x1002BD, which reads as -1047875 in 21
  // signed bits. A sweep that looked at the low 20 bits alone would take the object for an
  // instance of 701.
  uint32_t selector = (kID | 701) & 0x1FFFFF;     // -(2^20) + 701 as 21 bits
  Locator::Of(object).SetFlagsAndClass((Locator::Of(object).FlagsAndClass() & ~0x1FFFFFu) | selector);
  for (uint32_t c : {701u, 702u, 703u}) Store(c);
  struct Case {
    const char* name;
    ClassIDResolver resolver;
    std::vector<uint32_t> kept;
  };
  // A resolved ID marks its class as used, so 701 and 702 go. With an unresolved ID the sweep
  // cannot tell which class the object needs, so it must not remove any of them.
  const Case cases[] = {
      {"the ID stands for 703", [](ClassID) { return ClassNumber(703); }, {703}},
      {"an ID nothing resolves keeps all", nullptr, {701, 702, 703}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stores the three again because the sweep of the first case removes 701 and 702, while the
    // second case expects to find all of them.
    for (uint32_t n : {701u, 702u, 703u}) Store(n);
    StorageVolumeCluster_RemoveUnusedClasses(world.volume, c.resolver);
    std::vector<uint32_t> kept;
    for (uint32_t n : {701u, 702u, 703u})
      if (!Find(n).IsNil()) kept.push_back(n);
    EXPECT_EQ(kept, c.kept);
  }
}

TEST_F(AbbreviatedClassesOnAVolume, RetrievingTheClassesStopsAtTheFirstThatDiffers) {
  EXPECT_TRUE(RetrieveAllAbbreviatedClassesFromVolume(world.volume));  // no table
  Store(700);
  EXPECT_TRUE(RetrieveAllAbbreviatedClassesFromVolume(world.volume));  // the system has the same

  // An entry the running system lacks is given to it.
  Store(701);
  // Cleared only after the store, because the store copies the running system's format and needs
  // it to be there. Retrieval then fills the gap with the volume's own object.
  Object_SetAbbreviatedClassEntry(ClassNumber(701), nilObject);
  EXPECT_TRUE(RetrieveAllAbbreviatedClassesFromVolume(world.volume));
  EXPECT_EQ(Object_AbbreviatedClassFromNumber(ClassNumber(701)), Find(701));

  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"the system's format differs", [&] { world.SetFixedWords(ClassNumber(700), 3); }},
      {"a class number beyond any class",
       [&] {
         // An entry is two words, the class number and then the reference to its format. It goes
         // straight into the table through the hash table's operation, so the number does not pass
         // through the store.
         uint8_t entry[8];
         StoreEntryWord(entry, 70000);
         StoreEntryWord(entry + 4, Find(700).Value());
         ObjectMethod(Table().Value(), kAddHashEntryOperation, Arguments(reinterpret_cast<ArgumentWord>(entry)));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    EXPECT_FALSE(RetrieveAllAbbreviatedClassesFromVolume(world.volume));
  }
}

TEST(AbbreviatedClassBytes, FiveWordsTakeFourBytesTheLastLowNibbleZero) {
  ClusterWorld world{ClusterWorld::kLinkedClasses};
  // With no fixed words, the object consists of its extra data alone, so the size checked below is
  // that of the packed bytes.
  world.SetFixedWords(kAbbreviatedClassClass, 0);
  gCurrentCluster = world.NewCluster();
  ObjectFixedFormat format{};
  format.numWords = 5;
  const uint8_t formats[5] = {4, 13, 1, 2, 4};
  for (uint32_t i = 0; i < 5; ++i) format.wordFormats[i] = WordFormat(formats[i]);
  NewAbbreviatedClassParameters parameters{&format};
  RAMReference abbreviated(uint32_t(ClassMethod(kAbbreviatedClassClass, kNewClassOperation,
                                                Arguments(reinterpret_cast<ArgumentWord>(&parameters)))));
  ASSERT_FALSE(abbreviated.IsNil());
  Address extra = Object_PeekExtra(abbreviated);
  // The first byte is the count, 5. The formats follow two to a byte, high half first: 4 and 13
  // give 0x4D, 1 and 2 give 0x12, and the last 4 stands alone as 0x40. That makes 1 + 3 = 4 bytes.
  const uint8_t expected[4] = {5, 0x4D, 0x12, 0x40};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Board::Load8(extra + i), expected[i]) << i;
  EXPECT_EQ(Object_ObjectSize(abbreviated), 4u);
  DeleteAllVolumeRosters();
}

TEST(ClusterListClass, ElementsAreIntegersNotReferences) {
  ClusterWorld world{ClusterWorld::kLinkedClasses};
  // The heap's own cluster list is one.
  RAMReference list = world.heap.ClusterList();
  ASSERT_FALSE(list.IsNil());
  EXPECT_EQ(Object_ClassNumberOfObjectIgnoreScript(list), kClusterListClass);
  EXPECT_EQ(ObjectMethod(list.Value(), OperationNumber(0xca6)), 4u);  // integerWord
  DeleteAllVolumeRosters();
}

}  // namespace

namespace {

// Setting up a new volume's cluster: both rosters are the heap's, it is kept
// after a commit, it gets neither a name dictionary nor sharing tables, and
// it keeps the classes of the volume's own bookkeeping objects.
TEST_F(AbbreviatedClassesOnAVolume, InitStorageVolumeClusterSetsUpANewVolumesCluster) {
  // The volume keeps copies of the running system's formats, so these classes need a format before
  // the initialization runs.
  for (ClassNumber c : {kStorageVolumeClusterClass, kClusterListClass, kPristineTableClass, kShadowTableClass})
    world.SetFixedWords(c, 2);
  // Both roster fields are emptied first, so that the values found afterwards must have come from
  // the initialization.
  BlockClusterFields(world.volume).SetSourceRoster(kNilAddress);
  WriteWordField(world.volume, PersistentClusterFields::shadowRosterOffset, 0);

  InitStorageVolumeCluster(world.volume, world.heap);

  BlockClusterFields fields(world.volume);
  EXPECT_EQ(fields.SourceRoster(), world.roster.GetAddress());
  EXPECT_EQ(ReadWordField(world.volume, PersistentClusterFields::shadowRosterOffset),
            world.roster.GetAddress().Value());
  EXPECT_NE(fields.Flags() & BlockClusterFields::kKeepAfterCommit, 0u);
  ObjectClusterFields objectFields(world.volume);
  EXPECT_TRUE(objectFields.NameDictionary().IsNil());
  EXPECT_TRUE(objectFields.SharedObjects().IsNil());
  EXPECT_TRUE(objectFields.SharedObjectReferenceCounts().IsNil());
  for (uint32_t c : {1328u, 17u, 1332u, 1331u}) EXPECT_FALSE(Find(c).IsNil()) << c;
}

// Init without parameters takes the roster of the volume holding the
// cluster for both rosters; given parameters name the shadow roster.
TEST_F(StorageVolumeClusterTest, InitWithoutParametersTakesTheRosterOfTheVolumeThatHoldsIt) {
  // Clears what the fixture set, so that the roster found afterwards is the one Init chose.
  BlockClusterFields(world.volume).SetSourceRoster(kNilAddress);
  ObjectMethod(world.volume.Value(), kInitOperation, Arguments(kNoInitParameters));
  EXPECT_EQ(BlockClusterFields(world.volume).SourceRoster(), world.roster.GetAddress());
  EXPECT_EQ(ReadWordField(world.volume, PersistentClusterFields::shadowRosterOffset),
            world.roster.GetAddress().Value());
  EXPECT_TRUE(ObjectClusterFields(world.volume).SharedObjects().IsNil());

  NewPersistentClusterParameters given;
  given.object.block.sourceRoster = world.roster.GetAddress();
  given.object.createSharingTables = 0;
  // The roster is made up: nothing may be made in it.
  given.object.createNameDictionary = 0;
  // Differs from the source roster, so finding it in the field shows that Init took the parameter
  // and not the roster of the volume holding the cluster.
  given.shadowRoster = Address(0x1234);
  ObjectMethod(world.volume.Value(), kInitOperation, Arguments(reinterpret_cast<ArgumentWord>(&given)));
  EXPECT_EQ(ReadWordField(world.volume, PersistentClusterFields::shadowRosterOffset), 0x1234u);
}

}  // namespace
