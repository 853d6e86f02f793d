// Renumbering passes 0, 2 and 3 over the cluster world's heap as a RAM
// volume, with a main ROM whose abbreviated classes give every class's
// format: a code package cluster's objects are rewritten by the passes and
// looked at word by word afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/StoreHook.h"
#include "SystemImageFixture/SystemImageWriter.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/World.h"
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
constexpr uint32_t kReferenceClassRuns[] = {50, 60, 100, 120, 150, 200, 300, 400, 500};
constexpr uint32_t kMarker = 0x12345678;

// The cluster world's heap as a RAM volume lying where it was written,
// holding one active code package cluster that defines 3 classes (stored
// as 120, 121, 122); then a ROM image as the main ROM, whose System
// package has abbreviated classes for the reference classes, the code
// package cluster and every class of the storage volume cluster's objects
// (these of no fixed words), up to a cut-off of 1328.
class RenumberingPasses0To3Test : public ::testing::Test {
 protected:
  RenumberingPasses0To3Test() {
    package = world.heap.NewRawCluster(kCodePackageClusterClass, CodePackageClusterFields::size);
    BlockClusterFields(package).SetFlags(BlockClusterFields::kKeep);
    WriteByteField(package, PackageClusterFields::flagsOffset, PackageClusterFields::kActive);
    WriteWordField(package, CodePackageClusterFields::CountOffset(CodeComponentKind::kClass), 3);
    SetStoredClassBases(120, 0);
    InitRAMVolumeHeader(world.region, kVolumeSize, world.heap, world.volume);

    Board::AddressSpace::Clear(Board::kROMImage);
    Writer::PackageId system = writer.AddPackage("System");
    writer.AddClass(system, ClassNumber(1), ClassNumber(1), std::vector<uint8_t>(8));
    writer.AddLinkedClass(system, ClassNumber(1), ClassNumber(1300), std::vector<uint8_t>(8));
    writer.SetMainROMCount(system, CodeComponentKind::kClass, 1328);
    for (uint32_t first : kReferenceClassRuns)
      for (uint32_t c = first; c < first + 10; ++c)
        writer.AddAbbreviatedClass(system, ClassNumber(c), ClassNumber(1316), {2, 0xD0, 0, 0});
    // The classes of the storage volume cluster's own objects (the cluster,
    // its lists) and of code package clusters: no fixed words, their extra
    // data by the block.
    std::set<uint32_t> systemClasses{kCodePackageClusterClass.Value(), kStorageVolumeClusterClass.Value()};
    DirectoryOf(world.heap).EachClusterLocatorRange(
        world.volume, false,
        [](Locator first, uint32_t count, void* p) {
          for (uint32_t i = 0; i < count; ++i) {
            Locator locator(first.GetAddress() + Locator::size * i);
            uint32_t c = locator.FlagsAndClass() & Locator::classMask;
            if (locator.Kind() == Locator::kFastDispatchedRAM && c != 0) static_cast<std::set<uint32_t>*>(p)->insert(c);
          }
          return true;
        },
        &systemClasses);
    for (uint32_t c : systemClasses)
      writer.AddAbbreviatedClass(system, ClassNumber(c), ClassNumber(1316), {0, 0, 0, 0});
    writer.Write();

    records.push_back({.volumeBase = world.region, .heap = world.heap});
    records.push_back({.volumeBase = writer.VolumeStart(), .heap = world.heap});
    // Classes 1 to 60 are the main ROM's own.
    InitComponentNumbersWorldBases(60, 100, 10, 100);
  }
  ~RenumberingPasses0To3Test() override {
    DestroyIntegrationProxies(head);
    DeleteAllVolumeRosters();
    Board::AddressSpace::Clear(Board::kROMImage);
  }

