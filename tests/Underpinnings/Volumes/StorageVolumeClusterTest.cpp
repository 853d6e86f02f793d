#include "Underpinnings/Volumes/StorageVolumeCluster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"

namespace {

CommonHeader HeaderOf(RAMReference object) { return CommonHeader::OfData(Locator::Of(object).BlockPointer()); }

void Observe(RAMReference object) {
  HeaderOf(object).SetObserved(true);
  Locator::Of(object).SynchronizeWriteHitch();
}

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
    gChangeNotices = ChangeNoticeRecord();
    ClassWorldFixture::ClearCalls();
  }
  ClusterWorld world;
};

TEST_F(StorageVolumeClusterTest, TheRecordEndsWithTheThreeWordsOfTheVolumeCluster) {
  EXPECT_EQ(StorageVolumeClusterFields::committedTableOffset, 48u);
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
    uint32_t notices;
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
    ClusterWorld local;
    BlockClusterFields(local.volume).SetSourceRoster(local.roster.GetAddress());
    if (c.volumeObserved) Observe(local.volume);
    if (c.containerObserved) Observe(local.container);
    RAMReference cluster = local.NewCluster();
    for (OperationNumber operation : {kAddClusterOperation, kRemoveClusterOperation}) {
      gChangeNotices = ChangeNoticeRecord();
      ObjectMethod(local.volume.Value(), operation, Arguments(cluster.Value()));
      EXPECT_EQ(gChangeNotices.count, c.notices) << operation.Value();
      if (c.notices > 0) {
        EXPECT_EQ(gChangeNotices.lastObject, c.lastIsContainer ? local.container : local.volume) << operation.Value();
      }
    }
  }
}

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

TEST_F(StorageVolumeClusterTest, NewClusterStoresTheClassOnTheVolumeBeforeItsInitRuns) {
  constexpr ClassNumber kRecordingVolumeClass{1390};
  constexpr ClassNumber kRecordingClusterClass{1391};
  // The volume's class with the store's operation recorded; a cluster class
  // whose Init records.
  world.classes.DefineClass(kRecordingVolumeClass,
                            {.precedence = {1328, 1351, 1}, .operations = {NativeEntry(0x11da, MethodCode<30>())}});
  world.classes.DefineClass(kRecordingClusterClass,
                            {.precedence = {1351, 1}, .operations = {NativeEntry(0x10de, MethodCode<31>())}});
  world.SetFixedWords(kRecordingClusterClass, BlockClusterFields::size / 4);
  Object_SetClassNumber(world.volume, kRecordingVolumeClass);
  ClassWorldFixture::ClearCalls();
  RAMReference cluster(uint32_t(ClassMethod(kRecordingClusterClass, kNewClusterClassOperation,
                                            Arguments(world.heap.GetAddress().Value(), 0))));
  ASSERT_FALSE(cluster.IsNil());
  const auto& calls = ClassWorldFixture::Calls();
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
  ObjectMethod(world.volume.Value(), kStoreAbbreviatedClassOnVolumeOperation, Arguments(700));
  world.NewCluster();
  EXPECT_EQ(BytesOf(world.volume), before);
  EXPECT_EQ(Object_ObjectSize(world.volume), size);
}

}  // namespace
