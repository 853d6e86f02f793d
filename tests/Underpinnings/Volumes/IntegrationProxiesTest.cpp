#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "ObjectWorldFixture/VolumeHeaders.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"
#include "SystemImageFixture/SystemImageWriter.h"
#include "Underpinnings/MemoryManager/PageDirectoryEntry.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/ObjectFramework/ShadowTable.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/SystemPackageClusterFields.h"
#include "Underpinnings/Volumes/IntegrationRAMClusterProxy.h"
#include "Underpinnings/Volumes/IntegrationRAMVolumeProxy.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/Volumes/IntegrationROMClusterProxy.h"
#include "Underpinnings/Volumes/IntegrationROMVolumeProxy.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"
#include "Underpinnings/Volumes/VolumeROMLinkage.h"

namespace {

using Writer = SystemImageWriter;

// A ROM image as the linker lays it out: the System package (main-ROM
// counts 500 classes, 3000 operations, 40 class operations, 600
// intrinsics), a code package "Tools" with classes 498 to 500 and an
// operation range, and a plain package "Notes".
class IntegrationProxiesTest : public ::testing::Test {
 protected:
  IntegrationProxiesTest() {
    Board::AddressSpace::Clear(Board::kROMImage);
    system = writer.AddPackage("System");
    writer.AddClass(system, ClassNumber(1), ClassNumber(1), std::vector<uint8_t>(8));
    writer.SetMainROMCount(system, CodeComponentKind::kClass, 500);
    writer.SetMainROMCount(system, CodeComponentKind::kOperation, 3000);
    writer.SetMainROMCount(system, CodeComponentKind::kClassOperation, 40);
    writer.SetMainROMCount(system, CodeComponentKind::kIntrinsic, 600);
    tools = writer.AddPackage("Tools");
    for (uint32_t c = 498; c <= 500; ++c) writer.AddClass(tools, ClassNumber(c), ClassNumber(1), std::vector<uint8_t>(8));
    writer.SetComponentRange(tools, CodeComponentKind::kOperation, 2999, 2);
    notes = writer.AddPackage("Notes");
    writer.AddObject(notes, ClassNumber(1), std::vector<uint8_t>(8));
    writer.Write();
    std::fill(std::begin(nextAvailableComponentNumbers), std::end(nextAvailableComponentNumbers), 0);
    InitComponentNumbersWorldBases(500, 3000, 40, 600);
  }
  ~IntegrationProxiesTest() override {
    DestroyIntegrationProxies(head);
    Board::AddressSpace::Clear(Board::kROMImage);
  }

  Address ClusterBlock(Writer::PackageId package) const { return writer.BlockAddress(writer.Cluster(package)); }
  void SetLinkageMask(uint32_t mask) const {
    SimpleVolumeProxy header(writer.VolumeStart(), true);
    Board::Store32(header.GetAttribute(vaROMLinkage) + 4 * VolumeROMLinkage::optimizedDomesticComponentsWord, mask);
  }
  IntegrationROMVolumeProxy* MakeROMProxy() {
    rom = {.volumeBase = writer.VolumeStart(), .heap = world.heap};
    head = CreateIntegrationProxies(1, &rom);
    return static_cast<IntegrationROMVolumeProxy*>(head);
  }
  IntegrationClusterProxy* ProxyOf(IntegrationVolumeProxy* volume, Writer::PackageId package) const {
    for (uint32_t i = 0; i < volume->NClusterProxies(); ++i)
      if (volume->ClusterProxy(i)->SlowCluster() == ReferenceOfLocator(writer.LocatorAddress(writer.Cluster(package))))
        return volume->ClusterProxy(i);
    return nullptr;
  }