  // A second RAM volume of a heap of its own below the first, with an
  // active code package of its own (no classes); it comes before the ROM
  // in the list.
  void AddSecondVolume() {
    constexpr uint32_t kHeapSize = 0x40000;
    secondImage = world.classes.World().ReserveBelowHeap(ClusterWorld::kRecordsSize + kHeapSize);
    Address heapBegin = secondImage + ClusterWorld::kRecordsSize;
    secondHeap = RAMHeap::RestoreTargetHeap(secondImage + 0x100, heapBegin, kHeapSize, 0, heapBegin + 0x8000);
    RAMReference volumeCluster = secondHeap.NewRawVolumeCluster();
    secondPackage = secondHeap.NewRawCluster(kCodePackageClusterClass, CodePackageClusterFields::size);
    BlockClusterFields(secondPackage).SetFlags(BlockClusterFields::kKeep);
    WriteByteField(secondPackage, PackageClusterFields::flagsOffset, PackageClusterFields::kActive);
    InitRAMVolumeHeader(secondImage, ClusterWorld::kRecordsSize + kHeapSize, secondHeap, volumeCluster);
    records.insert(records.begin() + 1, {.volumeBase = secondImage, .heap = secondHeap});
  }
  IntegrationRAMVolumeProxy* SecondVolume() const { return static_cast<IntegrationRAMVolumeProxy*>(head->Next()); }

