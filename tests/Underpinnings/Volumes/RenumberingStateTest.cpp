/*
 * Checks that the bases a renumbering pass leaves in the integration proxies reach the RAM volume
 * itself, and that proxies made later from that volume can carry on from them. A test stores bases
 * in the heap information and the code package cluster, or sets them in the proxies, and then
 * writes them out or builds range maps from them. Make() throws the old proxies away and reads the
 * volume again, so what is checked after a second Make() comes from the stored words. The last
 * test cuts the write short by simulated power losses and checks what a fresh integration makes of
 * the result.
 */
#include "Underpinnings/Volumes/RenumberingState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Volumes/IntegrationRAMClusterProxy.h"
#include "Underpinnings/Volumes/IntegrationRAMVolumeProxy.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"

namespace {

constexpr uint32_t kVolumeSize = ClusterWorld::kRecordsSize + 0x80000;

// Reads raw memory, so that the layout is checked without the field accessors that the fixture
// uses to write it.
std::vector<uint8_t> Bytes(Address from, uint32_t count) {
  std::vector<uint8_t> bytes(count);
  Board::ReadBytes(from, bytes.data(), count);
  return bytes;
}
// Spells each word with its highest byte first: 0x12C becomes 00 00 01 2C.
std::vector<uint8_t> BigEndian(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> bytes;
  for (uint32_t w : words)
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(w >> shift));
  return bytes;
}

// The cluster world's heap as a RAM volume lying where it was written,
// with one kept code package cluster that defines 3 classes and 2
// operations.
class RenumberingStateTest : public ::testing::Test {
 protected:
  RenumberingStateTest() {
    InitRAMVolumeHeader(world.region, kVolumeSize, world.heap, world.volume);
    package = world.heap.NewRawCluster(kCodePackageClusterClass, CodePackageClusterFields::size);
    BlockClusterFields(package).SetFlags(BlockClusterFields::kKeep);
    WriteWordField(package, CodePackageClusterFields::CountOffset(CodeComponentKind::kClass), 3);
    WriteWordField(package, CodePackageClusterFields::CountOffset(CodeComponentKind::kOperation), 2);
    // With a count of 3 the package's classes are 300 to 302; a base 2 of 0 means that no older
    // numbers are pending.
    SetStoredClassBases(300, 0);
    record = {.volumeBase = world.region, .heap = world.heap};
  }
  ~RenumberingStateTest() override { DestroyIntegrationProxies(head); }

  // Pointers from an earlier Make() or Package() dangle after this call, so callers fetch them
  // again. The record is marked OK each time, whatever an earlier integration left in it.
  IntegrationRAMVolumeProxy* Make() {
    DestroyIntegrationProxies(head);
    record.volumeOK = 1;
    head = CreateIntegrationProxies(1, &record);
    return static_cast<IntegrationRAMVolumeProxy*>(head);
  }
  // Looks the proxy up by the cluster's reference and answers null when the volume has no proxy
  // for it.
  IntegrationRAMClusterProxy* Package() const {
    for (uint32_t i = 0; i < head->NClusterProxies(); ++i)
      if (head->ClusterProxy(i)->SlowCluster() == package)
        return static_cast<IntegrationRAMClusterProxy*>(head->ClusterProxy(i));
    return nullptr;
  }
  Address HeapInfo() const { return SimpleVolumeProxy(world.region, false).GetAttribute(vaHeapInfo); }
  // Changes the volume only, not proxies that exist already, so tests call it before Make().
  void SetStoredVolumeBases(Address base1, Address base2) const {
    VolumeHeapInfo info(HeapInfo());
    info.SetReferenceBase1(base1);
    info.SetReferenceBase2(base2);
  }
  void SetStoredClassBases(uint32_t base1, uint32_t base2) const {
    WriteWordField(package, CodePackageClusterFields::Base1Offset(CodeComponentKind::kClass), base1);
    WriteWordField(package, CodePackageClusterFields::Base2Offset(CodeComponentKind::kClass), base2);
  }
  // Gives the proxy's relocation the bases a pass would: base 1 moved,
  // base 2 the last base 1.
  static void SetProxyVolumeBases(IntegrationRAMVolumeProxy* volume, Address base1) {
    // Base 2 has to be dropped first, since moving base 1 turns the last base 1 into base 2. When
    // base 1 is already right nothing moves and base 2 stays equal to it, which is the finished
    // state {here, here} in the sweep below.
    volume->ForgetRelocationBase2();
    if (volume->VolumeBase1() != base1) volume->SetRelocationBase1(base1);
  }

  ClusterWorld world{ClusterWorld::kLinkedClasses};
  RAMReference package;
  IntegrationVolumeRecord record;
  IntegrationVolumeProxy* head = nullptr;
};

