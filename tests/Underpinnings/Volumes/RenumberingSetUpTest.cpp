#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "ObjectWorldFixture/VolumeHeaders.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Volumes/IntegrationRAMVolumeProxy.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"
#include "Underpinnings/Volumes/RenumberingPasses2And3.h"
#include "Underpinnings/Volumes/VolumeIntegration.h"

namespace {

constexpr uint32_t kVolumeSize = 0x8000;
constexpr uint32_t kSlots = 4;

// RAM volumes of a header only (no heap, so no cluster proxies), each in
// its own slot of a region of the world, written for a base the test
// chooses; and the system package's counts, for the cases that need a
// system cluster: 500 classes, 3000 operations, 40 class operations and
// 600 intrinsics.
class RenumberingSetUpTest : public ::testing::Test {
 protected:
  RenumberingSetUpTest() {
    world.classes.DefineClass(ClassNumber(600), {.precedence = {1}});
    iVolumeConflict = world.classes.World().NewObject(ClassNumber(600), 8);
    region = world.classes.World().ReserveBelowHeap(kSlots * kVolumeSize);
    std::fill(std::begin(nextAvailableComponentNumbers), std::end(nextAvailableComponentNumbers), 0);
  }
  ~RenumberingSetUpTest() override { DestroyIntegrationProxies(head); }

  Address Slot(uint32_t i) const { return region + i * kVolumeSize; }
  // Volume i lies in slot i and was written for `recordedBase`.
  void AddVolume(Address recordedBase) {
    uint32_t i = count++;
    WriteTestRAMVolumeHeader(Slot(i), kVolumeSize, recordedBase,
                             {.heapStart = 256,
                              .locatorsSize = 0,
                              .blocksOffset = 0,
                              .heapSize = kVolumeSize - 256,
                              .pageDirectory = 0,
                              .storageVolumeCluster = 0,
                              .clusterList = 0});
    records[i] = {.volumeBase = Slot(i)};
  }
  IntegrationRAMVolumeProxy* Make() {
    head = CreateIntegrationProxies(count, records);
    return static_cast<IntegrationRAMVolumeProxy*>(head);
  }
  static IntegrationRAMVolumeProxy* RAM(IntegrationVolumeProxy* volume) {
    return static_cast<IntegrationRAMVolumeProxy*>(volume);
  }
  void MakeSystemCluster() {
    systemCluster = world.classes.World().NewObject(ClassNumber(600), CodePackageClusterFields::size);
    const uint32_t counts[] = {500, 3000, 40, 600};
    for (uint32_t k = 0; k < 4; ++k)
      WriteWordField(systemCluster, CodePackageClusterFields::CountOffset(CodeComponentKind(k)), counts[k]);
  }