  // A two-word object of the class in the package: its first word the
  // reference given (as the volume stores it), its second a marker.
  RAMReference NewObject(uint32_t classNumber, uint32_t reference = 0) const {
    return NewObjectIn(world.heap, package, classNumber, reference);
  }
  static RAMReference NewObjectIn(RAMHeap heap, RAMReference cluster, uint32_t classNumber, uint32_t reference = 0) {
    RAMReference object = heap.NewRelocatableBlock(8, 0, cluster, ClassNumber(classNumber));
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
  static uint32_t Word(RAMReference object, uint32_t i) {
    return Board::Load32(Locator::Of(object).BlockPointer() + 4 * i);
  }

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
  ClusterWorld world{ClusterWorld::kLinkedClasses};
  Writer writer;
  RAMReference package;
  Address secondImage;
  RAMHeap secondHeap;
  RAMReference secondPackage;
  std::vector<IntegrationVolumeRecord> records;
  IntegrationVolumeProxy* head = nullptr;
};

// ---- Pass 0 --------------------------------------------------------------------------------

TEST_F(RenumberingPasses0To3Test, Pass0FinishesAClassMoveFromBase2ToBase1) {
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

TEST_F(RenumberingPasses0To3Test, Pass0FinishesAMoveOfReferencesWithNoComponentMapped) {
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

TEST_F(RenumberingPasses0To3Test, Pass0JoinsTheTwoPiecesOfAnImportIntoItsRange) {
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

TEST_F(RenumberingPasses0To3Test, Pass0VisitsNoObjectOfAVolumeWithNothingPending) {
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

TEST_F(RenumberingPasses0To3Test, AVolumeWrittenElsewhereMovesStraightInPass2) {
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

TEST_F(RenumberingPasses0To3Test, PackageClassesMoveToTheirNewNumbers) {
  RAMReference a = NewObject(120), b = NewObject(122);
  Make();
  Package()->Bases(ckClass).newBase = 200;
  RenumberPass2And3(MainROM(), head);
  EXPECT_EQ(ClassOf(a), 200u);
  EXPECT_EQ(ClassOf(b), 202u);
  EXPECT_EQ(StoredClassBase(1), 200u);
  EXPECT_EQ(StoredClassBase(2), 0u);
}

TEST_F(RenumberingPasses0To3Test, ClassesMovingOntoThemselvesGoThroughAnInterimRange) {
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

// An import of the main ROM's classes 50 to 54 now numbered 52 to 56
// collides with itself; its interim range lies above every number in use,
// so an object of the ROM's class 57 (in no old or new range) keeps it.
TEST_F(RenumberingPasses0To3Test, AnInterimRangeNeverTakesANumberObjectsHoldForAnotherClass) {
  // The package defines no classes here: the import's are the highest.
  WriteWordField(package, CodePackageClusterFields::CountOffset(CodeComponentKind::kClass), 0);
  RAMReference first = NewObject(50), fourth = NewObject(53), fixed = NewObject(57);
  Make();
  Volume()->ImportEntries().push_back(
      {.kind = dkClass, .quantity = 5, .component = 50, .newQuantity1 = 5, .newComponent1 = 52});
  RenumberPass2And3(MainROM(), head);
  EXPECT_EQ(ClassOf(first), 52u);
  EXPECT_EQ(ClassOf(fourth), 55u);
  EXPECT_EQ(ClassOf(fixed), 57u);
  EXPECT_EQ(Volume()->ImportEntries()[0].component, 52u);
}

TEST_F(RenumberingPasses0To3Test, AnImportSplitWithoutCollisionIsSplitInPass2) {
  std::vector<RAMReference> objects;
  for (uint32_t c = 150; c < 155; ++c) objects.push_back(NewObject(c));
  Make();
  Volume()->ImportEntries().push_back({.kind = dkClass,
                                       .quantity = 5,
                                       .component = 150,
                                       .newQuantity1 = 3,
                                       .newComponent1 = 300,
                                       .newComponent2 = 400});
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
TEST_F(RenumberingPasses0To3Test, WithNothingChangedPasses2And3StoreNothingOfTheirOwn) {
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
  // What the passes store beyond their set-up is only the exception frame
  // of the ROM volumes' walk that gives their rosters the numbers (a ROM
  // volume without imports or domestic classes registers nothing).
  uint64_t romWalk = storesOf([&] {
    EachROMVolumeProxy(head, [](IntegrationVolumeProxy*, void*) -> uint32_t { return 0; }, nullptr, true);
  });
  EXPECT_EQ(passes, setUp + romWalk);
  EXPECT_GT(state, 0u);
  EXPECT_EQ(ClassOf(holder), 101u);
  EXPECT_EQ(Package()->Bases(ckClass).base2, 0u);
}

// ---- Two volumes ---------------------------------------------------------------------------

TEST_F(RenumberingPasses0To3Test, VolumesThatSwapPlacesGoThroughInterimRangesToTheirTargets) {
  AddSecondVolume();
  const Address a = world.region, b = secondImage;
  RAMReference targetA = NewObject(100);
  RAMReference holderA = NewObject(101, Relative(targetA, a, b));
  RAMReference targetB = NewObjectIn(secondHeap, secondPackage, 100);
  RAMReference holderB = NewObjectIn(secondHeap, secondPackage, 101, Relative(targetB, b, a));
  SetStoredVolumeBases(a, b, b);
  SetStoredVolumeBases(b, a, a);
  Make();
  ASSERT_EQ(SecondVolume()->VolumeImage(), b);
  ASSERT_TRUE(SetUpRenumberingPass2(head));
  const Address interimA = Volume()->VolumeBase1(), interimB = SecondVolume()->VolumeBase1();
  for (Address interim : {interimA, interimB}) {
    EXPECT_NE(interim, a);
    EXPECT_NE(interim, b);
  }
  WriteRenumberingState(head);
  ComponentRangeMap active = ActiveMap();
  EXPECT_TRUE(Volume()->RenumberPass2(MainROM(), active));
  EXPECT_TRUE(SecondVolume()->RenumberPass2(MainROM(), active));
  EXPECT_EQ(Word(holderA, 0), Relative(targetA, a, interimA));
  EXPECT_EQ(Word(holderB, 0), Relative(targetB, b, interimB));
  WriteRenumberingState(head);
  EXPECT_EQ(StoredVolumeBase(a, 1), a);
  EXPECT_EQ(StoredVolumeBase(a, 2), interimA);
  active = ActiveMap();
  Volume()->RenumberPass3(MainROM(), active);
  SecondVolume()->RenumberPass3(MainROM(), active);
  WriteRenumberingState(head);
  EXPECT_EQ(Word(holderA, 0), targetA.Value());
  EXPECT_EQ(Word(holderB, 0), targetB.Value());
  for (Address image : {a, b}) {
    EXPECT_EQ(StoredVolumeBase(image, 1), image);
    EXPECT_EQ(StoredVolumeBase(image, 2), image);
  }
}

// Two volumes may store the same numbers for different imports (they were
// last integrated apart): what pass 0 finishes for one volume's import must
// not move the other volume's objects.
TEST_F(RenumberingPasses0To3Test, Pass0FinishesEachVolumesImportsOnItsOwnObjectsOnly) {
  AddSecondVolume();
  RAMReference first = NewObject(100);
  RAMReference second = NewObjectIn(secondHeap, secondPackage, 100);
  Make();
  Volume()->ImportEntries().push_back(
      {.kind = dkClass, .quantity = 3, .component = 300, .quantity1 = 3, .component1 = 100});
  SecondVolume()->ImportEntries().push_back(
      {.kind = dkClass, .quantity = 3, .component = 400, .quantity1 = 3, .component1 = 100});
  RenumberPass0(MainROM(), head);
  EXPECT_EQ(ClassOf(first), 300u);
  EXPECT_EQ(ClassOf(second), 400u);
}

// ---- Resets --------------------------------------------------------------------------------

// Everything the objects hold, in volume order: each object's class and
// words, each indirect locator's reference.
struct Held {
  std::vector<uint32_t> words;
  bool operator==(const Held&) const = default;
};

// A volume written for a base its image overlaps and a package whose
// classes move onto themselves (both through interim ranges, so that pass
// 3 runs): a reset at
// any store of passes 2 and 3, followed by a new integration (pass 0 first),
// ends as the uncut run does, and one more integration changes nothing.
TEST_F(RenumberingPasses0To3Test, AResetAnywhereInPasses2And3IsFinishedByTheNextIntegration) {
  const Address here = world.region;
  // Written 64 KiB higher: the old range overlaps the new, so the
  // references go through an interim range too.
  const Address written = world.region + 0x10000;
  RAMReference target = NewObject(120);
  RAMReference holder = NewObject(121, Relative(target, here, written));
  RAMReference last = NewObject(122, Relative(holder, here, written));
  Locator indirect = NewIndirect(Relative(target, here, written));
  SetStoredVolumeBases(here, written, written);
  std::vector<uint8_t> image(kVolumeSize);
  Board::ReadBytes(here, image.data(), kVolumeSize);
  auto held = [&] {
    Held h;
    for (RAMReference object : {target, holder, last})
      for (uint32_t w : {ClassOf(object), Word(object, 0), Word(object, 1)}) h.words.push_back(w);
    h.words.push_back(indirect.Data());
    h.words.push_back(StoredVolumeBase(here, 1).Value());
    h.words.push_back(StoredVolumeBase(here, 2).Value());
    h.words.push_back(StoredClassBase(1));
    h.words.push_back(StoredClassBase(2));
    return h;
  };
  auto integrate = [&](bool pass0) {
    Make();
    if (pass0) RenumberPass0(MainROM(), head);
    Package()->Bases(ckClass).newBase = 121;
    RenumberPass2And3(MainROM(), head);
  };
  integrate(true);
  const Held want = held();
  ASSERT_EQ(want.words[0], 121u);
  ASSERT_EQ(want.words[4], target.Value());
  SweepPowerLosses(
      [&] {
        std::memcpy(Board::HostPointer(here), image.data(), kVolumeSize);
        Make();
        Package()->Bases(ckClass).newBase = 121;
      },
      [&] { RenumberPass2And3(MainROM(), head); },
      [&](uint64_t n, bool finished) {
        if (!finished) integrate(true);
        EXPECT_EQ(held(), want) << "cut after " << n << " stores";
        std::vector<uint8_t> before(kVolumeSize), after(kVolumeSize);
        Board::ReadBytes(here, before.data(), kVolumeSize);
        integrate(true);
        Board::ReadBytes(here, after.data(), kVolumeSize);
        EXPECT_TRUE(before == after) << "cut after " << n << " stores";
      });
}

// A reset at any store of pass 0 leaves a state the next pass 0 finishes.
TEST_F(RenumberingPasses0To3Test, AResetAnywhereInPass0IsFinishedByTheNextPass0) {
  const Address here = world.region;
  const Address written = world.region + 0x200000;
  SetStoredClassBases(200, 120);
  SetStoredVolumeBases(here, here, written);
  RAMReference target = NewObject(120);
  RAMReference holder = NewObject(201, Relative(target, here, written));
  std::vector<uint8_t> image(kVolumeSize);
  Board::ReadBytes(here, image.data(), kVolumeSize);
  SweepPowerLosses(
      [&] {
        std::memcpy(Board::HostPointer(here), image.data(), kVolumeSize);
        Make();
      },
      [&] { RenumberPass0(MainROM(), head); },
      [&](uint64_t n, bool finished) {
        if (!finished) {
          Make();
          RenumberPass0(MainROM(), head);
        }
        EXPECT_EQ(ClassOf(target), 200u) << n;
        EXPECT_EQ(ClassOf(holder), 201u) << n;
        EXPECT_EQ(Word(holder, 0), target.Value()) << n;
        EXPECT_EQ(StoredClassBase(2), 0u) << n;
        EXPECT_EQ(StoredVolumeBase(here, 2), here) << n;
      });
}

}  // namespace