TEST_F(RenumberingStateTest, TheWrittenStateIsWhatTheNextIntegrationReads) {
  IntegrationRAMVolumeProxy* volume = Make();
  ASSERT_NE(volume, nullptr);
  ASSERT_NE(Package(), nullptr);
  const Address moved = world.region + 0x200000;
  volume->SetRelocationBase1(moved);
  // As after a pass that moved classes 300 to 302 to 700 to 702; the operations have no older
  // base.
  Package()->Bases(ckClass) = {.count = 3, .base1 = 700, .base2 = 300, .newBase = 0};
  Package()->Bases(ckOperation) = {.count = 2, .base1 = 5000, .base2 = 0, .newBase = 0};
  EXPECT_EQ(WriteRenumberingState(head), 0u);

  // Heap-information words 5 and 6: the reference bases.
  EXPECT_EQ(Bytes(HeapInfo() + 4 * VolumeHeapInfo::referenceBase1Word, 8),
            BigEndian({moved.Value(), world.region.Value()}));
  // The code package's class bases, 700 and 300; operation bases 5000 and 0.
  Address block = Locator::Of(package).BlockPointer();
  // Eight bytes take in both bases because the base 2 word follows base 1 directly: 700 is 0x2BC
  // and 300 is 0x12C.
  EXPECT_EQ(Bytes(block + CodePackageClusterFields::Base1Offset(CodeComponentKind::kClass), 8),
            (std::vector<uint8_t>{0x00, 0x00, 0x02, 0xBC, 0x00, 0x00, 0x01, 0x2C}));
  EXPECT_EQ(Bytes(block + CodePackageClusterFields::Base1Offset(CodeComponentKind::kOperation), 8),
            (std::vector<uint8_t>{0x00, 0x00, 0x13, 0x88, 0x00, 0x00, 0x00, 0x00}));

  // The proxies that held these values are gone, so the values below can only come from the
  // volume.
  volume = Make();
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(volume->VolumeBase1(), moved);
  EXPECT_EQ(volume->VolumeBase2(), world.region);
  EXPECT_EQ(Package()->Bases(ckClass).base1, 700u);
  EXPECT_EQ(Package()->Bases(ckClass).base2, 300u);
  EXPECT_EQ(Package()->Bases(ckOperation).base1, 5000u);
  EXPECT_EQ(Package()->Bases(ckOperation).base2, 0u);
}

TEST_F(RenumberingStateTest, AnInterruptedRenumberingMapsWhatObjectsMayHoldToBase1) {
  const Address written = world.region + 0x200000;
  SetStoredVolumeBases(world.region, written);
  // Objects may hold 120 to 122 from before or 200 to 202 already.
  SetStoredClassBases(200, 120);
  IntegrationRAMVolumeProxy* volume = Make();
  // Five classes with both forms present: the single range 300 to 304, and the pieces 100 to 102
  // and 500 to 501.
  volume->ImportEntries().push_back(
      {.kind = dkClass, .quantity = 5, .component = 300, .quantity1 = 3, .component1 = 100, .component2 = 500});
  // A split whose single range is gone: its pieces are what objects hold.
  volume->ImportEntries().push_back(
      {.kind = dkClass, .quantity = 4, .quantity1 = 2, .component1 = 40, .component2 = 60});
  EXPECT_TRUE(volume->Relocation2Present());
  EXPECT_TRUE(volume->HasInterruptedImportRenumbering());

  // Both maps keep values they have no range for, so a number that is not mapped shows up as
  // itself.
  ComponentRangeMap shared(false), own(false);
  volume->AddInterruptedRenumberingToMap(shared);
  volume->AddInterruptedImportRenumberingToMap(own);
  struct Case {
    const ComponentRangeMap* map;
    DynamicInterchangeKind kind;
    uint32_t from, to;
  };
  const uint32_t cluster = package.Value();
  // The second piece goes on where the first ends: 500 maps to 300 + 3 = 303 and 501 to 304, while
  // 502 lies past its two numbers and is kept. The locator case relies on unsigned wrap-around:
  // the volume lies 0x200000 below where it was written, so the old reference is the cluster's
  // plus 0x200000.
  const Case cases[] = {
      {&shared, dkClass, 120, 200}, {&shared, dkClass, 122, 202}, {&shared, dkClass, 200, 200},
      {&shared, dkClass, 123, 123},  // one past the package's classes: kept
      {&shared, dkLocator, cluster - (world.region.Value() - written.Value()), cluster},
      {&own, dkClass, 100, 300},    {&own, dkClass, 102, 302},    {&own, dkClass, 500, 303},
      {&own, dkClass, 501, 304},    {&own, dkClass, 502, 502},    {&own, dkClass, 40, 40},
  };
  for (const Case& c : cases) EXPECT_EQ(c.map->Map(c.kind, c.from), c.to) << c.kind << " " << c.from;
  EXPECT_EQ(shared.Map(dkClass, 100), 100u);  // imports stay out of the shared map

  volume->ForgetInterruptedRenumbering();
  EXPECT_FALSE(volume->Relocation2Present());
  EXPECT_EQ(Package()->Bases(ckClass).base2, 0u);
  // Where a single range exists it wins and the pieces are cleared. The entry without one must
  // keep its pieces, as they are its only numbers, and no longer counts as interrupted.
  const ImportRenumberingEntry& joined = volume->ImportEntries()[0];
  EXPECT_EQ(joined.component, 300u);
  EXPECT_EQ(joined.component1, 0u);
  EXPECT_EQ(joined.component2, 0u);
  EXPECT_EQ(joined.quantity1, 0u);
  const ImportRenumberingEntry& split = volume->ImportEntries()[1];
  EXPECT_EQ(split.component1, 40u);
  EXPECT_EQ(split.component2, 60u);
  EXPECT_FALSE(volume->HasInterruptedImportRenumbering());
}

