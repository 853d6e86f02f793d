// Renumbering passes 0, 2 and 3 over the cluster world's heap as a RAM
// volume, with a main ROM whose abbreviated classes give every class's
// format: a code package cluster's objects are rewritten by the passes and
// looked at word by word afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/StoreHook.h"
#include "SystemImageFixture/SystemImageWriter.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Volumes/IntegrationRAMClusterProxy.h"
#include "Underpinnings/Volumes/IntegrationRAMVolumeProxy.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"
#include "Underpinnings/Volumes/Renumbering.h"
#include "Underpinnings/Volumes/RenumberingPasses2And3.h"
#include "Underpinnings/Volumes/RenumberingState.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"
#include "Underpinnings/Volumes/VolumeIntegration.h"

namespace {

using Writer = SystemImageWriter;

constexpr uint32_t kVolumeSize = ClusterWorld::kRecordsSize + 0x80000;
// Classes whose objects have two words, the first a strong reference:
// ten numbers from each of these.
constexpr uint32_t kReferenceClassRuns[] = {100, 120, 150, 200, 300, 400, 500};
constexpr uint32_t kMarker = 0x12345678;

// The cluster world's heap as a RAM volume lying where it was written,
// holding one active code package cluster that defines 3 classes (stored
// as 120, 121, 122); then a ROM image as the main ROM, whose System
// package has abbreviated classes for the reference classes, the code
// package cluster and the storage volume cluster (these two of no fixed
// words), up to a cut-off of 1328.
class RenumberingPassesTest : public ::testing::Test {
 protected:
  RenumberingPassesTest() {
    Board::AddressSpace::Clear(Board::kROMImage);
    Writer::PackageId system = writer.AddPackage("System");
    writer.AddClass(system, ClassNumber(1), ClassNumber(1), std::vector<uint8_t>(8));
    writer.AddLinkedClass(system, ClassNumber(1), ClassNumber(1300), std::vector<uint8_t>(8));
    writer.SetMainROMCount(system, CodeComponentKind::kClass, 1328);
    for (uint32_t first : kReferenceClassRuns)
      for (uint32_t c = first; c < first + 10; ++c)
        writer.AddAbbreviatedClass(system, ClassNumber(c), ClassNumber(1316), {2, 0xD0, 0, 0});
    for (ClassNumber c : {kCodePackageClusterClass, kStorageVolumeClusterClass})
      writer.AddAbbreviatedClass(system, c, ClassNumber(1316), {0, 0, 0, 0});
    writer.Write();

    package = world.heap.NewRawCluster(kCodePackageClusterClass, CodePackageClusterFields::size);
    BlockClusterFields(package).SetFlags(BlockClusterFields::kKeep);
    WriteByteField(package, PackageClusterFields::flagsOffset, PackageClusterFields::kActive);
    WriteWordField(package, CodePackageClusterFields::CountOffset(CodeComponentKind::kClass), 3);
    SetStoredClassBases(120, 0);
    InitRAMVolumeHeader(world.region, kVolumeSize, world.heap, world.volume);
    records.push_back({.volumeBase = world.region, .heap = world.heap});
    records.push_back({.volumeBase = writer.VolumeStart(), .heap = world.heap});
  }
  ~RenumberingPassesTest() override {
    DestroyIntegrationProxies(head);
    DeleteAllVolumeRosters();
    Board::AddressSpace::Clear(Board::kROMImage);
  }

  // A two-word object of the class in the package: its first word the
  // reference given (as the volume stores it), its second a marker.
  RAMReference NewObject(uint32_t classNumber, uint32_t reference = 0) const {
    RAMReference object = world.heap.NewRelocatableBlock(8, 0, package, ClassNumber(classNumber));
    Board::Store32(Locator::Of(object).BlockPointer(), reference);
    Board::Store32(Locator::Of(object).BlockPointer() + 4, kMarker);
    return object;
  }
  Locator NewIndirect(uint32_t reference) const {
    Locator locator = world.heap.AllocateLocator(ClassNumber(0), package);
    locator.SetFlagsAndClass(uint32_t(Locator::kIndirect) << Locator::kindPos);
    locator.SetData(reference);
    return locator;
  }
  static uint32_t ClassOf(RAMReference object) { return Locator::Of(object).FlagsAndClass() & Locator::classMask; }
  static uint32_t Word(RAMReference object, uint32_t i) { return Board::Load32(Locator::Of(object).BlockPointer() + 4 * i); }