  ClusterWorld world{ClusterWorld::kLinkedClasses};
  Address region;
  IntegrationVolumeRecord records[kSlots];
  uint32_t count = 0;
  IntegrationVolumeProxy* head = nullptr;
};

TEST_F(RenumberingSetUpTest, AVolumeWrittenElsewhereMovesStraightToWhereItLies) {
  const Address written = Slot(kSlots - 1);  // nothing else uses it
  AddVolume(written);
  IntegrationRAMVolumeProxy* volume = Make();
  ASSERT_NE(volume, nullptr);
  EXPECT_TRUE(SetUpRenumberingPass2(head));
  EXPECT_EQ(volume->VolumeBase1(), Slot(0));
  EXPECT_EQ(volume->VolumeBase2(), written);
}

TEST_F(RenumberingSetUpTest, VolumesThatSwapPlacesGoToInterimRangesUsedByNeither) {
  AddVolume(Slot(1));
  AddVolume(Slot(0));
  Make();
  ASSERT_NE(head->Next(), nullptr);
  EXPECT_TRUE(SetUpRenumberingPass2(head));
  std::vector<Address> interims;
  for (IntegrationVolumeProxy* volume : {head, head->Next()}) {
    IntegrationRAMVolumeProxy* ram = RAM(volume);
    Address interim = ram->VolumeBase1();
    EXPECT_EQ(ram->VolumeBase2(), volume == head ? Slot(1) : Slot(0));
    // Neither image, old or new, meets the interim range.
    for (uint32_t s : {0u, 1u}) {
      EXPECT_FALSE(interim <= Slot(s) + kVolumeSize && Slot(s) <= interim + kVolumeSize) << s;
    }
    EXPECT_EQ(interim.Value() % 4096, 0u);
    interims.push_back(interim);
  }
  EXPECT_GT(interims[1] > interims[0] ? interims[1] - interims[0] : interims[0] - interims[1], kVolumeSize);
}

TEST_F(RenumberingSetUpTest, AVolumeWhereItWasWrittenWithUnchangedImportsNeedsNoPass2) {
  AddVolume(Slot(0));
  IntegrationRAMVolumeProxy* volume = Make();
  volume->ImportEntries().push_back(
      {.kind = dkClass, .quantity = 4, .component = 900, .newQuantity1 = 4, .newComponent1 = 900});
  EXPECT_FALSE(SetUpRenumberingPass2(head));
  EXPECT_EQ(volume->VolumeBase1(), Slot(0));
  EXPECT_FALSE(volume->Relocation2Present());
  EXPECT_EQ(volume->ImportEntries()[0].pass2Direction, rdNone);
  EXPECT_EQ(volume->ImportEntries()[0].component, 900u);
}

// What the objects hold for component i of an import, and what they are
// to hold: its single range or its two pieces.
uint32_t StoredNumber(uint32_t first, uint32_t second, uint32_t count, uint32_t i) {
  return i < count ? first + i : second + (i - count);
}

// Runs the moves the entry was set up for, the way passes 2 and 3 move
// stored numbers, and answers what each of the old numbers became.
std::vector<uint32_t> MovedNumbers(ImportRenumberingEntry entry, const std::vector<uint32_t>& held) {
  std::vector<uint32_t> now = held;
  for (int pass = 2; pass <= 3; ++pass) {
    uint8_t direction = pass == 2 ? entry.pass2Direction : entry.pass3Direction;
    ComponentRangeMap map(false);
    entry.AddRenumberRange(map, direction);
    for (uint32_t& n : now) n = map.Map(DynamicInterchangeKind(entry.kind), n);
    entry.CleanUpImportRenumberInfo(direction);
    if (pass == 2 && entry.pass3Direction == rdOneToTwo) {
      entry.quantity1 = entry.newQuantity1;
      entry.component1 = entry.newComponent1;
      entry.component2 = entry.newComponent2;
    }
  }
  return now;
}

TEST_F(RenumberingSetUpTest, EachImportIsMovedStraightSplitOrThroughAnInterimRange) {
  struct Case {
    const char* name;
    ImportRenumberingEntry entry;
    uint8_t wantPass2, wantPass3;
  };
  const Case cases[] = {
      {"one range to another",
       {.kind = dkClass, .quantity = 5, .component = 1100, .newQuantity1 = 5, .newComponent1 = 1200},
       rdTwoToOne,
       rdNone},
      // 3 + 2 pieces that nothing else uses: split in pass 2.
      {"one range split",
       {.kind = dkClass,
        .quantity = 5,
        .component = 1100,
        .newQuantity1 = 3,
        .newComponent1 = 1300,
        .newComponent2 = 1400},
       rdOneToTwo,
       rdNone},
      // The new numbers overlap the old ones: renumbering in place would
      // move some twice.
      {"overlapping itself",
       {.kind = dkOperation, .quantity = 5, .component = 1100, .newQuantity1 = 5, .newComponent1 = 1102},
       rdTwoToOne,
       rdOneToTwo},
      // Two pieces on both sides always go through an interim range.
      {"pieces to pieces",
       {.kind = dkClass,
        .quantity = 5,
        .component = 0,
        .quantity1 = 2,
        .component1 = 1500,
        .component2 = 1600,
        .newQuantity1 = 4,
        .newComponent1 = 1700,
        .newComponent2 = 1800},
       rdTwoToOne,
       rdOneToTwo},
      {"pieces joined",
       {.kind = dkIntrinsic,
        .quantity = 5,
        .component = 0,
        .quantity1 = 2,
        .component1 = 1500,
        .component2 = 1600,
        .newQuantity1 = 5,
        .newComponent1 = 1900},
       rdTwoToOne,
       rdNone},
      {"references",
       {.kind = dkLocator, .quantity = 3, .component = 0x00100004, .newQuantity1 = 3, .newComponent1 = 0x00200004},
       rdTwoToOne,
       rdNone},
  };
  for (const Case& c : cases) {
    DestroyIntegrationProxies(head);
    count = 0;
    AddVolume(Slot(0));
    IntegrationRAMVolumeProxy* volume = Make();
    volume->ImportEntries().push_back(c.entry);
    const ImportRenumberingEntry before = c.entry;
    EXPECT_TRUE(SetUpRenumberingPass2(head)) << c.name;
    const ImportRenumberingEntry& entry = volume->ImportEntries()[0];
    EXPECT_EQ(entry.pass2Direction, c.wantPass2) << c.name;
    EXPECT_EQ(entry.pass3Direction, c.wantPass3) << c.name;
    const uint32_t scale = before.kind == dkLocator ? 8 : 1;
    std::vector<uint32_t> held, wanted;
    uint32_t oldFirst = before.component != 0 ? before.component : before.component1;
    uint32_t oldCount = before.component != 0 ? before.quantity : before.quantity1;
    for (uint32_t i = 0; i < before.quantity; ++i) {
      held.push_back(StoredNumber(oldFirst, before.component2, oldCount * scale, i * scale));
      wanted.push_back(
          StoredNumber(before.newComponent1, before.newComponent2, before.newQuantity1 * scale, i * scale));
    }
    EXPECT_EQ(MovedNumbers(entry, held), wanted) << c.name;
    if (c.wantPass3 == rdOneToTwo) {
      // The interim range meets no old or new number.
      for (uint32_t i = 0; i < before.quantity; ++i) {
        EXPECT_EQ(std::count(held.begin(), held.end(), entry.component + i), 0) << c.name;
        EXPECT_EQ(std::count(wanted.begin(), wanted.end(), entry.component + i), 0) << c.name;
      }
    }
  }
}

TEST_F(RenumberingSetUpTest, ImportsOfTwoVolumesThatSwapNumbersShareNoInterimRange) {
  AddVolume(Slot(0));
  AddVolume(Slot(1));
  Make();
  RAM(head)->ImportEntries().push_back(
      {.kind = dkClass, .quantity = 4, .component = 1100, .newQuantity1 = 4, .newComponent1 = 1200});
  RAM(head->Next())->ImportEntries().push_back(
      {.kind = dkClass, .quantity = 4, .component = 1200, .newQuantity1 = 4, .newComponent1 = 1100});
  EXPECT_TRUE(SetUpRenumberingPass2(head));
  const ImportRenumberingEntry& a = RAM(head)->ImportEntries()[0];
  const ImportRenumberingEntry& b = RAM(head->Next())->ImportEntries()[0];
  for (const ImportRenumberingEntry* e : {&a, &b}) {
    EXPECT_EQ(e->pass3Direction, rdOneToTwo);
    EXPECT_TRUE(e->component + 4 <= 1100 || e->component >= 1104);
    EXPECT_TRUE(e->component + 4 <= 1200 || e->component >= 1204);
  }
  EXPECT_TRUE(a.component + 4 <= b.component || b.component + 4 <= a.component);
}

TEST_F(RenumberingSetUpTest, OnlyComponentsAboveTheSystemPackagesOwnMayBeRenumbered) {
  struct Case {
    DynamicInterchangeKind kind;
    uint32_t component;
    bool withoutSystem, withSystem;
  };
  const Case cases[] = {
      {dkLocator, 0x00100004, true, true},  {dkClass, 500, true, false},        {dkClass, 501, true, true},
      {dkOperation, 3000, true, false},     {dkOperation, 3001, true, true},    {dkClassOperation, 40, true, false},
      {dkClassOperation, 41, true, true},   {dkIntrinsic, 600, true, false},    {dkIntrinsic, 601, true, true},
      {dkNone, 9000, true, false},          {DynamicInterchangeKind(6), 9000, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CanRenumber(c.kind, c.component), c.withoutSystem) << c.kind << " " << c.component;
  MakeSystemCluster();
  for (const Case& c : cases) EXPECT_EQ(CanRenumber(c.kind, c.component), c.withSystem) << c.kind << " " << c.component;
}

TEST_F(RenumberingSetUpTest, ACollidingImportOfASystemComponentEndsIntegrationWithItsKind) {
  MakeSystemCluster();
  AddVolume(Slot(0));
  AddVolume(Slot(1));
  Make();
  // Operations 10 to 14 would move onto 12 to 16 in place.
  RAM(head)->ImportEntries().push_back(
      {.kind = dkOperation, .quantity = 5, .component = 10, .newQuantity1 = 5, .newComponent1 = 12});
  Actor_SetCurrentExceptionReason(0);
  EXPECT_EQ(Try([&] { SetUpRenumberingPass2(head); }), iVolumeConflict);
  EXPECT_EQ(Actor_CurrentExceptionReason(), uint32_t(dkOperation));
  // No volume was dropped for it: the conflict is the integration's.
  EXPECT_TRUE(head->InitOK());
  EXPECT_TRUE(head->Next()->InitOK());
  // Above the system's own numbers the same move takes an interim range.
  DestroyIntegrationProxies(head);
  Make();
  RAM(head)->ImportEntries().push_back(
      {.kind = dkOperation, .quantity = 5, .component = 3010, .newQuantity1 = 5, .newComponent1 = 3012});
  EXPECT_TRUE(Try([&] { EXPECT_TRUE(SetUpRenumberingPass2(head)); }).IsNil());
  EXPECT_EQ(RAM(head)->ImportEntries()[0].pass3Direction, rdOneToTwo);
}

// Old and new numbers are not all that objects hold: an interim range
// must meet neither a volume that stays where it is nor a number the
// integration has handed out.
TEST_F(RenumberingSetUpTest, AnInterimRangeMeetsNoVolumeLeftInPlaceAndNoNumberInUse) {
  AddVolume(Slot(0) + 0x1000);  // overlaps its own image: through an interim range
  AddVolume(Slot(1));           // right above, where it was written
  Make();
  InitComponentNumbersWorldBases(1999, 100, 10, 100);
  RAM(head)->ImportEntries().push_back(
      {.kind = dkClass, .quantity = 5, .component = 1100, .newQuantity1 = 5, .newComponent1 = 1102});
  ASSERT_TRUE(SetUpRenumberingPass2(head));
  const Address interim = RAM(head)->VolumeBase1();
  EXPECT_NE(interim, Slot(0));
  for (uint32_t s = 0; s < 2; ++s)
    EXPECT_FALSE(interim <= Slot(s) + kVolumeSize && Slot(s) <= interim + kVolumeSize) << s;
  EXPECT_FALSE(RAM(head->Next())->Relocation2Present());
  // Classes 1 to 1999 are the main ROM's or handed out already.
  EXPECT_GE(RAM(head)->ImportEntries()[0].component, 2000u);
}

}  // namespace
