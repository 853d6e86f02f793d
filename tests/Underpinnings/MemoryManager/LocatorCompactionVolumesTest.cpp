// CompactLocators over the roster chain: at most four volumes take part
// (the rest are reported and left as they are), and no run starts while a
// volume's record still names a state of an interrupted one.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "ClassWorldFixture/ReferenceHolders.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/LocatorCompaction.h"
#include "Underpinnings/MemoryManager/LocatorCompactionAtBoot.h"
#include "Underpinnings/MemoryManager/LocatorCompactionRenumbering.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/DynamicInterchangeTable.h"
#include "Underpinnings/ObjectFramework/World.h"

namespace {

constexpr ClassNumber kHolderClass{1576};
constexpr uint32_t kExtraHeapSize = 0x20000;
constexpr uint32_t kObjectsPerVolume = 40;

std::vector<uint8_t> BytesOf(Address start, uint32_t length) {
  std::vector<uint8_t> bytes(length);
  Board::ReadBytes(start, bytes.data(), length);
  return bytes;
}

void ClearRecord(LocatorCompactionInfo record) {
  for (uint32_t offset = 0; offset < LocatorCompactionInfo::kReservedSize; offset += 4)
    Board::Store32(record.GetAddress() + offset, 0);
}

class LocatorCompactionVolumesTest : public ::testing::Test {
 protected:
  // A further RAM volume, linked after the others, with its record and a
  // cluster of objects every third of which is destroyed: free locators
  // between used ones, so that a run would move some.
  struct Volume {
    ClusterWorld::RAMVolume volume;
    LocatorCompactionInfo record{kNilAddress};
  };

  LocatorCompactionVolumesTest() {
    mainRecord = LocatorCompactionInfo(world.region + 0x800);
    ClearRecord(mainRecord);
    made.Build(60, {0, 4, 5, 9, 30, 31, 32, 33, 40});
  }
  ~LocatorCompactionVolumesTest() override {
    mainRAMVolumeRoster = savedMainRoster;
    mainDynamicInterchangeTable = savedTable;
    world.heap.SetLocatorCompactionInfoVolumeHeaderAddress(kNilAddress);
    for (const Volume& v : extra) v.volume.heap.SetLocatorCompactionInfoVolumeHeaderAddress(kNilAddress);
    locatorCompactionNumVolumes = 0;
    DiscardLocatorCompactionMap();
  }

  Volume AddVolume() {
    Volume v{world.NewRAMVolume(kExtraHeapSize)};
    v.record = LocatorCompactionInfo(v.volume.region + 0x800);
    ClearRecord(v.record);
    v.volume.heap.SetLocatorCompactionInfoVolumeHeaderAddress(v.record.GetAddress());
    RAMReference cluster(uint32_t(ClassMethod(kBlockClusterClass, kNewClusterClassOperation,
                                              Arguments(v.volume.heap.GetAddress().Value(), 0u))));
    EXPECT_FALSE(cluster.IsNil());
    std::vector<RAMReference> objects;
    for (uint32_t i = 0; i < kObjectsPerVolume; ++i) objects.push_back(world.AddObject(cluster, 16, kHolderClass));
    for (uint32_t i = 0; i < kObjectsPerVolume; i += 3) {
      v.volume.heap.DestroyRelocatableBlock(objects[i]);
      DirectoryOf(v.volume.heap).ReleaseLocator(Locator::Of(objects[i]));
    }
    extra.push_back(v);
    return v;
  }

  // The volume's region: its records and its heap.
  static std::vector<uint8_t> Contents(const Volume& v) {
    return BytesOf(v.volume.region, ClusterWorld::kRecordsSize + kExtraHeapSize);
  }

  // The run at boot with the world's volume as the main RAM one.
  void CompactAtBoot() {
    mainRAMVolumeRoster = world.roster.GetAddress();
    mainDynamicInterchangeTable = nilObject;
    world.heap.SetLocatorCompactionInfoVolumeHeaderAddress(mainRecord.GetAddress());
    ClearDebugLog();
    CompactLocators();
  }