TEST_F(RenumberingStateTest, AVolumeWithNothingPendingGivesAnIdentityMap) {
  IntegrationRAMVolumeProxy* volume = Make();
  // An import with a single range and no pieces has nothing left to finish.
  volume->ImportEntries().push_back({.kind = dkClass, .quantity = 5, .component = 300});
  ComponentRangeMap map(false);
  volume->AddInterruptedRenumberingToMap(map);
  volume->AddInterruptedImportRenumberingToMap(map);
  EXPECT_TRUE(map.MapIsIdentity());
  EXPECT_FALSE(volume->Relocation2Present());
  EXPECT_FALSE(volume->HasInterruptedImportRenumbering());
}

// A reset while the state is written leaves, for every value the objects
// hold, a state that names it: as the numbering they are headed for, or
// as one pass 0 maps to it.
TEST_F(RenumberingStateTest, AResetWhileTheStateIsWrittenLeavesEveryHeldValueNamed) {
  const Address written = world.region + 0x200000;
  const Address interim = world.region + 0x400000;
  struct Bases {
    Address volume1, volume2;
    uint32_t class1, class2;
  };
  struct Case {
    const char* name;
    // What the volume holds before the write, and what the proxies ask to have written.
    Bases stored, wanted;
    Address heldBase;  // the base the objects' references are relative to
    uint32_t heldClass;
  };
  const Address here = world.region;
  // In the first three cases the objects still hold the old numbering, which is the wanted base 2;
  // in the last they have all moved, so the old numbers can go.
  const Case cases[] = {
      {"before moving straight", {written, written, 300, 0}, {here, written, 700, 300}, written, 300},
      {"before moving to an interim range", {written, written, 300, 0}, {interim, written, 900, 300}, written, 300},
      {"on from the interim range", {interim, written, 900, 300}, {here, interim, 700, 900}, interim, 900},
      {"forgetting the old numbers", {here, written, 700, 300}, {here, here, 700, 0}, here, 700},
  };
  for (const Case& c : cases) {
    SweepPowerLosses(
        [&] {
          // Both pairs are stored afresh here because the write under test changes them.
          SetStoredVolumeBases(c.stored.volume1, c.stored.volume2);
          SetStoredClassBases(c.stored.class1, c.stored.class2);
          IntegrationRAMVolumeProxy* volume = Make();
          SetProxyVolumeBases(volume, c.wanted.volume1);
          // Base 2 is worked out by the relocation rather than set, so this confirms that the
          // proxy really asks for the state in the table.
          ASSERT_EQ(volume->VolumeBase2(), c.wanted.volume2) << c.name;
          ComponentBases& classes = Package()->Bases(ckClass);
          classes.base1 = c.wanted.class1;
          classes.base2 = c.wanted.class2;
        },
        [&] { WriteRenumberingState(head); },
        [&](uint64_t n, bool) {
          // Drops the proxies with the wanted bases, leaving only what reached the volume before
          // the loss.
          IntegrationRAMVolumeProxy* volume = Make();
          ASSERT_NE(volume, nullptr) << c.name << " " << n;
          // The package cluster's reference as the objects hold it.
          uint32_t held = package.Value() - (world.region.Value() - c.heldBase.Value());
          EXPECT_EQ(volume->EarlyMakeSlowUsableReference(EarlyGeneralReference(held)), package) << c.name << " " << n;
          const ComponentBases& classes = Package()->Bases(ckClass);
          // Base 1 must be wholly old or wholly new, never a mixture of the bytes of both.
          EXPECT_TRUE(classes.base1 == c.stored.class1 || classes.base1 == c.wanted.class1) << c.name << " " << n;
          ComponentRangeMap map(false);
          volume->AddInterruptedRenumberingToMap(map);
          // Held numbers must lead to whichever base 1 was found. In the first case, 300 to 302
          // map to themselves while base 1 is 300; once it is 700, base 2 must already be 300. A
          // base 1 of 700 with base 2 still 0 would leave 300 unmapped and fail here, so the order
          // in which the two words are written matters.
          for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(map.Map(dkClass, c.heldClass + i), classes.base1 + i) << c.name << " " << n;
        });
  }
}

}  // namespace
