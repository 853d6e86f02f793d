// Names across a locator compaction: an object cluster's name dictionary
// keys its table by the objects' locators, so after a run that moved them
// every object, on an immovable page or not, is found under its name.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "NameDictionaryWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/LocatorCompaction.h"
#include "Underpinnings/MemoryManager/LocatorCompactionRenumbering.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/Volumes/SimpleVolumeProxy.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"

namespace {

using namespace name_test;

constexpr uint32_t kTag = 0x4E000000;

class LocatorCompactionNamesTest : public ::testing::Test, public NameDictionaryWorld {
 protected:
  // The run finds references through the classes' formats: the cluster's
  // field naming its dictionary and the dictionary's two fields are object
  // words.
  LocatorCompactionNamesTest() {
    std::vector<WordFormat> cluster(ObjectClusterFields::size / 4, unstructuredWord);
    cluster[ObjectClusterFields::nameDictionaryOffset / 4] = strongObjectWord;
    SetFixedFormat(kObjectClusterClass, cluster);
    SetFixedFormat(ClassNumber(1333), {strongObjectWord, strongObjectWord});
  }
  ~LocatorCompactionNamesTest() override {
    locatorCompactionNumVolumes = 0;
    DiscardLocatorCompactionMap();
  }
  static std::string NameOf(uint32_t number) { return "thing " + std::to_string(number); }

  DebuggerOutputCapture quiet_;
};

TEST_F(LocatorCompactionNamesTest, EveryNamedObjectIsFoundUnderItsNameAfterTheRunOnAnImmovablePageOrNot) {
  RAMReference named = NewNamedObjectCluster();
  constexpr uint32_t kThings = 90;
  std::vector<RAMReference> holes;
  for (uint32_t i = 0; i < kThings; ++i) {
    RAMReference thing = NewThing(named, 8);
    Board::Store32(Locator::Of(thing).BlockPointer(), kTag | i);
    SetName(named, thing, NameOf(i));
    // Unnamed neighbours, given back below: holes between the named ones.
    if (i % 3 == 0) holes.push_back(NewThing(named, 8));
  }
  for (RAMReference hole : holes) {
    world.heap.DestroyRelocatableBlock(hole);
    DirectoryOf(world.heap).ReleaseLocator(Locator::Of(hole));
  }
  // The pages up to the cluster's first, with the first named objects,
  // stay where they are; the cluster's later pages are movable.
  LocatorPageDirectory directory = DirectoryOf(world.heap);
  const int32_t lastImmovable = directory.PageIndexFromLocator(Locator::Of(named));
  for (int32_t page = 0; page <= lastImmovable; ++page)
    directory.PageDirectoryEntryFromIndex(page).SetImmovable(true);

  LocatorCompactionInfo record =
      LocatorCompactionRecordInHeapInfo(SimpleVolumeProxy(world.region, true).GetAttribute(vaHeapInfo));
  ASSERT_FALSE(record.GetAddress().IsNil());
  locatorCompactionVolumes[0] = LocatorCompactionDataForHeap(world.heap, record, world.roster.GetAddress());
  locatorCompactionNumVolumes = 1;
  ClearDebugLog();
  ASSERT_TRUE(PerformLocatorCompaction(false));

  EXPECT_TRUE(DebugLogLines().empty()) << (DebugLogLines().empty() ? "" : DebugLogLines().front());

  uint32_t found = 0, stayed = 0;
  RAMReference clusterNow;
  directory = DirectoryOf(world.heap);
  for (int32_t page = 0; page < int32_t(directory.NumLocatorPages()); ++page) {
    RAMReference cluster = directory.PageDirectoryEntryFromIndex(page).Cluster();
    for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot) {
      Locator locator = directory.LocatorFromPageIndex(page).LocatorAt(slot);
      if (locator.Kind() != Locator::kFastDispatchedRAM ||
          (locator.FlagsAndClass() & Locator::classMask) != kThingClass.Value())
        continue;
      uint32_t word = Board::Load32(locator.BlockPointer());
      if ((word & 0xFF000000) != kTag) continue;
      ++found;
      clusterNow = cluster;
      stayed += directory.PageDirectoryEntryFromIndex(page).Immovable() ? 1 : 0;
      EXPECT_EQ(Name(cluster, locator.Reference()), NameOf(word & ~kTag));
    }
  }
  EXPECT_EQ(found, kThings);
  EXPECT_GT(stayed, 0u) << "some named objects lie on the immovable pages";
  EXPECT_LT(stayed, kThings) << "and some were moved";
  // Every entry of the dictionary's table lies where its key's probe finds it.
  ExpectEntriesFindable(Dictionary(clusterNow));
}

}  // namespace