  ClusterWorld world{ClusterWorld::kLinkedClasses};
  Writer writer;
  Writer::PackageId system, tools, notes;
  IntegrationVolumeRecord rom;
  IntegrationVolumeProxy* head = nullptr;
};

TEST_F(IntegrationProxiesTest, AROMVolumeGetsAProxyForEachPackageCluster) {
  IntegrationROMVolumeProxy* proxy = MakeROMProxy();
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(proxy->Kind(), kROMVolumeProxy);
  EXPECT_EQ(proxy->NClusterProxies(), 3u);
  EXPECT_EQ(proxy->HeapLocatorsStart(), writer.HeapStart());
  EXPECT_EQ(proxy->NumLocatorPages(), writer.PageCount());
  EXPECT_EQ(proxy->StorageVolumeCluster(),
            ReferenceOfLocator(writer.LocatorAddress(writer.StorageVolumeCluster())));
  EXPECT_EQ(proxy->GetHighestFixedClass(), 500u);
  EXPECT_EQ(proxy->GetHighestFixedOperation(), 3000u);
  EXPECT_EQ(proxy->GetHighestFixedClassOperation(), 40u);
  EXPECT_EQ(proxy->GetHighestFixedIntrinsic(), 600u);
  EXPECT_TRUE(ProxyOf(proxy, system)->IsSystemClusterProxy());
  EXPECT_FALSE(ProxyOf(proxy, tools)->IsSystemClusterProxy());
  EXPECT_NE(dynamic_cast<IntegrationSystemPackageClusterProxy*>(ProxyOf(proxy, system)), nullptr);
  EXPECT_NE(dynamic_cast<IntegrationROMCodePackageClusterProxy*>(ProxyOf(proxy, tools)), nullptr);
  EXPECT_EQ(dynamic_cast<IntegrationROMCodePackageClusterProxy*>(ProxyOf(proxy, notes)), nullptr);
  // The Tools record as the cluster stores it; the plain package has none.
  const ComponentBases& classes = ProxyOf(proxy, tools)->Bases(ckClass);
  EXPECT_EQ(classes.count, 3u);
  EXPECT_EQ(classes.base1, 498u);
  EXPECT_EQ(ProxyOf(proxy, notes)->Bases(ckClass).count, 0u);
  EXPECT_EQ(proxy->LookupClusterProxy(ProxyOf(proxy, notes)->SlowCluster()), ProxyOf(proxy, notes));
}

TEST_F(IntegrationProxiesTest, StoredBasesAreNormalised) {
  struct Case {
    uint32_t count, base1, base2;
    uint32_t wantBase1, wantBase2;
  };
  const Case cases[] = {
      {3, 0, 700, 700, 0},     // the live numbering left in base 2
      {3, 700, 700, 700, 0},   // both the same
      {3, 700, 800, 700, 800},  // a renumbering under way
      {0, 700, 800, 0, 0},     // nothing defined
  };
  for (const Case& c : cases) {
    Address block = ClusterBlock(tools);
    Board::Store32(block + CodePackageClusterFields::CountOffset(CodeComponentKind::kIntrinsic), c.count);
    Board::Store32(block + CodePackageClusterFields::Base1Offset(CodeComponentKind::kIntrinsic), c.base1);
    Board::Store32(block + CodePackageClusterFields::Base2Offset(CodeComponentKind::kIntrinsic), c.base2);
    DestroyIntegrationProxies(head);
    IntegrationROMVolumeProxy* proxy = MakeROMProxy();
    const ComponentBases& bases = ProxyOf(proxy, tools)->Bases(ckIntrinsic);
    EXPECT_EQ(bases.base1, c.wantBase1) << c.base1 << "/" << c.base2;
    EXPECT_EQ(bases.base2, c.wantBase2) << c.base1 << "/" << c.base2;
    EXPECT_EQ(bases.newBase, 0u);
  }
}

TEST_F(IntegrationProxiesTest, ComponentsAboveTheFixedNumbersGetNewOnes) {
  SetLinkageMask(0);  // nothing optimised: classes get fresh numbers
  IntegrationROMVolumeProxy* proxy = MakeROMProxy();
  proxy->InitVolumeRoster();
  IntegrationClusterProxy* cluster = ProxyOf(proxy, tools);
  // Classes 498..500 lie within the fixed range and keep their numbers;
  // operations 2999..3000 likewise. One more class and the range moves.
  cluster->AssignDefinedSelectors();
  EXPECT_EQ(cluster->Bases(ckClass).newBase, 498u);
  EXPECT_EQ(cluster->Bases(ckOperation).newBase, 2999u);
  cluster->Bases(ckClass).count = 4;
  cluster->AssignDefinedSelectors();
  EXPECT_EQ(cluster->Bases(ckClass).newBase, 501u);
  // A plain package defines nothing to number.
  ProxyOf(proxy, notes)->AssignDefinedSelectors();
  EXPECT_EQ(ProxyOf(proxy, notes)->Bases(ckClass).newBase, 0u);
}

TEST_F(IntegrationProxiesTest, NewValuesComeFromEitherOldNumbering) {
  IntegrationROMVolumeProxy* proxy = MakeROMProxy();
  IntegrationClusterProxy* cluster = ProxyOf(proxy, tools);
  cluster->Bases(ckOperation) = {.count = 4, .base1 = 100, .base2 = 200, .newBase = 900};
  struct Case {
    DynamicInterchangeKind kind;
    uint32_t component, want;
  };
  const Case cases[] = {{dkOperation, 100, 900}, {dkOperation, 103, 903}, {dkOperation, 104, 0},
                        {dkOperation, 99, 0},    {dkOperation, 202, 902}, {dkOperation, 204, 0},
                        {dkIntrinsic, 100, 0},   {dkLocator, 100, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(cluster->NewValueForNonObjectComponent(c.kind, c.component), c.want) << int(c.kind) << " " << c.component;
}

TEST_F(IntegrationProxiesTest, Pass2MovesThroughInterimNumbersOnlyOnACollision) {
  IntegrationROMVolumeProxy* proxy = MakeROMProxy();
  IntegrationClusterProxy* cluster = ProxyOf(proxy, tools);
  for (uint32_t k = 0; k < nNonObjectComponentKinds; ++k) cluster->Bases(NonObjectComponentKind(k)) = {};
  cluster->Bases(ckClass) = {.count = 2, .base1 = 40, .base2 = 0, .newBase = 41};
  cluster->Bases(ckOperation) = {.count = 2, .base1 = 700, .base2 = 0, .newBase = 900};
  ComponentRangeSet oldSet, newSet, combined;
  oldSet.AddRange(dkClass, 40, 2);
  oldSet.AddRange(dkOperation, 700, 2);
  newSet.AddRange(dkClass, 41, 2);
  newSet.AddRange(dkOperation, 900, 2);
  combined.AddRange(dkClass, 1, 100);
  ComponentRangeMap interim(true);
  EXPECT_TRUE(cluster->SetUpComponentBasesForPass2(oldSet, newSet, interim, combined));
  // Classes 40, 41 → 41, 42 collide: an interim range above everything held.
  const ComponentBases& classes = cluster->Bases(ckClass);
  EXPECT_EQ(classes.base2, 40u);
  EXPECT_GE(classes.base1, 101u);
  EXPECT_EQ(interim.Map(dkClass, 41), classes.base1);
  // Operations move straight to their new numbers.
  EXPECT_EQ(cluster->Bases(ckOperation).base1, 900u);
  EXPECT_EQ(cluster->Bases(ckOperation).base2, 700u);
  EXPECT_TRUE(cluster->SetUpComponentBasesForPass3());
  EXPECT_EQ(classes.base1, 41u);
  EXPECT_FALSE(cluster->SetUpComponentBasesForPass3());
}

TEST_F(IntegrationProxiesTest, ROMReferencesAndPageIndexes) {
  EXPECT_EQ(IntegrationROMVolumeProxy::ROMReferenceFromPageIndex(3), 0x80000301u);
  EXPECT_EQ(IntegrationROMVolumeProxy::PageIndexFromROMReference(0x80000301u), 3);
  EXPECT_EQ(IntegrationROMVolumeProxy::PageIndexFromROMReference(0), -1);
  EXPECT_EQ(IntegrationROMVolumeProxy::ROMReferenceFromPageIndex(-1), 0u);
  IntegrationROMVolumeProxy* proxy = MakeROMProxy();
  // Locator 70 of the image: ROM form (8 × 70) | 0x80000001.
  RAMReference usable = proxy->EarlyMakeSlowUsableReference(EarlyGeneralReference(Writer::LocalReference(70)));
  EXPECT_EQ(usable, ReferenceOfLocator(writer.HeapStart() + 8 * 70));
  EarlyGeneralReference d1, d2;
  proxy->EarlyMakeDomesticReference(usable, d1, d2);
  EXPECT_EQ(d1.Value(), Writer::LocalReference(70));
  EXPECT_EQ(d2.Value(), usable.Value());
  EXPECT_EQ(proxy->PageIndexFromUsableReference(usable), 2);
  // Values that are not ROM forms pass unchanged.
  EXPECT_EQ(proxy->EarlyMakeSlowUsableReference(EarlyGeneralReference(0x1004)).Value(), 0x1004u);
}

// Rewrites the Tools cluster's page chain: first page and next links.
void ChainPages(const Writer& writer, Address clusterBlock, const std::vector<int32_t>& pages) {
  Board::Store32(clusterBlock + BlockClusterFields::firstPageIndexOffset, uint32_t(pages.front()));
  Address directory = writer.BlockAddress(writer.PageDirectory());
  for (size_t i = 0; i < pages.size(); ++i) {
    PageDirectoryEntry entry(directory + PageDirectoryEntry::size * uint32_t(pages[i]));
    entry.SetNextClusterPageIndex(i + 1 < pages.size() ? pages[i + 1] : -1);
  }
}

TEST_F(IntegrationProxiesTest, AClustersPageChainGivesOneRangePerRunOfPages) {
  // Enough pages: a package of 300 objects.
  IntegrationROMVolumeProxy* proxy = nullptr;
  {
    Board::AddressSpace::Clear(Board::kROMImage);
    writer = Writer();
    tools = writer.AddPackage("Tools");
    for (int i = 0; i < 320; ++i) writer.AddObject(tools, ClassNumber(1), std::vector<uint8_t>(8));
    writer.Write();
    proxy = MakeROMProxy();
  }
  ASSERT_NE(proxy, nullptr);
  ASSERT_GE(proxy->NumLocatorPages(), 10u);
  ChainPages(writer, ClusterBlock(tools), {4, 5, 6, 9});
  std::vector<std::pair<uint32_t, uint32_t>> ranges;
  auto record = [](RAMReference first, uint32_t count, void* p) {
    static_cast<std::vector<std::pair<uint32_t, uint32_t>>*>(p)->push_back({first.Value(), count});
    return true;
  };
  RAMReference cluster = ReferenceOfLocator(writer.LocatorAddress(writer.Cluster(tools)));
  EXPECT_TRUE(proxy->EarlyEachClusterLocatorRange(cluster, record, &ranges));
  std::vector<std::pair<uint32_t, uint32_t>> want = {
      {ReferenceOfLocator(writer.HeapStart() + 256 * 4).Value(), 96},
      {ReferenceOfLocator(writer.HeapStart() + 256 * 9).Value(), 32}};
  EXPECT_EQ(ranges, want);
  EXPECT_TRUE(proxy->InitOK());

  // A damaged chain that loops ends the walk and the volume's part in it.
  ChainPages(writer, ClusterBlock(tools), {4, 6});
  PageDirectoryEntry(writer.BlockAddress(writer.PageDirectory()) + PageDirectoryEntry::size * 6)
      .SetNextClusterPageIndex(4);
  ranges.clear();
  EXPECT_FALSE(proxy->EarlyEachClusterLocatorRange(cluster, record, &ranges));
  EXPECT_FALSE(proxy->InitOK());
}

TEST_F(IntegrationProxiesTest, RecordsOfRAMAnUnknownKindAndROMGiveTwoProxies) {
  InitRAMVolumeHeader(world.region, ClusterWorld::kRecordsSize + 0x80000, world.heap, world.volume);
  Address odd = world.region + 0x1000;
  WriteTestVolumeHeader(odd, {TestHeapInfo(24, {0, 5, odd.Value(), odd.Value(), odd.Value(), odd.Value(), 0x1000, 256})});
  IntegrationVolumeRecord records[3] = {{.volumeBase = world.region, .heap = world.heap},
                                        {.volumeBase = odd, .heap = world.heap},
                                        {.volumeBase = writer.VolumeStart(), .heap = world.heap}};
  records[0].volumeRoster = Address(0x1234);
  head = CreateIntegrationProxies(3, records);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->Kind(), kRAMVolumeProxy);
  ASSERT_NE(head->Next(), nullptr);
  EXPECT_EQ(head->Next()->Kind(), kROMVolumeProxy);
  EXPECT_EQ(head->Next()->Next(), nullptr);
  EXPECT_EQ(records[0].volumeOK, 1);
  EXPECT_EQ(records[1].volumeOK, 0);
  EXPECT_EQ(records[2].volumeOK, 1);
  EXPECT_TRUE(records[0].volumeRoster.IsNil());
  EXPECT_EQ(FindMainROMIntegrationVolumeProxy(head), head->Next());
  // The RAM volume's storage volume cluster takes no part as a cluster.
  EXPECT_EQ(head->NClusterProxies(), 0u);
  EXPECT_EQ(head->StorageVolumeCluster(), world.volume);
  // A record already refused gets no proxy.
  IntegrationVolumeRecord refused{.volumeBase = world.region, .heap = world.heap, .volumeOK = 0};
  EXPECT_EQ(CreateIntegrationVolumeProxy(&refused), nullptr);
}

TEST_F(IntegrationProxiesTest, ALookupOfAClusterWithoutProxyScansOnce) {
  IntegrationROMVolumeProxy* proxy = MakeROMProxy();
  RAMReference storage = proxy->StorageVolumeCluster();
  EXPECT_EQ(proxy->LookupClusterProxy(storage), nullptr);
  EXPECT_EQ(proxy->LookupClusterProxy(storage), nullptr);
  EXPECT_EQ(proxy->ClusterProxyScans(), 1u);
  EXPECT_EQ(proxy->LookupClusterProxy(nilObject), nullptr);
}

TEST_F(IntegrationProxiesTest, WriteVolumeBasesFillsTheHeaderWords) {
  InitRAMVolumeHeader(world.region, ClusterWorld::kRecordsSize + 0x80000, world.heap, world.volume);
  IntegrationVolumeRecord record{.volumeBase = world.region, .heap = world.heap};
  head = CreateIntegrationProxies(1, &record);
  ASSERT_NE(head, nullptr);
  auto* ram = static_cast<IntegrationRAMVolumeProxy*>(head);
  Address heapInfo = ram->GetAttribute(vaHeapInfo);
  Board::Store32(heapInfo + 4 * VolumeHeapInfo::referenceBase1Word, 0);
  Board::Store32(heapInfo + 4 * VolumeHeapInfo::referenceBase2Word, 0);
  ram->WriteVolumeBases();
  EXPECT_EQ(Board::Load32(heapInfo + 4 * VolumeHeapInfo::referenceBase1Word), ram->VolumeBase1().Value());
  EXPECT_EQ(Board::Load32(heapInfo + 4 * VolumeHeapInfo::referenceBase2Word), ram->VolumeBase2().Value());
  EXPECT_EQ(ram->VolumeBase1(), world.region);
}

}  // namespace

namespace {

TEST_F(IntegrationProxiesTest, ARAMVolumeTakesFreshNumbersFromTheWorld) {
  InitRAMVolumeHeader(world.region, ClusterWorld::kRecordsSize + 0x80000, world.heap, world.volume);
  IntegrationVolumeRecord record{.volumeBase = world.region, .heap = world.heap, .volumeRoster = kNilAddress};
  head = CreateIntegrationProxies(1, &record);
  ASSERT_NE(head, nullptr);
  ComponentBases first{.count = 3, .base1 = 700, .base2 = 0, .newBase = 0};
  ComponentBases second{.count = 2, .base1 = 700, .base2 = 0, .newBase = 0};
  head->AllocateDomesticComponentNumbers(ckClass, first);
  head->AllocateDomesticComponentNumbers(ckClass, second);
  EXPECT_EQ(first.newBase, 501u);
  EXPECT_EQ(second.newBase, 504u);
  EXPECT_EQ(first.base1, 700u);
}

}  // namespace

namespace {

// The storage volume cluster, a kept and an unkept package cluster and a
// kept object cluster: only the kept package takes part as a cluster. A
// kept system package cluster gives the main ROM's counts.
TEST_F(IntegrationProxiesTest, ARAMVolumeGetsProxiesOnlyForItsKeptPackageClusters) {
  auto raw = [&](ClassNumber c, uint32_t size, bool keep) {
    RAMReference cluster = world.heap.NewRawCluster(c, size);
    if (keep) BlockClusterFields(cluster).SetFlags(BlockClusterFields::kKeep);
    return cluster;
  };
  RAMReference kept = raw(kPackageClusterClass, PackageClusterFields::size, true);
  raw(kPackageClusterClass, PackageClusterFields::size, false);
  raw(kObjectClusterClass, PersistentClusterFields::size, true);
  BlockClusterFields(world.volume).SetFlags(BlockClusterFields::kKeep);
  InitRAMVolumeHeader(world.region, ClusterWorld::kRecordsSize + 0x80000, world.heap, world.volume);
  IntegrationVolumeRecord record{.volumeBase = world.region, .heap = world.heap, .volumeRoster = kNilAddress};
  head = CreateIntegrationProxies(1, &record);
  ASSERT_NE(head, nullptr);
  ASSERT_EQ(head->NClusterProxies(), 1u);
  EXPECT_EQ(head->ClusterProxy(0)->SlowCluster(), kept);
  EXPECT_EQ(head->ClusterProxy(0)->FastCluster(), kept);
  EXPECT_EQ(head->GetHighestFixedClass(), 0u);
  DestroyIntegrationProxies(head);

  RAMReference system = raw(kSystemPackageClusterClass, SystemPackageClusterFields::size, true);
  const uint32_t counts[] = {11, 22, 33, 44};
  for (uint32_t k = 0; k < 4; ++k)
    WriteWordField(system, SystemPackageClusterFields::MainROMCountOffset(CodeComponentKind(k)), counts[k]);
  head = CreateIntegrationProxies(1, &record);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->NClusterProxies(), 2u);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(head->HighestFixedComponent(NonObjectComponentKind(k)), counts[k]);
  EXPECT_TRUE(head->ClusterProxy(1)->IsSystemClusterProxy());
}

}  // namespace