  void SetStoredClassBases(uint32_t base1, uint32_t base2) const {
    WriteWordField(package, CodePackageClusterFields::Base1Offset(CodeComponentKind::kClass), base1);
    WriteWordField(package, CodePackageClusterFields::Base2Offset(CodeComponentKind::kClass), base2);
  }
  uint32_t StoredClassBase(uint32_t which) const {
    return ReadWordField(package, which == 1 ? CodePackageClusterFields::Base1Offset(CodeComponentKind::kClass)
                                             : CodePackageClusterFields::Base2Offset(CodeComponentKind::kClass));
  }
  static Address HeapInfo(Address image) { return SimpleVolumeProxy(image, false).GetAttribute(vaHeapInfo); }
  static void SetStoredVolumeBases(Address image, Address base1, Address base2) {
    VolumeHeapInfo info(HeapInfo(image));
    info.SetReferenceBase1(base1);
    info.SetReferenceBase2(base2);
  }
  static Address StoredVolumeBase(Address image, uint32_t which) {
    VolumeHeapInfo info(HeapInfo(image));
    return which == 1 ? info.ReferenceBase1() : info.ReferenceBase2();
  }
  // A reference of the volume at `image` as stored for `base`.
  static uint32_t Relative(RAMReference reference, Address image, Address base) {
    return reference.Value() - image.Value() + base.Value();
  }

  IntegrationVolumeProxy* Make() {
    DestroyIntegrationProxies(head);
    DeleteAllVolumeRosters();
    for (IntegrationVolumeRecord& r : records) r.volumeOK = 1;
    head = CreateIntegrationProxies(uint32_t(records.size()), records.data());
    for (IntegrationVolumeProxy* v = head; v != nullptr; v = v->Next()) v->SecondaryInit();
    return head;
  }
  IntegrationRAMVolumeProxy* Volume() const { return static_cast<IntegrationRAMVolumeProxy*>(head); }
  IntegrationVolumeProxy* MainROM() const { return FindMainROMIntegrationVolumeProxy(head); }
  IntegrationRAMClusterProxy* Package() const {
    for (uint32_t i = 0; i < head->NClusterProxies(); ++i)
      if (head->ClusterProxy(i)->SlowCluster() == package)
        return static_cast<IntegrationRAMClusterProxy*>(head->ClusterProxy(i));
    return nullptr;
  }
  // What pass 2 starts from: every active cluster's base 2 onto base 1.
  ComponentRangeMap ActiveMap() const {
    ComponentRangeMap map(false);
    EachActiveClusterProxy(head, AddDefinedComponentsToMap, &map);
    return map;
  }