  // The position of the roster in the chain from the world's, 0 for it.
  int32_t PositionInChain(RAMVolumeRoster roster) const {
    int32_t position = 0;
    for (VolumeRoster r(world.roster.GetAddress()); !r.IsNil(); r = r.NextRoster(), ++position)
      if (r.GetAddress() == roster.GetAddress()) return position;
    return -1;
  }

  DebuggerOutputCapture quiet_;
  // The written classes: over the linked ones the cross-compiled build's
  // world has no room left for the five volumes.
  ClusterWorld world;
  ReferenceHolders made{world, kHolderClass};
  LocatorCompactionInfo mainRecord{kNilAddress};
  std::vector<Volume> extra;
  const Address savedMainRoster = mainRAMVolumeRoster;
  const RAMReference savedTable = mainDynamicInterchangeTable;
};

TEST_F(LocatorCompactionVolumesTest, BeyondFourRostersTheRestAreReportedAndTheirVolumesLeftAsTheyAre) {
  std::vector<Volume> volumes;
  for (int k = 0; k < 4; ++k) volumes.push_back(AddVolume());
  ASSERT_EQ(PositionInChain(volumes[3].volume.roster), 4) << "the fifth roster of the chain";
  std::vector<std::vector<uint8_t>> contentsBefore;
  for (const Volume& v : volumes) contentsBefore.push_back(Contents(v));
  const std::map<uint32_t, RAMReference> before = made.ByNumber();

  CompactAtBoot();

  EXPECT_EQ(DebugLogContains("numVolumes < maxVolumes"), kSimulatorBuild);
  // The first four took part: the run finished for them.
  EXPECT_EQ(mainRecord.State(), kLocatorCompactionStateNone);
  EXPECT_EQ(made.FirstFault(), "");
  EXPECT_NE(made.ByNumber(), before) << "the main volume's holders moved";
  for (uint32_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(volumes[k].record.State(), kLocatorCompactionStateNone);
    EXPECT_FALSE(Contents(volumes[k]) == contentsBefore[k]) << "compacted";
    EXPECT_EQ(volumes[k].volume.heap.CheckConsistency(3), 0u);
  }
  // The fifth: not one byte changed.
  EXPECT_TRUE(Contents(volumes[3]) == contentsBefore[3]);
}

TEST_F(LocatorCompactionVolumesTest, NoRunStartsWhileAVolumesRecordNamesAState) {
  struct Row {
    const char* name;
    uint32_t volume;  // 0: the main one, 1: the one after it
    uint8_t state;
  };
  const Row rows[] = {
      {"main volume in 3B", 0, kLocatorCompactionState3B},
      {"second volume in 2", 1, kLocatorCompactionState2},
      {"second volume in 4A", 1, kLocatorCompactionState4A},
      {"second volume in 5", 1, kLocatorCompactionState5},
  };
  const Volume second = AddVolume();
  const LocatorCompactionInfo records[2] = {mainRecord, second.record};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Board::Store8(records[row.volume].GetAddress() + LocatorCompactionInfo::stateOffset, row.state);
    const std::map<uint32_t, RAMReference> before = made.ByNumber();
    const std::vector<uint8_t> secondBefore = Contents(second);
    CompactAtBoot();
    EXPECT_EQ(DebugLogContains("done with locator compaction, state of volume does not agree"), kSimulatorBuild);
    EXPECT_EQ(made.ByNumber(), before);
    EXPECT_EQ(records[row.volume].State(), row.state);
    if (row.volume == 1) {
      EXPECT_EQ(mainRecord.State(), kLocatorCompactionStateNone);
    }
    EXPECT_TRUE(Contents(second) == secondBefore);
    Board::Store8(records[row.volume].GetAddress() + LocatorCompactionInfo::stateOffset, kLocatorCompactionStateNone);
  }
  // With both records clear the run goes ahead.
  CompactAtBoot();
  EXPECT_FALSE(DebugLogContains("done with locator compaction, state of volume does not agree"));
  EXPECT_EQ(made.FirstFault(), "");
}

}  // namespace
