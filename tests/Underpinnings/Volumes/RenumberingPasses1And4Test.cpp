// Renumbering passes 1 and 4 over a real integration of the cluster
// world's heap as a RAM volume: its proxies made, its components assigned,
// its import entries filled in by the test.
#include "Underpinnings/Volumes/RenumberingPasses1And4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "Platform/Board/AddressSpace.h"
#include "RenumberingVolume.h"
#include "SystemImageFixture/SystemImageWriter.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/IntegrationVolumeProxy.h"
#include "Underpinnings/Volumes/Renumbering.h"
#include "Underpinnings/Volumes/SimpleVolumeProxy.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"
#include "Underpinnings/Volumes/VolumeIntegration.h"

namespace {

using renumbering_volume::RenumberingVolume;

constexpr ClassNumber kTriple{1380};  // a class number, a reference, an operation
constexpr uint32_t kToolsClass = 1390;  // Tools defines 1390 and 1391, once numbered 1385 and 1386
constexpr uint32_t kToolsOldClass = 1385;
constexpr uint32_t kRemovedClass = 1396;  // of a package no longer on the volume
constexpr uint32_t kImportedClass = 1398;  // imported by the volume

// The volume holds the system package (classes 1 to 1389), the code
// package Tools, the package Notes (active) and the package Old (closed);
// the code package Removed was deleted after Notes took some of its
// numbers. Tools's classes were being renumbered from 1385 when a reset
// came (base 2).
class RenumberingPassesTest : public ::testing::Test {
 protected:
  RenumberingPassesTest() {
    std::fill(std::begin(nextAvailableComponentNumbers), std::end(nextAvailableComponentNumbers), 0);
    InitComponentNumbersWorldBases(1389, 100, 100, 100);
    rv.DefineClass(kTriple, {classNumberWord, strongObjectWord, operationNumberWord});
    rv.DefineClass(kScriptClassNumberListClass, {});
    for (uint32_t c : {kToolsClass, kRemovedClass}) rv.DefineClass(ClassNumber(c), {integerWord});
    system = rv.NewCodePackage(1, 1389, PackageClusterFields::kActive, kSystemPackageClusterClass);
    for (uint32_t k = 0; k < nNonObjectComponentKinds; ++k)
      SystemPackageClusterRecord(Locator::Of(system).BlockPointer()).SetMainROMCount(CodeComponentKind(k), k == 0 ? 1389 : 100);
    tools = rv.NewCodePackage(kToolsClass, 2);
    Board::Store32(Locator::Of(tools).BlockPointer() + CodePackageClusterFields::Base2Offset(CodeComponentKind::kClass),
                   kToolsOldClass);
    toolsObject = rv.NewObject(tools, ClassNumber(kToolsClass), {1});
    notes = rv.NewCluster(kPackageClusterClass);
    old = rv.NewCluster(kPackageClusterClass, 0);
    removed = rv.NewCodePackage(kRemovedClass, 1);
    removedObject = rv.NewObject(removed, ClassNumber(kRemovedClass), {2});

    ofRemovedClass = rv.NewObject(notes, ClassNumber(kRemovedClass), {3});
    pristineOfRemovedClass = rv.NewObject(notes, ClassNumber(kRemovedClass), {4});
    Locator::Of(pristineOfRemovedClass).SetPristine();
    Locator indexical = world.heap.AllocateLocator(ClassNumber(0), notes);
    indexical.SetFlagsAndClass((uint32_t(Locator::kIndirect) << Locator::kindPos) | Locator::hitchesMask);
    indexical.SetData(removed.Value());
    toRemovedCluster = indexical.Reference();
    const std::vector<uint32_t> words = {kToolsOldClass + 1, removedObject.Value(), 5000};
    holder = rv.NewObject(notes, kTriple, words);
    pristineHolder = rv.NewObject(notes, kTriple, words);
    Locator::Of(pristineHolder).SetPristine();
    keeper = rv.NewObject(notes, kTriple, {kToolsClass, toolsObject.Value(), 0});
    scriptClassNumbers =
        rv.NewObject(notes, kScriptClassNumberListClass, {kRemovedClass, kToolsOldClass}, 0, classNumberWord);
    activeImporter = rv.NewObject(notes, kTriple, {kImportedClass, 0, 0});
    closedImporter = rv.NewObject(old, kTriple, {kImportedClass, removedObject.Value(), 0});
    lasting = rv.NewCluster(kBlockClusterClass);
    lastingObject = rv.NewObject(lasting, kTriple, {0, 0, 0});
    activeToLasting = rv.NewObject(notes, kTriple, {kTriple.Value(), lastingObject.Value(), 0});
    closedToLasting = rv.NewObject(old, kTriple, {kTriple.Value(), lastingObject.Value(), 0});
    world.heap.DeleteRawCluster(removed);
  }
  ~RenumberingPassesTest() override {
    DestroyIntegrationProxies(head);
    DeleteAllVolumeRosters();
  }