  DebuggerOutputCapture quiet;
  ClusterWorld world;
  Writer writer;
  RAMReference package;
  std::vector<IntegrationVolumeRecord> records;
  IntegrationVolumeProxy* head = nullptr;
};

// ---- Pass 0 --------------------------------------------------------------------------------

TEST_F(RenumberingPassesTest, Pass0FinishesAClassMoveFromBase2ToBase1) {
  SetStoredClassBases(200, 120);
  // Cut short: some objects renumbered already, some not.
  RAMReference moved = NewObject(200), left = NewObject(121), last = NewObject(122);
  Make();
  ASSERT_NE(Package(), nullptr);
  RenumberPass0(MainROM(), head);
  EXPECT_EQ(ClassOf(moved), 200u);
  EXPECT_EQ(ClassOf(left), 201u);
  EXPECT_EQ(ClassOf(last), 202u);
  EXPECT_EQ(StoredClassBase(1), 200u);
  EXPECT_EQ(StoredClassBase(2), 0u);
  EXPECT_EQ(Package()->Bases(ckClass).base2, 0u);
  EXPECT_EQ(Word(left, 1), kMarker);
}

TEST_F(RenumberingPassesTest, Pass0FinishesAMoveOfReferencesWithNoComponentMapped) {
  const Address here = world.region;
  const Address written = world.region + 0x200000;
  SetStoredVolumeBases(here, here, written);
  RAMReference target = NewObject(100);
  // One holder renumbered already, one not, and an indirect locator not.
  RAMReference done = NewObject(101, target.Value());
  RAMReference pending = NewObject(101, Relative(target, here, written));
  Locator indirect = NewIndirect(Relative(target, here, written));
  Make();
  ASSERT_TRUE(Volume()->Relocation2Present());
  RenumberPass0(MainROM(), head);
  EXPECT_EQ(Word(done, 0), target.Value());
  EXPECT_EQ(Word(pending, 0), target.Value());
  EXPECT_EQ(indirect.Data(), target.Value());
  EXPECT_EQ(StoredVolumeBase(here, 1), here);
  EXPECT_EQ(StoredVolumeBase(here, 2), here);
  EXPECT_FALSE(Volume()->Relocation2Present());
}

TEST_F(RenumberingPassesTest, Pass0JoinsTheTwoPiecesOfAnImportIntoItsRange) {
  std::vector<RAMReference> objects;
  for (uint32_t c : {100u, 101u, 102u, 500u, 501u, 300u}) objects.push_back(NewObject(c));
  Make();
  Volume()->ImportEntries().push_back(
      {.kind = dkClass, .quantity = 5, .component = 300, .quantity1 = 3, .component1 = 100, .component2 = 500});
  RenumberPass0(MainROM(), head);
  const uint32_t want[] = {300, 301, 302, 303, 304, 300};
  for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(ClassOf(objects[i]), want[i]) << i;
  const ImportRenumberingEntry& entry = Volume()->ImportEntries()[0];
  EXPECT_EQ(entry.component, 300u);
  EXPECT_EQ(entry.component1 | entry.component2 | entry.quantity1, 0u);
}

TEST_F(RenumberingPassesTest, Pass0VisitsNoObjectOfAVolumeWithNothingPending) {
  // An object of a class no table knows: a visit would destroy it.
  RAMReference unknown = NewObject(1390);
  RAMReference known = NewObject(120);
  Make();
  RenumberPass0(MainROM(), head);
  EXPECT_EQ(Locator::Of(unknown).Kind(), Locator::kFastDispatchedRAM);
  EXPECT_EQ(ClassOf(unknown), 1390u);
  EXPECT_EQ(ClassOf(known), 120u);
  // With a class move pending the same object is visited (and, its class
  // being unknown, destroyed): the test above shows a real difference.
  SetStoredClassBases(200, 120);
  Make();
  RenumberPass0(MainROM(), head);
  EXPECT_NE(Locator::Of(unknown).Kind(), Locator::kFastDispatchedRAM);
}

// ---- Passes 2 and 3 ------------------------------------------------------------------------

TEST_F(RenumberingPassesTest, AVolumeWrittenElsewhereMovesStraightInPass2) {
  const Address here = world.region;
  const Address written = world.region + 0x200000;
  RAMReference target = NewObject(100);
  RAMReference holder = NewObject(101, Relative(target, here, written));
  Locator indirect = NewIndirect(Relative(target, here, written));
  SetStoredVolumeBases(here, written, written);
  Make();
  ASSERT_TRUE(SetUpRenumberingPass2(head));
  EXPECT_EQ(Volume()->VolumeBase1(), here);
  WriteRenumberingState(head);
  // Persisted before any object moved: headed for here, maybe still there.
  EXPECT_EQ(StoredVolumeBase(here, 1), here);
  EXPECT_EQ(StoredVolumeBase(here, 2), written);
  EXPECT_FALSE(Volume()->RenumberPass2(MainROM(), ActiveMap()));
  WriteRenumberingState(head);
  EXPECT_EQ(Word(holder, 0), target.Value());
  EXPECT_EQ(Word(holder, 1), kMarker);
  EXPECT_EQ(indirect.Data(), target.Value());
  EXPECT_EQ(StoredVolumeBase(here, 1), here);
  EXPECT_EQ(StoredVolumeBase(here, 2), here);
}

TEST_F(RenumberingPassesTest, PackageClassesMoveToTheirNewNumbers) {
  RAMReference a = NewObject(120), b = NewObject(122);
  Make();
  Package()->Bases(ckClass).newBase = 200;
  RenumberPass2And3(MainROM(), head);
  EXPECT_EQ(ClassOf(a), 200u);
  EXPECT_EQ(ClassOf(b), 202u);
  EXPECT_EQ(StoredClassBase(1), 200u);
  EXPECT_EQ(StoredClassBase(2), 0u);
}

TEST_F(RenumberingPassesTest, ClassesMovingOntoThemselvesGoThroughAnInterimRange) {
  RAMReference a = NewObject(120), b = NewObject(121), c = NewObject(122);
  Make();
  // 120..122 onto 121..123: in place, 121 would move twice.
  Package()->Bases(ckClass).newBase = 121;
  ASSERT_TRUE(SetUpRenumberingPass2(head));
  const uint32_t interim = Package()->Bases(ckClass).base1;
  EXPECT_TRUE(interim + 3 <= 120 || interim >= 124) << interim;
  WriteRenumberingState(head);
  EXPECT_TRUE(Volume()->RenumberPass2(MainROM(), ActiveMap()));
  EXPECT_EQ(ClassOf(a), interim);
  EXPECT_EQ(ClassOf(c), interim + 2);
  WriteRenumberingState(head);
  EXPECT_EQ(StoredClassBase(1), 121u);
  EXPECT_EQ(StoredClassBase(2), interim);
  Volume()->RenumberPass3(MainROM(), ActiveMap());
  WriteRenumberingState(head);
  EXPECT_EQ(ClassOf(a), 121u);
  EXPECT_EQ(ClassOf(b), 122u);
  EXPECT_EQ(ClassOf(c), 123u);
  EXPECT_EQ(StoredClassBase(2), 0u);
}

TEST_F(RenumberingPassesTest, AnImportSplitWithoutCollisionIsSplitInPass2) {
  std::vector<RAMReference> objects;
  for (uint32_t c = 150; c < 155; ++c) objects.push_back(NewObject(c));
  Make();
  Volume()->ImportEntries().push_back(
      {.kind = dkClass, .quantity = 5, .component = 150, .newQuantity1 = 3, .newComponent1 = 300, .newComponent2 = 400});
  ASSERT_TRUE(SetUpRenumberingPass2(head));
  EXPECT_EQ(Volume()->ImportEntries()[0].pass2Direction, rdOneToTwo);
  EXPECT_FALSE(Volume()->RenumberPass2(MainROM(), ActiveMap()));
  const uint32_t want[] = {300, 301, 302, 400, 401};
  for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(ClassOf(objects[i]), want[i]) << i;
  const ImportRenumberingEntry& entry = Volume()->ImportEntries()[0];
  EXPECT_EQ(entry.component, 0u);
  EXPECT_EQ(entry.component1, 300u);
  EXPECT_EQ(entry.component2, 400u);
  EXPECT_EQ(entry.quantity1, 3u);
}

// The walks' exception frames store too: passes 2 and 3 over an unchanged
// system store no more than the set-up alone, while writing the state
// would store more.
TEST_F(RenumberingPassesTest, WithNothingChangedPasses2And3StoreNothingOfTheirOwn) {
  RAMReference holder = NewObject(101, NewObject(100).Value());
  Make();
  Package()->Bases(ckClass).newBase = 120;
  Volume()->ImportEntries().push_back(
      {.kind = dkClass, .quantity = 5, .component = 300, .newQuantity1 = 5, .newComponent1 = 300});
  auto storesOf = [](const std::function<void()>& work) {
    Board::StartCountingStores();
    work();
    uint64_t stores = Board::StoresCounted();
    Board::StopCountingStores();
    return stores;
  };
  uint64_t setUp = storesOf([&] { EXPECT_FALSE(SetUpRenumberingPass2(head)); });
  uint64_t passes = storesOf([&] { RenumberPass2And3(MainROM(), head); });
  uint64_t state = storesOf([&] { WriteRenumberingState(head); });
  EXPECT_EQ(passes, setUp);
  EXPECT_GT(state, 0u);
  EXPECT_EQ(ClassOf(holder), 101u);
  EXPECT_EQ(Package()->Bases(ckClass).base2, 0u);
}

}  // namespace