namespace {

class IntegrationRAMVolumeProxyTest : public IntegrationProxiesTest {
 protected:
  IntegrationRAMVolumeProxyTest() {
    InitRAMVolumeHeader(world.region, ClusterWorld::kRecordsSize + 0x80000, world.heap, world.volume);
    ram = {.volumeBase = world.region, .heap = world.heap, .volumeRoster = kNilAddress};
    objects = world.NewCluster();
  }
  IntegrationVolumeProxy* MakeRAMProxy() {
    DestroyIntegrationProxies(head);
    head = CreateIntegrationProxies(1, &ram);
    return head;
  }
  RAMReference NewObject() { return world.AddObject(objects, 8, ClassNumber(1)); }
  // A locator's early-deleted form, the way a power loss can leave it.
  static void EarlyDelete(RAMReference reference) { Locator::Of(reference).MakeEarlyDeleted(); }
  // A shadow table laid out as a persistent cluster keeps one: the next
  // free entry (one more than the pairs in use), the capacity, then the
  // (new, old) pairs, the free ones past the used holding what a cleared
  // entry may still hold.
  using Pairs = std::vector<std::pair<RAMReference, RAMReference>>;
  RAMReference ShadowTable(const Pairs& used, const Pairs& free = {}) {
    const uint32_t capacity = uint32_t(used.size() + free.size());
    RAMReference table =
        world.AddObject(objects, ShadowTableFields::size + ShadowTableEntry::size * capacity, ClassNumber(1));
    WriteWordField(table, ShadowTableFields::firstFreeEntryOffset, uint32_t(used.size()) + 1);
    WriteWordField(table, ShadowTableFields::numEntriesOffset, capacity);
    uint32_t at = ShadowTableFields::size;
    for (const Pairs* pairs : {&used, &free})
      for (const auto& [newer, older] : *pairs) {
        WriteWordField(table, at + ShadowTableEntry::newGenerationOffset, newer.Value());
        WriteWordField(table, at + ShadowTableEntry::oldGenerationOffset, older.Value());
        at += ShadowTableEntry::size;
      }
    return table;
  }