  void Integrate(uint32_t clusterProxies = 4) {
    rv.WriteHeader();
    record = {.volumeBase = world.region, .heap = world.heap};
    head = CreateIntegrationProxies(1, &record);
    ASSERT_NE(head, nullptr);
    head->SecondaryInit();
    AssignDefinedComponentsAndCreateShadowClusters(head);
    ASSERT_TRUE(head->InitOK());
    ASSERT_EQ(head->NClusterProxies(), clusterProxies);
    ImportRenumberingEntry import;
    import.kind = dkClass;
    import.quantity = 1;
    import.component = kImportedClass;
    head->ImportEntries().push_back(import);
  }

  DebuggerOutputCapture quiet;
  ClusterWorld world{ClusterWorld::kLinkedClasses};
  AbbreviatedClassVolume persistent{world};
  RenumberingVolume rv{world};
  RAMReference system, tools, notes, old, removed, toolsObject, removedObject;
  RAMReference ofRemovedClass, pristineOfRemovedClass, toRemovedCluster, holder, pristineHolder, keeper;
  RAMReference scriptClassNumbers, activeImporter, closedImporter;
  // A kept cluster that is no package, and what packages hold of it.
  RAMReference lasting, lastingObject, activeToLasting, closedToLasting;
  IntegrationVolumeRecord record;
  IntegrationVolumeProxy* head = nullptr;
};

TEST_F(RenumberingPassesTest, Pass1ClearsWhatARemovedPackageDefined) {
  ASSERT_NO_FATAL_FAILURE(Integrate());
  RenumberPass1(nullptr, head);
  ASSERT_TRUE(head->InitOK());
  EXPECT_TRUE(RenumberingVolume::Destroyed(ofRemovedClass));
  ASSERT_FALSE(RenumberingVolume::Destroyed(pristineOfRemovedClass));
  EXPECT_EQ(RenumberingVolume::Word(pristineOfRemovedClass, 0), 4u);
  EXPECT_EQ(Locator::Of(toRemovedCluster).Kind(), Locator::kIndirect);
  EXPECT_EQ(Locator::Of(toRemovedCluster).Data(), 0u);
  struct Case {
    const char* what;
    RAMReference object;
    std::vector<uint32_t> want;
  };
  const Case cases[] = {
      // Tools's old number goes to its own; the removed object and the
      // operation nobody defines go.
      {"an object", holder, {kToolsClass + 1, 0, 0}},
      // Its second component has no number: it keeps that and the rest.
      {"a pristine object", pristineHolder, {kToolsClass + 1, removedObject.Value(), 5000}},
      {"an object holding only what lives", keeper, {kToolsClass, toolsObject.Value(), 0}},
      {"an active package's import", activeImporter, {kImportedClass, 0, 0}},
      {"a closed package's import", closedImporter, {kImportedClass, 0, 0}},
      // No package defines a lasting cluster's objects, and none takes
      // them away when it closes.
      {"an active package's reference to a lasting object", activeToLasting,
       {kTriple.Value(), lastingObject.Value(), 0}},
      {"a closed package's reference to a lasting object", closedToLasting,
       {kTriple.Value(), lastingObject.Value(), 0}},
      {"a script-class number list", scriptClassNumbers,
       {(uint32_t(classNumberWord) << 24) | 2, kRemovedClass, kToolsOldClass}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(RenumberingVolume::Destroyed(c.object));
    for (uint32_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(RenumberingVolume::Word(c.object, i), c.want[i]) << i;
  }
}

// Pass 4 keeps the imports' numbers in active and closed packages alike:
// an import no active package defines yet (an imaginary number) is for a
// package installed later to satisfy.
TEST_F(RenumberingPassesTest, Pass4KeepsImportsInActiveAndClosedPackages) {
  ASSERT_NO_FATAL_FAILURE(Integrate());
  RenumberPass4(nullptr, head);
  ASSERT_TRUE(head->InitOK());
  EXPECT_EQ(RenumberingVolume::Word(activeImporter, 0), kImportedClass);
  EXPECT_EQ(RenumberingVolume::Word(closedImporter, 0), kImportedClass);
  EXPECT_EQ(RenumberingVolume::Word(closedImporter, 1), 0u);
  EXPECT_EQ(RenumberingVolume::Word(holder, 0), kToolsClass + 1);
  EXPECT_EQ(RenumberingVolume::Word(activeToLasting, 1), lastingObject.Value());
  EXPECT_EQ(RenumberingVolume::Word(closedToLasting, 1), lastingObject.Value());
  EXPECT_TRUE(RenumberingVolume::Destroyed(ofRemovedClass));
}

// Pass 1 writes what the proxies hold into the volume, before and after
// renumbering: a code package whose live numbering was left in base 2
// stores it as base 1, and the header's reference bases are the proxy's.
TEST_F(RenumberingPassesTest, Pass1WritesTheRenumberingState) {
  Address block = Locator::Of(tools).BlockPointer();
  Board::Store32(block + CodePackageClusterFields::Base1Offset(CodeComponentKind::kClass), 0);
  Board::Store32(block + CodePackageClusterFields::Base2Offset(CodeComponentKind::kClass), kToolsClass);
  ASSERT_NO_FATAL_FAILURE(Integrate());
  RenumberPass1(nullptr, head);
  ASSERT_TRUE(head->InitOK());
  EXPECT_EQ(Board::Load32(block + CodePackageClusterFields::Base1Offset(CodeComponentKind::kClass)), kToolsClass);
  EXPECT_EQ(Board::Load32(block + CodePackageClusterFields::Base2Offset(CodeComponentKind::kClass)), 0u);
  SimpleVolumeProxy header(world.region, true);
  Address info = header.GetAttribute(vaHeapInfo);
  EXPECT_EQ(Board::Load32(info + 4 * VolumeHeapInfo::referenceBase1Word), head->VolumeBase1().Value());
  EXPECT_EQ(Board::Load32(info + 4 * VolumeHeapInfo::referenceBase2Word), head->VolumeBase2().Value());
}

// A card holds no system package: the numbers the system gives itself
// come from the running system's package cluster, and objects of the
// system's classes, clusters among them, live on.
TEST_F(RenumberingPassesTest, AVolumeWithoutTheSystemPackageKeepsTheSystemsClasses) {
  BlockClusterFields(system).SetFlags(0);
  ASSERT_NO_FATAL_FAILURE(Integrate(3));
  systemCluster = system;
  RenumberPass1(nullptr, head);
  ASSERT_TRUE(head->InitOK());
  for (RAMReference object : {notes, old, keeper, closedImporter}) EXPECT_FALSE(RenumberingVolume::Destroyed(object));
  EXPECT_EQ(RenumberingVolume::Word(keeper, 1), toolsObject.Value());
  EXPECT_TRUE(RenumberingVolume::Destroyed(ofRemovedClass));
}

// A RAM volume beside a main ROM whose package Pictures has an object: the
// RAM volume's package Notes holds a reference to it.
struct MainROMScenario {
  explicit MainROMScenario(bool mainHeap) : world(0x80000, 0x10000, mainHeap) {
    Board::AddressSpace::Clear(Board::kROMImage);
    auto romSystem = writer.AddPackage("System");
    writer.AddClass(romSystem, ClassNumber(1), ClassNumber(1), std::vector<uint8_t>(8));
    for (uint32_t k = 0; k < nNonObjectComponentKinds; ++k) writer.SetMainROMCount(romSystem, CodeComponentKind(k), 1);
    auto pictures = writer.AddPackage("Pictures");
    picture = writer.AddObject(pictures, ClassNumber(1), std::vector<uint8_t>(8));
    writer.Write();
    std::fill(std::begin(nextAvailableComponentNumbers), std::end(nextAvailableComponentNumbers), 0);
    rv.DefineClass(kTriple, {classNumberWord, strongObjectWord, operationNumberWord});
    rv.NewCodePackage(1, 1389, PackageClusterFields::kActive, kSystemPackageClusterClass);
    RAMReference notes = rv.NewCluster(kPackageClusterClass);
    holder = rv.NewObject(notes, kTriple, {0, PictureReference(), 0});
    picturesCluster = ReferenceOfLocator(writer.LocatorAddress(writer.Cluster(pictures))).Value();
    clusterHolder = rv.NewObject(notes, kTriple, {0, picturesCluster, 0});
    rv.WriteHeader();
    records[0] = {.volumeBase = world.region, .heap = world.heap};
    records[1] = {.volumeBase = writer.VolumeStart(), .heap = world.heap};
    head = CreateIntegrationProxies(2, records);
  }
  ~MainROMScenario() {
    DestroyIntegrationProxies(head);
    DeleteAllVolumeRosters();
    Board::AddressSpace::Clear(Board::kROMImage);
  }
  uint32_t PictureReference() const { return ReferenceOfLocator(writer.LocatorAddress(picture)).Value(); }

  ClusterWorld world{ClusterWorld::kLinkedClasses};
  AbbreviatedClassVolume persistent{world};
  RenumberingVolume rv{world};
  SystemImageWriter writer;
  SystemImageWriter::ItemId picture{0};
  RAMReference holder, clusterHolder;
  uint32_t picturesCluster = 0;
  IntegrationVolumeRecord records[2];
  IntegrationVolumeProxy* head = nullptr;
};

// Only the main RAM heap may hold references to the main ROM's objects;
// the ROM's package clusters themselves are known to every volume. One
// world per case: the main one (the volume's heap the main RAM heap) and a
// card.
class RenumberingPassesMainROM : public ::testing::TestWithParam<bool> {};

TEST_P(RenumberingPassesMainROM, OnlyTheMainRAMVolumeKeepsReferencesToTheMainROM) {
  DebuggerOutputCapture quiet;
  const bool mainHeap = GetParam();
  MainROMScenario scenario(mainHeap);
  IntegrationVolumeProxy* head = scenario.head;
  ASSERT_NE(head, nullptr);
  ASSERT_NE(head->Next(), nullptr);
  ASSERT_EQ(head->IsMainRAMVolumeProxy(), mainHeap);
  for (IntegrationVolumeProxy* v = head; v != nullptr; v = v->Next()) v->SecondaryInit();
  AssignDefinedComponentsAndCreateShadowClusters(head);
  IntegrationVolumeProxy* mainROM = FindMainROMIntegrationVolumeProxy(head);
  ASSERT_EQ(mainROM, head->Next());
  RenumberPass1(mainROM, head);
  ASSERT_TRUE(head->InitOK());
  ASSERT_FALSE(RenumberingVolume::Destroyed(scenario.holder));
  EXPECT_EQ(RenumberingVolume::Word(scenario.holder, 1), mainHeap ? scenario.PictureReference() : 0u);
  EXPECT_EQ(RenumberingVolume::Word(scenario.clusterHolder, 1), scenario.picturesCluster);
}

INSTANTIATE_TEST_SUITE_P(Volumes, RenumberingPassesMainROM, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "MainRAM" : "Card"; });

}  // namespace
