// Renumbering passes 0, 2 and 3 over the cluster world's heap as a RAM
// volume: a code package cluster whose objects the passes rewrite, looked
// at word by word afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "AbbreviatedClassVolume.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/ClassSummaryCache.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Volumes/IntegrationRAMClusterProxy.h"
#include "Underpinnings/Volumes/IntegrationRAMVolumeProxy.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"
#include "Underpinnings/Volumes/VolumeIntegration.h"

namespace {

constexpr uint32_t kVolumeSize = ClusterWorld::kRecordsSize + 0x80000;

// One active code package cluster defining 3 classes, with an object of
// each of two of its classes, the second's first word naming the first
// object, and an indirect locator to the first. The volume's table knows
// the classes of both numberings a test may give them; their first word
// holds a reference.
class RenumberingPassesTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kOldClasses = 120;
  static constexpr uint32_t kNewClasses = 200;

  RenumberingPassesTest() {
    for (uint32_t first : {kOldClasses, kNewClasses})
      for (uint32_t c = first; c < first + 3; ++c) StoreVolumeClass(ClassNumber(c));
    package = world.heap.NewRawCluster(kCodePackageClusterClass, CodePackageClusterFields::size);
    BlockClusterFields(package).SetFlags(BlockClusterFields::kKeep);
    WriteByteField(package, PackageClusterFields::flagsOffset, PackageClusterFields::kActive);
    WriteWordField(package, CodePackageClusterFields::CountOffset(CodeComponentKind::kClass), 3);
    SetStoredClassBases(kOldClasses, 0);
    target = world.heap.NewRelocatableBlock(8, 0, package, ClassNumber(kOldClasses));
    holder = world.heap.NewRelocatableBlock(8, 0, package, ClassNumber(kOldClasses + 1));
    Board::Store32(Locator::Of(holder).BlockPointer(), target.Value());
    Board::Store32(Locator::Of(holder).BlockPointer() + 4, 0x12345678);
    Locator indirect = world.heap.AllocateLocator(ClassNumber(kOldClasses), package);
    indirect.SetFlagsAndClass(uint32_t(Locator::kIndirect) << Locator::kindPos);
    indirect.SetData(target.Value());
    indirectLocator = indirect;
    InitRAMVolumeHeader(world.region, kVolumeSize, world.heap, world.volume);
    record = {.volumeBase = world.region, .heap = world.heap};
  }
  ~RenumberingPassesTest() override { DestroyIntegrationProxies(head); }

  // The class's running abbreviated class (two words, the first a strong
  // object reference) stored on the volume.
  void StoreVolumeClass(ClassNumber c) {
    world.SetFixedWords(c, 2);
    RAMReference abbreviated(Board::Load32(Locator::Of(abbreviatedClassList).BlockPointer() + 4 * c.Value()));
    Board::Store8(Locator::Of(abbreviated).BlockPointer() + 1, 0xD0);
    ObjectMethod(world.volume.Value(), kStoreAbbreviatedClassOnVolumeOperation, Arguments(c.Value()));
  }
  void SetStoredClassBases(uint32_t base1, uint32_t base2) const {
    WriteWordField(package, CodePackageClusterFields::Base1Offset(CodeComponentKind::kClass), base1);
    WriteWordField(package, CodePackageClusterFields::Base2Offset(CodeComponentKind::kClass), base2);
  }
  IntegrationRAMVolumeProxy* Make() {
    DestroyIntegrationProxies(head);
    record.volumeOK = 1;
    head = CreateIntegrationProxies(1, &record);
    if (head != nullptr) head->SecondaryInit();
    return static_cast<IntegrationRAMVolumeProxy*>(head);
  }
  IntegrationRAMClusterProxy* Package() const {
    for (uint32_t i = 0; i < head->NClusterProxies(); ++i)
      if (head->ClusterProxy(i)->SlowCluster() == package)
        return static_cast<IntegrationRAMClusterProxy*>(head->ClusterProxy(i));
    return nullptr;
  }
  static uint32_t ClassOf(RAMReference object) { return Locator::Of(object).FlagsAndClass() & Locator::classMask; }
  uint32_t HeldReference() const { return Board::Load32(Locator::Of(holder).BlockPointer()); }

  DebuggerOutputCapture quiet;
  ClusterWorld world;
  AbbreviatedClassVolume persistent{world};
  RAMReference package, target, holder;
  Locator indirectLocator{kNilAddress};
  IntegrationVolumeRecord record;
  IntegrationVolumeProxy* head = nullptr;
};

TEST_F(RenumberingPassesTest, TheVolumeKnowsThePackageAndItsClasses) {
  IntegrationRAMVolumeProxy* volume = Make();
  ASSERT_NE(volume, nullptr);
  ASSERT_NE(Package(), nullptr);
  EXPECT_TRUE(Package()->FastPackageIsActive());
  EXPECT_EQ(Package()->Bases(ckClass).base1, kOldClasses);
  EarlyClassSummaryCache cache(nullptr, volume, false);
  for (uint32_t first : {kOldClasses, kNewClasses})
    for (uint32_t c = first; c < first + 3; ++c) {
      ObjectFixedFormat format;
      ASSERT_TRUE(cache.LookupFixedFormat(ClassNumber(c), format)) << c;
      EXPECT_EQ(format.numWords, 2);
      EXPECT_EQ(format.wordFormats[0], strongObjectWord);
    }
}

}  // namespace
