// A volume that runs the system out of memory while its imports are
// resolved is dropped alone: the scenario's RAM volume and main ROM are
// joined by a second RAM volume (as a card's would be) whose import table
// asks for many ranges of a package that is not there. Each such range gets
// imaginary numbers and an entry of the main interchange table, and the
// entry's way back from the numbers is a native block; with the native heap
// nearly full, the second volume's resolution fails while the first one's
// few entries still fit.
#include <vector>

#include "IntegrationScenario.h"
#include "ClassWorldFixture/OutOfMemoryClass.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"
#include "Underpinnings/Volumes/VolumeImportTable.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"

namespace integration_scenario {
namespace {

constexpr uint32_t kCardHeapSize = 0x20000;
constexpr uint32_t kCardVolumeSize = ClusterWorld::kRecordsSize + kCardHeapSize;
constexpr uint32_t kCardImports = 40;

class IntegrationOutOfMemoryTest : public IntegrationScenarioTest {
 protected:
  IntegrationOutOfMemoryTest() {
    BuildCardVolume();
    recordCount = 3;
    outOfMemory = world.classes.World().NewObject(kOutOfMemoryExceptionClass, 8);
    savedOutOfMemory = iCannotAllocateMemory;
    iCannotAllocateMemory = outOfMemory;
  }
  ~IntegrationOutOfMemoryTest() override {
    for (Address block : fillers) Native::Delete(block);
    iCannotAllocateMemory = savedOutOfMemory;
  }

  // A heap of its own below the world's, with its volume cluster holding
  // an import table of kCardImports separate class ranges of "Absent".
  void BuildCardVolume() {
    card = world.classes.World().ReserveBelowHeap(kCardVolumeSize);
    Address heapBegin = card + ClusterWorld::kRecordsSize;
    RAMHeap heap = RAMHeap::RestoreTargetHeap(card + kHeapRecordOffset, heapBegin, kCardHeapSize, 0,
                                              heapBegin + 0x4000);
    ASSERT_FALSE(heap.IsNil());
    VolumeShutdownState state(card + 0x600);
    heap.SetOverlappedTrackingRecordVolumeHeaderAddress(state.TrackingRecord());
    heap.SetAtomicWriteStateRecordAddress(state.AtomicWriteStateRecord());
    heap.SetVolumeShutdownStateAddress(state.ShutdownStateWord());
    RAMReference volume = heap.NewRawVolumeCluster();
    ASSERT_FALSE(volume.IsNil());
    BlockClusterFields(volume).SetFlags(BlockClusterFields(volume).Flags() | BlockClusterFields::kKeep);
    RAMVolumeRoster roster = RAMVolumeRoster::New({.heap = heap,
                                                   .volumeBase = card,
                                                   .volumeEnd = heapBegin + kCardHeapSize,
                                                   .heapBegin = heapBegin,
                                                   .heapEnd = heapBegin + kCardHeapSize - 1,
                                                   .container = world.container,
                                                   .volumeCluster = volume});
    roster.LinkNewRoster();
    heap.SetVolumeRoster(roster.GetAddress());
    BlockClusterFields(volume).SetSourceRoster(roster.GetAddress());

    RAMReference saved = gCurrentCluster;
    gCurrentCluster = volume;
    RAMReference table = NewTable(kRAMVolumeImportTableClass);
    WriteReferenceField(volume, StorageVolumeClusterFields::volumeImportTableOffset, table);
    std::vector<uint8_t> name = Name("Absent"), none{0};
    for (uint32_t i = 0; i < kCardImports; ++i)
      ObjectMethod(table.Value(), kInsertImportRangeOperation,
                   Arguments(uint32_t(dkClass), HostWord(name.data()), 1u, 2 * i, 2000 + 2 * i, HostWord(none.data())));
    gCurrentCluster = saved;
    // Committed, as on a volume in use: the restart keeps it.
    CommitClusterObjects(heap, volume);
    InitRAMVolumeHeader(card, kCardVolumeSize, heap, volume);
  }
  void RebootOtherVolumes() override {
    if (card.IsNil()) return;
    PrimordialHeapProxy proxy(card);
    bool ok = false;
    RAMHeap heap = RAMHeap::AttachedHeap(card + kHeapRecordOffset, proxy, false, &ok);
    ASSERT_TRUE(ok);
    heap.EarlyDeleteNonKeepBlocks(true);
    records[2] = {.volumeBase = card, .heap = heap};
  }

  // Fills the native heap, then gives back one filler of at least `room`
  // bytes: space for a few small native blocks, none for many.
  void FillNativeHeap(uint32_t room) {
    std::vector<std::pair<uint32_t, Address>> blocks;
    for (uint32_t size = 0x100000; size >= 8; size /= 2)
      for (Address block; !(block = Native::NewBlock(size, 0)).IsNil();) blocks.push_back({size, block});
    // The smallest one large enough (blocks were taken largest first).
    for (size_t i = blocks.size(); i-- > 0;)
      if (blocks[i].first >= room) {
        Native::Delete(blocks[i].second);
        blocks.erase(blocks.begin() + i);
        break;
      }
    for (auto [size, block] : blocks) fillers.push_back(block);
  }

  // How many small native blocks fit now.
  static uint32_t SmallBlocksThatFit() {
    std::vector<Address> probe;
    for (Address block; probe.size() < 1000 && !(block = Native::New(28)).IsNil();) probe.push_back(block);
    for (Address block : probe) Native::Delete(block);
    return uint32_t(probe.size());
  }

  Address card;
  RAMReference outOfMemory, savedOutOfMemory;
  std::vector<Address> fillers;
};

// The card's imaginary numbers (1371 on) are the old numbers of Tools,
// Lib and the volume's import, so all of them move through interim ranges;
// the split import's interim range must not take in the numbers between
// its pieces, which are Tools' new ones.
TEST_F(IntegrationOutOfMemoryTest, WithRoomTheCardIsIntegratedBesideTheOthers) {
  BootAndIntegrate();
  ASSERT_NE(head, nullptr);
  IntegrationVolumeProxy* cardVolume = head->Next()->Next();
  ASSERT_NE(cardVolume, nullptr);
  EXPECT_TRUE(head->InitOK());
  EXPECT_TRUE(cardVolume->InitOK());
  ASSERT_EQ(cardVolume->ImportEntries().size(), kCardImports);
  for (uint32_t i = 0; i < kCardImports; ++i) EXPECT_EQ(cardVolume->ImportEntries()[i].component, 1371 + i) << i;
  EXPECT_EQ(Held(), Integrated());
}

TEST_F(IntegrationOutOfMemoryTest, RunningOutWhileResolvingImportsDropsOnlyThatVolume) {
  Reboot();
  PrepareIntegration();
  FillNativeHeap(512);
  const uint32_t room = SmallBlocksThatFit();
  ASSERT_GE(room, 4u);
  ASSERT_LT(room, kCardImports);
  IntegrateStorageVolumes(head);
  FinishBoot();
  IntegrationVolumeProxy* cardVolume = head->Next()->Next();
  ASSERT_NE(cardVolume, nullptr);
  EXPECT_FALSE(cardVolume->InitOK());
  // The RAM volume and the main ROM went on through every pass.
  EXPECT_TRUE(head->InitOK());
  EXPECT_TRUE(head->Next()->InitOK());
  EXPECT_EQ(Held(), Integrated());
}

}  // namespace
}  // namespace integration_scenario