  IntegrationVolumeRecord ram;
  RAMReference objects;
};

TEST_F(IntegrationRAMVolumeProxyTest, SecondaryInitReadsTheImportTableAndClassSummaryList) {
  RAMReference imports = NewObject();
  RAMReference summary = NewObject();
  WriteWordField(world.volume, StorageVolumeClusterFields::volumeImportTableOffset, imports.Value());
  WriteWordField(world.volume, StorageVolumeClusterFields::abbreviatedClassHashTableOffset, summary.Value());
  ASSERT_NE(MakeRAMProxy(), nullptr);
  EXPECT_EQ(head->StorageVolumeCluster(), world.volume);
  EXPECT_TRUE(head->VolumeImportTable().IsNil());
  head->SecondaryInit();
  EXPECT_EQ(head->VolumeImportTable(), imports);
  EXPECT_EQ(head->ClassSummaryList(), summary);
  // Without them, both are nil.
  WriteWordField(world.volume, StorageVolumeClusterFields::volumeImportTableOffset, 0);
  WriteWordField(world.volume, StorageVolumeClusterFields::abbreviatedClassHashTableOffset, 0);
  ASSERT_NE(MakeRAMProxy(), nullptr);
  head->SecondaryInit();
  EXPECT_TRUE(head->VolumeImportTable().IsNil());
  EXPECT_TRUE(head->ClassSummaryList().IsNil());
}

// An early-deleted table stands for its old generation: the committed
// table is searched first, then the pristine one; none found gives nil.
TEST_F(IntegrationRAMVolumeProxyTest, AnEarlyDeletedReferenceResolvesThroughTheShadowTables) {
  // The storage volume cluster's own places of the two tables.
  constexpr uint32_t kCommitted = PersistentClusterFields::committedTableOffset;
  constexpr uint32_t kPristine = kCommitted + 4;
  RAMReference imports = NewObject(), oldImports = NewObject();
  RAMReference summary = NewObject(), oldSummary = NewObject();
  RAMReference other = NewObject();
  RAMReference lost = NewObject();
  RAMReference committed = ShadowTable({{other, NewObject()}, {imports, oldImports}}, {{lost, NewObject()}});
  RAMReference pristine = ShadowTable({{imports, NewObject()}, {summary, oldSummary}});
  WriteWordField(world.volume, kCommitted, committed.Value());
  WriteWordField(world.volume, kPristine, pristine.Value());
  WriteWordField(world.volume, StorageVolumeClusterFields::volumeImportTableOffset, imports.Value());
  WriteWordField(world.volume, StorageVolumeClusterFields::abbreviatedClassHashTableOffset, summary.Value());
  EarlyDelete(imports);
  EarlyDelete(summary);
  ASSERT_NE(MakeRAMProxy(), nullptr);
  head->SecondaryInit();
  EXPECT_EQ(head->VolumeImportTable(), oldImports);
  EXPECT_EQ(head->ClassSummaryList(), oldSummary);
  // A live reference is its own answer; an early-deleted one in no used
  // entry (here only in a free one past them) is nil.
  EXPECT_EQ(head->ResolveIfEarlyDeleted(other, world.volume), other);
  EarlyDelete(lost);
  EXPECT_TRUE(head->ResolveIfEarlyDeleted(lost, world.volume).IsNil());
  // Without the tables nothing resolves.
  WriteWordField(world.volume, kCommitted, 0);
  WriteWordField(world.volume, kPristine, 0);
  EXPECT_TRUE(head->ResolveIfEarlyDeleted(imports, world.volume).IsNil());
}

// A RAM code package writes each kind's normalised bases back to itself.
TEST_F(IntegrationRAMVolumeProxyTest, ACodePackageWritesItsBasesBack) {
  RAMReference package = world.heap.NewRawCluster(kCodePackageClusterClass, CodePackageClusterFields::size);
  ASSERT_FALSE(package.IsNil());
  BlockClusterFields(package).SetFlags(BlockClusterFields::kKeep);
  struct Stored {
    uint32_t count, base1, base2, wantBase1, wantBase2;
  };
  const Stored stored[nNonObjectComponentKinds] = {
      {3, 0, 700, 700, 0}, {2, 900, 900, 900, 0}, {4, 50, 60, 50, 60}, {1, 0, 0, 0, 0}};
  for (uint32_t k = 0; k < nNonObjectComponentKinds; ++k) {
    CodeComponentKind kind = CodeComponentKind(k);
    WriteWordField(package, CodePackageClusterFields::CountOffset(kind), stored[k].count);
    WriteWordField(package, CodePackageClusterFields::Base1Offset(kind), stored[k].base1);
    WriteWordField(package, CodePackageClusterFields::Base2Offset(kind), stored[k].base2);
  }
  ASSERT_NE(MakeRAMProxy(), nullptr);
  ASSERT_EQ(head->NClusterProxies(), 1u);
  auto* proxy = dynamic_cast<IntegrationRAMCodePackageClusterProxy*>(head->ClusterProxy(0));
  ASSERT_NE(proxy, nullptr);
  proxy->WriteComponentBases();
  for (uint32_t k = 0; k < nNonObjectComponentKinds; ++k) {
    CodeComponentKind kind = CodeComponentKind(k);
    EXPECT_EQ(ReadWordField(package, CodePackageClusterFields::CountOffset(kind)), stored[k].count) << k;
    EXPECT_EQ(ReadWordField(package, CodePackageClusterFields::Base1Offset(kind)), stored[k].wantBase1) << k;
    EXPECT_EQ(ReadWordField(package, CodePackageClusterFields::Base2Offset(kind)), stored[k].wantBase2) << k;
  }
  // Forgetting base 2 and writing again clears the renumbering.
  proxy->ForgetComponentBase2();
  proxy->WriteComponentBases();
  EXPECT_EQ(ReadWordField(package, CodePackageClusterFields::Base2Offset(CodeComponentKind::kClassOperation)), 0u);
  EXPECT_EQ(ReadWordField(package, CodePackageClusterFields::Base1Offset(CodeComponentKind::kClassOperation)), 50u);
}

}  // namespace
