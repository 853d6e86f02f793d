#include "Underpinnings/Volumes/VolumeIntegration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "ObjectWorldFixture/VolumeHeaders.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"
#include "SystemImageFixture/SystemImageWriter.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Kernel/ObjectListBlocks.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/MemoryManager/PageDirectoryEntry.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/SystemPackageClusterFields.h"
#include "Underpinnings/Volumes/IntegrationROMClusterProxy.h"
#include "Underpinnings/Volumes/IntegrationROMVolumeProxy.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"
#include "Underpinnings/Volumes/VolumeROMLinkage.h"

namespace {

using Writer = SystemImageWriter;

// The cluster world's heap as a RAM volume and a ROM image with the
// active System package (main-ROM counts 500, 3000, 40, 600) and a code
// package "Tools" with classes 498 to 500. With `longTools`, Tools also
// holds 70 objects and an indexical naming class 498: 75 locators on
// three pages, the last 21 of them gaps.
class VolumeIntegrationTest : public ::testing::Test {
 protected:
  // The exception class has to exist before the two objects made of it. They are separate objects
  // because the walks tell a volume conflict from an ordinary failure by which object was raised;
  // the global iVolumeConflict is pointed at the second.
  explicit VolumeIntegrationTest(bool longTools = false) {
    world.classes.DefineClass(ClassNumber(600), {.precedence = {1}});
    failure = world.classes.World().NewObject(ClassNumber(600), 8);
    iVolumeConflict = world.classes.World().NewObject(ClassNumber(600), 8);
    // Cleared here and again in the destructor, so that an image written by one test is not found
    // by the next.
    Board::AddressSpace::Clear(Board::kROMImage);
    system = writer.AddPackage("System");
    writer.AddClass(system, ClassNumber(1), ClassNumber(1), std::vector<uint8_t>(8));
    const uint32_t counts[] = {500, 3000, 40, 600};
    // These counts set the expected numbers further down: with 500 fixed classes the next free
    // class number is 501, with 3000 operations the next is 3001.
    for (uint32_t k = 0; k < 4; ++k) writer.SetMainROMCount(system, CodeComponentKind(k), counts[k]);
    tools = writer.AddPackage("Tools");
    // The three class numbers lie within the 500 that the main ROM fixes, so Tools does not push
    // the class counter past 501.
    for (uint32_t c = 498; c <= 500; ++c) {
      Writer::ItemId item = writer.AddClass(tools, ClassNumber(c), ClassNumber(1), std::vector<uint8_t>(8));
      if (c == 498) firstToolsClass = item;
    }
    // The 75 locators are the cluster itself, 3 classes, 70 objects and the indexical. A page
    // holds 32, so the run needs three pages, 96 locators, and 96 - 75 = 21 are left as gaps.
    if (longTools) {
      for (int i = 0; i < 70; ++i) writer.AddObject(tools, ClassNumber(1), std::vector<uint8_t>(8));
      indexical = writer.AddIndexical(tools, "first", firstToolsClass);
    }
    // Everything the image holds is added above this call; the second record below then takes the
    // start of the finished volume.
    writer.Write();
    InitRAMVolumeHeader(world.region, ClusterWorld::kRecordsSize + 0x80000, world.heap, world.volume);
    // Record order decides the proxy order the tests rely on: record 0 becomes head, the RAM
    // volume, and record 1 becomes head->Next(), the ROM. Both name the same heap, where the
    // shadows are created.
    records[0] = {.volumeBase = world.region, .heap = world.heap};
    records[1] = {.volumeBase = writer.VolumeStart(), .heap = world.heap};
    // These global counters outlive a test. Left over from an earlier one, they would spoil the
    // checks for 501 and 3001.
    std::fill(std::begin(nextAvailableComponentNumbers), std::end(nextAvailableComponentNumbers), 0);
  }
  // Runs before the members are destroyed, so the heap in `world` still exists while proxies and
  // rosters go. In a test that never called Make, head is still null here.
  ~VolumeIntegrationTest() override {
    DestroyIntegrationProxies(head);
    DeleteAllVolumeRosters();
    Board::AddressSpace::Clear(Board::kROMImage);
  }
  // Keeps the chain in head, which is what the destructor destroys. Call it once per test: a
  // second call would overwrite head and the first chain would no longer be reachable.
  IntegrationVolumeProxy* Make() {
    head = CreateIntegrationProxies(2, records);
    return head;
  }
  // Address of a package's cluster block inside the ROM image. Tests add field offsets to it to
  // read or patch what the integration will see.
  Address ClusterBlock(Writer::PackageId package) const { return writer.BlockAddress(writer.Cluster(package)); }

  // Declared first, so it is built before the writer and the records and destroyed after them.
  ClusterWorld world{ClusterWorld::kLinkedClasses};
  RAMReference failure;
  Writer writer;
  Writer::PackageId system, tools;
  // The class is set in both forms of the fixture, the indexical only with `longTools`; test the
  // optional before using it in a test on the short form.
  std::optional<Writer::ItemId> firstToolsClass, indexical;
  IntegrationVolumeRecord records[2];
  IntegrationVolumeProxy* head = nullptr;
};

struct Visits {
  // Volumes in the order visited, including the one that fails. With `failing` left null no visit
  // raises, since the walks pass real proxies.
  std::vector<IntegrationVolumeProxy*> volumes = {};
  IntegrationVolumeProxy* failing = nullptr;
  RAMReference raise;
};

// Walk callback: `p` must point to a Visits. The volume is noted before the failure is raised, so
// a test can see that the walk reached it. The answer 0 lets the walk go on.
uint32_t Visit(IntegrationVolumeProxy* volume, void* p) {
  Visits& visits = *static_cast<Visits*>(p);
  visits.volumes.push_back(volume);
  if (volume == visits.failing) Fail(visits.raise);
  return 0;
}

TEST_F(VolumeIntegrationTest, AProtectedWalkDropsOnlyAVolumeThatFailed) {
  ASSERT_NE(Make(), nullptr);
  IntegrationVolumeProxy* rom = head->Next();
  ASSERT_NE(rom, nullptr);
  Visits visits{.failing = head, .raise = failure};
  // The RAM volume raises, the protected walk catches it, marks that proxy as not OK and still
  // goes on to the ROM. The result stays 0 because a caught failure is not a stop answer.
  EXPECT_EQ(EachVolumeProxy(head, Visit, &visits, true), 0u);
  EXPECT_EQ(visits.volumes, (std::vector<IntegrationVolumeProxy*>{head, rom}));
  EXPECT_FALSE(head->InitOK());
  EXPECT_TRUE(rom->InitOK());
  // The dropped volume is left out from then on.
  visits = {};
  // `visits` was reset, so nothing would raise this time: head is missing from the list purely
  // because its InitOK is now false.
  EachVolumeProxy(head, Visit, &visits, true);
  EXPECT_EQ(visits.volumes, (std::vector<IntegrationVolumeProxy*>{rom}));
}

TEST_F(VolumeIntegrationTest, AVolumeConflictEndsTheProtectedWalk) {
  ASSERT_NE(Make(), nullptr);
  Visits visits{.failing = head, .raise = iVolumeConflict};
  // A conflict is the one failure tried here that protection does not absorb. The list holds a
  // single volume afterwards, so the ROM was not reached.
  RAMReference caught = Try([&] { EachVolumeProxy(head, Visit, &visits, true); });
  EXPECT_EQ(caught, iVolumeConflict);
  EXPECT_EQ(visits.volumes.size(), 1u);
  // Unprotected, any failure passes through.
  visits = {.failing = head->Next(), .raise = failure};
  EXPECT_EQ(Try([&] { EachVolumeProxy(head, Visit, &visits, false); }), failure);
  // Without protection the failure also leaves no mark: the ROM proxy that raised it is still OK
  // and would be visited again.
  EXPECT_TRUE(head->Next()->InitOK());
}

TEST_F(VolumeIntegrationTest, RAMAndROMWalksAndTheStopAnswer) {
  ASSERT_NE(Make(), nullptr);
  Visits visits;
  EachRAMVolumeProxy(head, Visit, &visits, false);
  EXPECT_EQ(visits.volumes, (std::vector<IntegrationVolumeProxy*>{head}));
  visits = {};
  EachROMVolumeProxy(head, Visit, &visits, false);
  EXPECT_EQ(visits.volumes, (std::vector<IntegrationVolumeProxy*>{head->Next()}));
  // A non-zero answer from the callback comes back as the result of the walk itself.
  EXPECT_EQ(EachVolumeProxy(head, [](IntegrationVolumeProxy*, void*) -> uint32_t { return 7; }, nullptr, false), 7u);
}

TEST_F(VolumeIntegrationTest, ThePersistentClusterIsTheActiveSystemPackage) {
  ASSERT_NE(Make(), nullptr);
  // No shadow exists yet at this point, so the persistent cluster is the one in ROM, named through
  // its ROM locator. Once shadows are made, the same search gives the System shadow instead.
  RAMReference systemCluster = ReferenceOfLocator(writer.LocatorAddress(writer.Cluster(system)));
  EXPECT_EQ(FindPersistentCluster(head), systemCluster);
  // An activation never committed does not count. A ROM cluster is read
  // only: its bit stays in the image (a shadow cluster's is cleared).
  Address flags = ClusterBlock(system) + PackageClusterFields::flagsOffset;
  // Stores the whole flags byte, so the kActive bit the writer set is gone and the uncommitted bit
  // stands alone.
  Board::Store8(flags, PackageClusterFields::kActiveUncommitted);
  EXPECT_TRUE(FindPersistentCluster(head).IsNil());
  EXPECT_EQ(Board::Load8(flags), PackageClusterFields::kActiveUncommitted);
}

TEST_F(VolumeIntegrationTest, AssigningComponentsStartsAboveTheMainROMsFixedNumbers) {
  ASSERT_NE(Make(), nullptr);
  auto* rom = static_cast<IntegrationROMVolumeProxy*>(head->Next());
  // The writer's linkage mask is 0x1e: every kind stored as run-time numbers.
  EXPECT_EQ(rom->NClusterProxies(), 2u);
  AssignDefinedComponentsAndCreateShadowClusters(head);
  // 500 + 1 and 3000 + 1: numbering of new components starts just past the fixed ones.
  EXPECT_EQ(nextAvailableComponentNumbers[ckClass], 501u);
  EXPECT_EQ(nextAvailableComponentNumbers[ckOperation], 3001u);
  // 0x1e has bits 1 to 4 set. Kinds covered by the mask keep their stored numbers, which is why
  // the roster below needs no domestic ID ranges and each newBase equals base 1.
  EXPECT_EQ(rom->OptimizedDomesticComponents(), 0x1eu);
  ROMVolumeRoster roster(records[1].volumeRoster);
  ASSERT_FALSE(roster.IsNil());
  // The ROM roster is also published through a global, and the RAM volume's through its heap;
  // record and second holder must name the same roster.
  EXPECT_EQ(mainROMVolumeRoster, roster.GetAddress());
  for (NonObjectComponentKind k : {ckOperation, ckClassOperation, ckIntrinsic}) EXPECT_EQ(roster.NDomesticIDs(k), 0u);
  EXPECT_FALSE(records[0].volumeRoster.IsNil());
  EXPECT_EQ(world.heap.VolumeRoster(), records[0].volumeRoster);
  for (uint32_t i = 0; i < rom->NClusterProxies(); ++i) {
    const ComponentBases& classes = rom->ClusterProxy(i)->Bases(ckClass);
    EXPECT_EQ(classes.newBase, classes.base1) << i;
  }
  // Optimised: AllocateDomesticComponentNumbers keeps base 1 whatever the range.
  ComponentBases high{.count = 10, .base1 = 600, .base2 = 0, .newBase = 0};
  // 600 is well above the class counter at 501, yet it is kept and not replaced by the next free
  // number.
  rom->AllocateDomesticComponentNumbers(ckClass, high);
  EXPECT_EQ(high.newBase, 600u);
}

TEST_F(VolumeIntegrationTest, WithoutOptimisationDomesticIDsGetBasesOfTheirOwn) {
  // A bare header proxy is enough to find the linkage block in the image. The offsets are word
  // indices, hence the factor 4. Both words are patched before Make so that the proxies and the
  // roster work from the new values.
  SimpleVolumeProxy header(writer.VolumeStart(), true);
  Address linkage = header.GetAttribute(vaROMLinkage);
  Board::Store32(linkage + 4 * VolumeROMLinkage::optimizedDomesticComponentsWord, 0);
  Board::Store32(linkage + 4 * VolumeROMLinkage::nDomesticOperationIDsWord, 5);
  ASSERT_NE(Make(), nullptr);
  auto* rom = static_cast<IntegrationROMVolumeProxy*>(head->Next());
  // Sets the world's bases directly, since this test does not run the full assignment that would
  // otherwise do it.
  InitComponentNumbersWorldBases(500, 3000, 40, 600);
  rom->InitVolumeRoster();
  ROMVolumeRoster roster(records[1].volumeRoster);
  EXPECT_EQ(roster.NDomesticIDs(ckOperation), 5u);
  // The five operation IDs get a range of their own that begins right after the 3000 fixed
  // operations.
  EXPECT_EQ(roster.DomesticIDBase(ckOperation).Value(), 3001u);
  // An operation ID (top two bits set, index 2) becomes base + 2, in both.
  ComponentBases ops{.count = 2, .base1 = 0xC0000002u, .base2 = 0, .newBase = 0};
  // Dropping the top two bits of 0xC0000002 leaves index 2, and 3001 + 2 = 3003. Base 1 is
  // rewritten as well, so the ID form does not survive in the range.
  rom->AllocateDomesticComponentNumbers(ckOperation, ops);
  EXPECT_EQ(ops.newBase, 3003u);
  EXPECT_EQ(ops.base1, 3003u);
  ComponentBases classes{.count = 3, .base1 = 0xFFFFFFF0u, .base2 = 0, .newBase = 0};
  rom->AllocateDomesticComponentNumbers(ckClass, classes);
  // The class range takes the next free class number, 500 + 1, whatever its stored base 1 was.
  EXPECT_EQ(classes.newBase, 501u);
}

TEST_F(VolumeIntegrationTest, EachVolumeCommonWalksHeadersWithoutProxies) {
  // The extra headers are placed inside the world's RAM region, clear of the real header at its
  // start.
  Address odd = world.region + 0x1000;
  WriteTestVolumeHeader(odd, {TestHeapInfo(7, {0, 5, 0, 0, 0, 0, 0})});
  Address bare = world.region + 0x2000;
  WriteTestVolumeHeader(bare, {TestVersion(372, 372)});
  // `odd` sits between the two good volumes to show that it is skipped and the walk continues;
  // `bare` comes last, so ending the walk there costs no good volume.
  IntegrationVolumeRecord all[4] = {records[0], {.volumeBase = odd, .heap = RAMHeap(), .volumeRoster = kNilAddress}, records[1], {.volumeBase = bare, .heap = RAMHeap(), .volumeRoster = kNilAddress}};
  auto collect = [](SimpleVolumeProxy& header, void* p) {
    static_cast<std::vector<Address>*>(p)->push_back(header.VolumeImage());
    return true;
  };
  std::vector<Address> seen;
  // The walk ends at `bare` and still answers true: running out of usable records is not a
  // failure. With the last argument true, the ROM volume is left out as well.
  EXPECT_TRUE(EachVolumeCommon(4, all, collect, &seen, false));
  EXPECT_EQ(seen, (std::vector<Address>{world.region, writer.VolumeStart()}));
  seen.clear();
  EXPECT_TRUE(EachVolumeCommon(4, all, collect, &seen, true));
  EXPECT_EQ(seen, (std::vector<Address>{world.region}));
  // A record without heap information ends the walk.
  IntegrationVolumeRecord first[2] = {{.volumeBase = bare, .heap = RAMHeap(), .volumeRoster = kNilAddress}, records[0]};
  seen.clear();
  EXPECT_TRUE(EachVolumeCommon(2, first, collect, &seen, false));
  // The good RAM record stands second and is not reached, so the position of a record without heap
  // information matters.
  EXPECT_TRUE(seen.empty());
  // False comes back when the callback itself answers false.
  EXPECT_FALSE(EachVolumeCommon(2, records, [](SimpleVolumeProxy&, void*) { return false; }, nullptr, false));
}

}  // namespace

namespace {

TEST_F(VolumeIntegrationTest, PackageRunsGetRAMPagesOwnedByTheirShadowClusters) {
  // A copy of the whole image, compared byte for byte at the end: integration may write to RAM,
  // but the ROM volume must stay as it was.
  std::vector<uint8_t> romBefore(writer.VolumeSize());
  Board::ReadBytes(writer.VolumeStart(), romBefore.data(), writer.VolumeSize());
  ASSERT_NE(Make(), nullptr);
  auto* rom = static_cast<IntegrationROMVolumeProxy*>(head->Next());
  AssignDefinedComponentsAndCreateShadowClusters(head);
  ASSERT_TRUE(rom->InitOK());

  // Cluster proxies follow the order in which the packages were added: 0 is System, 1 is Tools.
  // Other tests use the same indices.
  auto* systemProxy = static_cast<IntegrationROMClusterProxy*>(rom->ClusterProxy(0));
  auto* toolsProxy = static_cast<IntegrationROMClusterProxy*>(rom->ClusterProxy(1));
  RAMReference systemShadow = systemProxy->ShadowCluster();
  RAMReference toolsShadow = toolsProxy->ShadowCluster();
  ASSERT_FALSE(systemShadow.IsNil());
  ASSERT_FALSE(toolsShadow.IsNil());
  // The shadow takes the ROM cluster's place: the fast form names it.
  EXPECT_EQ(systemProxy->FastCluster(), systemShadow);
  EXPECT_EQ(toolsProxy->FastCluster(), toolsShadow);
  EXPECT_NE(toolsShadow, toolsProxy->SlowCluster());
  EXPECT_EQ(Locator::Of(systemShadow).FlagsAndClass() & Locator::classMask, kSystemPackageClusterClass.Value());
  EXPECT_EQ(Locator::Of(toolsShadow).FlagsAndClass() & Locator::classMask, kCodePackageClusterClass.Value());
  // The global names the start of the System package's run in RAM, which is the locator of its
  // shadow.
  EXPECT_EQ(systemRAMLocators, LocatorAddressOf(systemShadow));

  // The system shadow's fields, from the ROM cluster.
  const uint32_t counts[] = {500, 3000, 40, 600};
  for (uint32_t k = 0; k < 4; ++k)
    EXPECT_EQ(ReadWordField(systemShadow, SystemPackageClusterFields::MainROMCountOffset(CodeComponentKind(k))),
              counts[k]);
  BlockClusterFields fields(systemShadow);
  EXPECT_TRUE(fields.Keep());
  EXPECT_NE(fields.Flags() & BlockClusterFields::kKeepAfterCommit, 0);
  EXPECT_NE(fields.Flags() & BlockClusterFields::kIsROMCluster, 0);
  EXPECT_TRUE(fields.NameDictionary().IsNil());
  EXPECT_NE(ReadByteField(systemShadow, PackageClusterFields::flagsOffset) & PackageClusterFields::kActive, 0u);
  EXPECT_EQ(ReadWordField(systemShadow, PackageClusterFields::uniqueIntegrationID2Offset),
            Board::Load32(ClusterBlock(system) + PackageClusterFields::uniqueIntegrationID2Offset));
  LocatorPageDirectory directory = DirectoryOf(world.heap);
  // The page index is one of the heap's RAM directory, not of the ROM's: it must be the page that
  // holds the shadow's own locator.
  EXPECT_EQ(fields.FirstPageIndex(), directory.PageIndexFromLocator(Locator::Of(systemShadow)));
  // The Tools shadow carries the class record of its proxy.
  EXPECT_EQ(ReadWordField(toolsShadow, CodePackageClusterFields::Base1Offset(CodeComponentKind::kClass)), 498u);
  EXPECT_EQ(ReadWordField(toolsShadow, CodePackageClusterFields::CountOffset(CodeComponentKind::kClass)), 3u);

  // Tools' RAM page: the entry of the shadow, immovable, with the ROM
  // source reference; a class locator in its RAM form.
  int32_t page = fields.FirstPageIndex();
  PageDirectoryEntry entry = directory.PageDirectoryEntryFromIndex(BlockClusterFields(toolsShadow).FirstPageIndex());
  EXPECT_EQ(entry.Cluster(), toolsShadow);
  EXPECT_EQ(entry.Flags() & 0xF000, PageDirectoryEntry::immovable);
  // A page holds 32 locators, so the first locator of page n has index 32 * n. The RAM page
  // records that local reference to remember which ROM page it replaces.
  EXPECT_EQ(entry.SourceLocalReference(), Writer::LocalReference(writer.FirstPage(tools) * 32));
  EXPECT_GE(page, 0);
  // Locators are 8 bytes long, so adding 8 gives the one after the cluster's, at the same place in
  // the ROM run and in its RAM copy.
  Locator romClass(writer.LocatorAddress(writer.Cluster(tools)) + 8);
  Locator ramClass(LocatorAddressOf(toolsShadow) + 8);
  EXPECT_EQ(romClass.Kind(), Locator::kFastDispatchedROMSlow);
  EXPECT_EQ(ramClass.Kind(), Locator::kFastDispatchedROM);
  // The slow ROM locator holds an offset from the start of the volume; the RAM one holds the
  // finished address, so using it needs no further addition.
  EXPECT_EQ(ramClass.Data(), (writer.VolumeStart() + romClass.Data()).Value());

  // The storage volume cluster's run stays in ROM.
  RAMReference storage = rom->StorageVolumeCluster();
  EXPECT_EQ(rom->EarlyMakeFastUsableReference(EarlyGeneralReference(writer.LocalReferenceOf(writer.StorageVolumeCluster()))),
            storage);

  std::vector<uint8_t> romAfter(writer.VolumeSize());
  Board::ReadBytes(writer.VolumeStart(), romAfter.data(), writer.VolumeSize());
  EXPECT_TRUE(romAfter == romBefore);
}

}  // namespace

namespace {

TEST_F(VolumeIntegrationTest, AnActivationOfAShadowNeverCommittedIsClearedAndIgnored) {
  ASSERT_NE(Make(), nullptr);
  AssignDefinedComponentsAndCreateShadowClusters(head);
  RAMReference shadow = static_cast<IntegrationROMClusterProxy*>(head->Next()->ClusterProxy(0))->ShadowCluster();
  ASSERT_FALSE(shadow.IsNil());
  // The shadow has taken over the active flag from ROM, so the search now answers the shadow.
  EXPECT_EQ(FindPersistentCluster(head), shadow);
  WriteByteField(shadow, PackageClusterFields::flagsOffset, PackageClusterFields::kActiveUncommitted);
  EXPECT_TRUE(FindPersistentCluster(head).IsNil());
  // The search itself cleared the bit, so this check has to follow the call above. The ROM cluster
  // in the earlier test keeps its bit.
  EXPECT_EQ(ReadByteField(shadow, PackageClusterFields::flagsOffset), 0u);
}

// A heap a reset interrupted can list a cluster whose locator no longer
// holds an object: looking for a ROM package's surviving changes cluster
// passes it over instead of failing the whole integration.
TEST_F(VolumeIntegrationTest, AClusterListEntryThatHoldsNoObjectIsPassedOver) {
  RAMReference gone = world.heap.NewRawCluster(kCodePackageClusterClass, CodePackageClusterFields::size);
  ASSERT_FALSE(gone.IsNil());
  // Destroys the block but leaves the heap's cluster list naming it. The assertion after it
  // confirms that the locator no longer has the kind of a RAM object, without which the test would
  // show nothing.
  world.heap.EarlyDestroyRelocatableBlock(Locator::Of(gone));
  ASSERT_NE(Locator::Of(gone).Kind(), Locator::kFastDispatchedRAM);
  ASSERT_NE(Make(), nullptr);
  EXPECT_FALSE(static_cast<IntegrationROMClusterProxy*>(head->Next()->ClusterProxy(1))->Reintegrated());
}

TEST_F(VolumeIntegrationTest, ASurvivingChangesClusterIsReusedAndNoShadowIsMade) {
  // A changes cluster of Tools from an earlier boot: a ROM cluster's, kept,
  // with Tools' two identifiers.
  RAMReference survivor = world.heap.NewRawCluster(kCodePackageClusterClass, CodePackageClusterFields::size);
  ASSERT_FALSE(survivor.IsNil());
  // Both flags and both identifiers are needed to look like a survivor. The identifiers are copied
  // from the ROM cluster's block, so the match cannot depend on their values.
  BlockClusterFields(survivor).SetFlags(BlockClusterFields::kIsROMCluster | BlockClusterFields::kKeep);
  for (uint32_t offset : {PackageClusterFields::uniqueIntegrationID1Offset, PackageClusterFields::uniqueIntegrationID2Offset})
    WriteWordField(survivor, offset, Board::Load32(ClusterBlock(tools) + offset));
  ASSERT_NE(Make(), nullptr);
  auto* toolsProxy = static_cast<IntegrationROMClusterProxy*>(head->Next()->ClusterProxy(1));
  // The match is made while the proxies are created, before components are assigned. The System
  // package has no such cluster in the heap and is not marked.
  EXPECT_TRUE(toolsProxy->Reintegrated());
  EXPECT_EQ(toolsProxy->ShadowCluster(), survivor);
  EXPECT_FALSE(static_cast<IntegrationROMClusterProxy*>(head->Next()->ClusterProxy(0))->Reintegrated());
  // Counted after Make and before the assignment, so the difference checked below is just the
  // clusters the assignment adds.
  uint32_t clustersBefore = uint32_t(ObjectListCount(world.heap.ClusterList()));
  AssignDefinedComponentsAndCreateShadowClusters(head);
  // Asking again hands back the survivor instead of allocating a second cluster for the same
  // package.
  EXPECT_EQ(toolsProxy->AllocateShadowCluster(), survivor);
  // Only the System package got a new shadow.
  EXPECT_EQ(uint32_t(ObjectListCount(world.heap.ClusterList())), clustersBefore + 1);
  // The walks of unique clusters leave the reintegrated one out.
  std::vector<IntegrationClusterProxy*> unique;
  EachUniqueClusterProxy(head, [](IntegrationClusterProxy* c, void* p) -> uint32_t {
    static_cast<std::vector<IntegrationClusterProxy*>*>(p)->push_back(c);
    return 0;
  }, &unique);
  EXPECT_EQ(std::count(unique.begin(), unique.end(), toolsProxy), 0);
  EXPECT_EQ(std::count(unique.begin(), unique.end(), head->Next()->ClusterProxy(0)), 1);
}

}  // namespace

namespace {

// A cold boot reserves locator pages for the ROM in the storage volume
// cluster of the main heap; a kept cluster's page among them stays its own.
TEST_F(VolumeIntegrationTest, OnlyTheStorageVolumeClustersReservedPagesAreDeleted) {
  LocatorPageDirectory directory = DirectoryOf(world.heap);
  RAMReference kept = world.NewCluster();
  int32_t keptPage = BlockClusterFields(kept).FirstPageIndex();
  // Gives the storage volume cluster one reserved page, as a cold boot would, next to the page the
  // kept cluster already owns.
  int32_t reserved = directory.AddClusterPages(world.volume, 1, Locator::kReserved, Locator::kGenerationNone);
  ASSERT_GE(reserved, 1);
  ASSERT_NE(Make(), nullptr);
  auto* rom = static_cast<IntegrationROMVolumeProxy*>(head->Next());
  // Both page indices have to lie below the ROM's page count. A page outside that range could
  // survive for that reason alone and would say nothing about ownership.
  ASSERT_LT(uint32_t(reserved), rom->NumLocatorPages());
  ASSERT_LT(uint32_t(keptPage), rom->NumLocatorPages());
  // An entry is a view onto directory memory, so the checks after the integration read the current
  // state. The free count is therefore copied out beforehand.
  const PageDirectoryEntry keptEntry = directory.PageDirectoryEntryFromIndex(keptPage);
  const uint32_t keptFree = keptEntry.NumFree();
  AssignDefinedComponentsAndCreateShadowClusters(head);
  // A deleted page would be handed to the ROM's run as a shadow page.
  EXPECT_EQ(keptEntry.Cluster(), kept);
  EXPECT_EQ(keptEntry.NumFree(), keptFree);
  EXPECT_EQ(keptEntry.SourceLocalReference(), 0u);
  EXPECT_NE(directory.PageDirectoryEntryFromIndex(reserved).Cluster(), world.volume);
}

}  // namespace

namespace {

class VolumeIntegrationRunTest : public VolumeIntegrationTest {
 protected:
  VolumeIntegrationRunTest() : VolumeIntegrationTest(true) {}
  // Integrates and answers Tools' shadow.
  RAMReference IntegrateTools() {
    // Answers nil instead of asserting, because ASSERT macros work only in functions that return
    // void. Callers check the result themselves.
    if (Make() == nullptr) return nilObject;
    AssignDefinedComponentsAndCreateShadowClusters(head);
    return static_cast<IntegrationROMClusterProxy*>(head->Next()->ClusterProxy(1))->ShadowCluster();
  }
  // View onto an entry of the page directory in the ROM image, by ROM page index. Setting flags
  // through it changes the image, so do that before integrating.
  PageDirectoryEntry ROMEntry(uint32_t page) const {
    return PageDirectoryEntry(writer.BlockAddress(writer.PageDirectory()) + PageDirectoryEntry::size * page);
  }
};

// Every locator of the run in its RAM form: a class's block moves to its
// address in the window, an indexical names the RAM locator of its target,
// a gap is reserved.
TEST_F(VolumeIntegrationRunTest, EachKindOfROMLocatorGetsItsRAMForm) {
  ASSERT_EQ(writer.FirstPage(tools) + 2, writer.LastPage(tools));
  RAMReference shadow = IntegrateTools();
  ASSERT_FALSE(shadow.IsNil());
  const uint32_t first = writer.LocatorIndex(writer.Cluster(tools));
  // The run starts on a page boundary, which lets ROM and RAM positions be matched by a plain
  // offset.
  ASSERT_EQ(first, writer.FirstPage(tools) * 32);
  const Address ramRun = LocatorAddressOf(shadow);
  // Keeps a locator's distance from the start of its run: the ROM locator 5 places after the
  // cluster's is found at ramRun + 40.
  auto ramLocatorOf = [&](uint32_t romIndex) { return ramRun + 8 * (romIndex - first); };
  uint32_t seen[8] = {};
  // Skips the first locator, the cluster's own, whose RAM counterpart is the shadow itself. The
  // loop covers the other 95 places of the three pages.
  for (uint32_t index = first + 1; index < first + 96; ++index) {
    Locator rom(writer.HeapStart() + 8 * index);
    Locator ram(ramLocatorOf(index));
    const uint32_t romKind = rom.Kind();
    ++seen[romKind];
    EXPECT_EQ(ram.FlagsAndClass() & Locator::classMask, rom.FlagsAndClass() & Locator::classMask) << index;
    switch (romKind) {
      case Locator::kFastDispatchedROMSlow:
        EXPECT_EQ(ram.Kind(), Locator::kFastDispatchedROM) << index;
        EXPECT_EQ(ram.Data(), (writer.VolumeStart() + rom.Data()).Value()) << index;
        break;
      case Locator::kIndirectSlow:
        EXPECT_EQ(ram.Kind(), Locator::kIndirect) << index;
        // The target of the indexical is translated by the same offset, so the reference leads to
        // the class's RAM locator and not back into ROM.
        EXPECT_EQ(ram.Data(), ReferenceOfLocator(ramLocatorOf(writer.LocatorIndex(*firstToolsClass))).Value()) << index;
        break;
      case Locator::kUnattachedSlow:
        EXPECT_EQ(ram.Kind(), Locator::kUnattached) << index;
        EXPECT_EQ(ram.Data(), uint32_t(Locator::kReserved)) << index;
        break;
      default:
        ADD_FAILURE() << "a ROM locator of kind " << romKind << " at " << index;
    }
  }
  // Guards against a loop that passed without meeting every kind: 73 + 1 + 21 = 95 locators, the
  // 96 places less the cluster's.
  EXPECT_EQ(seen[Locator::kFastDispatchedROMSlow], 73u);  // 3 classes, 70 objects
  EXPECT_EQ(seen[Locator::kIndirectSlow], 1u);
  EXPECT_EQ(seen[Locator::kUnattachedSlow], 96u - 75u);
}

// The RAM pages of a three-page run, placed above pages a kept cluster
// holds so that RAM and ROM page indices differ: each takes its ROM
// page's flags with bits 12, 13 and 15 cleared and 14 set, links that are
// RAM page indices, and the ROM page it stands for.
struct RunPageFlags {
  // `rom` is written into the three ROM entries before integration; `ram` is what the three RAM
  // entries must then hold.
  uint16_t rom[3];
  uint16_t ram[3];
};

class VolumeIntegrationRunEntriesTest : public VolumeIntegrationRunTest,
                                        public ::testing::WithParamInterface<RunPageFlags> {};

TEST_P(VolumeIntegrationRunEntriesTest, TheRunsRAMEntriesCarryTranslatedLinksAndTheirROMSource) {
  const RunPageFlags& flags = GetParam();
  const uint32_t romFirst = writer.FirstPage(tools);
  // The flags the writer gives the three pages, checked first so that overwriting them starts from
  // a known state.
  const uint16_t written[] = {0xE000, 0xE000, 0x6000};
  for (uint32_t p = 0; p < 3; ++p) {
    ASSERT_EQ(ROMEntry(romFirst + p).Flags(), written[p]) << p;
    ROMEntry(romFirst + p).SetFlags(flags.rom[p]);
  }
  LocatorPageDirectory directory = DirectoryOf(world.heap);
  RAMReference kept = world.NewCluster();
  // Uses up pages in the RAM directory before the run is placed. Without them RAM and ROM indices
  // might agree, and links copied untranslated would pass unnoticed.
  ASSERT_GE(directory.AddClusterPages(kept, 4, Locator::kNone, Locator::kGenerationNone), 0);
  RAMReference shadow = IntegrateTools();
  ASSERT_FALSE(shadow.IsNil());
  const int32_t ramFirst = BlockClusterFields(shadow).FirstPageIndex();
  ASSERT_GE(ramFirst, 0);
  ASSERT_NE(uint32_t(ramFirst), romFirst);
  for (int32_t p = 0; p < 3; ++p) {
    PageDirectoryEntry rom = ROMEntry(romFirst + uint32_t(p));
    PageDirectoryEntry ram = directory.PageDirectoryEntryFromIndex(ramFirst + p);
    EXPECT_EQ(ram.Cluster(), shadow) << p;
    EXPECT_EQ(ram.Flags(), flags.ram[p]) << p;
    // Links are checked against ramFirst; -1 marks either end of the chain.
    EXPECT_EQ(ram.NextClusterPageIndex(), p == 2 ? -1 : ramFirst + p + 1) << p;
    EXPECT_EQ(ram.PrevClusterPageIndex(), p == 0 ? -1 : ramFirst + p - 1) << p;
    // Each page spans 8 * 32 = 256 bytes of locators, so ROM page 2 gives 0x80000001 | 0x200 =
    // 0x80000201. The ROM entry already carries the same reference.
    EXPECT_EQ(ram.SourceLocalReference(), 0x80000001u | (8 * 32 * (romFirst + uint32_t(p)))) << p;
    EXPECT_EQ(ram.SourceLocalReference(), rom.SourceLocalReference()) << p;
  }
  EXPECT_EQ(BlockClusterFields(shadow).LastPageIndex(), ramFirst + 2);
}

// In each set the first triple is stored in ROM and the second expected in RAM. For example 0xF00A
// loses bits 12, 13 and 15, leaving 0x400A, and 0x8005 becomes 0x0005 and then 0x4005 once bit 14
// is set.
INSTANTIATE_TEST_SUITE_P(
    Flags, VolumeIntegrationRunEntriesTest,
    ::testing::Values(RunPageFlags{{0xE000, 0xE000, 0x6000}, {0x4000, 0x4000, 0x4000}},  // as the linker writes them
                      RunPageFlags{{0x9000, 0xA000, 0x3000}, {0x4000, 0x4000, 0x4000}},  // 14 clear, 12 or 13 set
                      RunPageFlags{{0x8005, 0xF00A, 0x0003}, {0x4005, 0x400A, 0x4003}}));  // low bits pass

// The storage volume cluster's page stays in ROM: a cluster whose last
// page is there has no RAM last page.
TEST_F(VolumeIntegrationTest, ALastPageWithoutARAMPageGivesNoLastPageIndex) {
  const uint32_t storagePage = writer.LocatorIndex(writer.StorageVolumeCluster()) / 32;
  // Makes the System cluster claim a last page that has no RAM copy. The first page still
  // translates to a RAM index, while the last becomes -1 and not a ROM index that would be wrong
  // in the RAM directory.
  Board::Store32(ClusterBlock(system) + BlockClusterFields::lastPageIndexOffset, storagePage);
  ASSERT_NE(Make(), nullptr);
  AssignDefinedComponentsAndCreateShadowClusters(head);
  RAMReference shadow = static_cast<IntegrationROMClusterProxy*>(head->Next()->ClusterProxy(0))->ShadowCluster();
  ASSERT_FALSE(shadow.IsNil());
  EXPECT_GE(BlockClusterFields(shadow).FirstPageIndex(), 0);
  EXPECT_EQ(BlockClusterFields(shadow).LastPageIndex(), -1);
}

// The bases a package stores reach its shadow normalised: the live
// numbering is base 1, and a base 2 equal to it is no renumbering.
struct StoredBases {
  // Bases as stored in the ROM cluster, then as expected in both the proxy and the shadow. A base
  // 2 of 0 means no renumbering.
  uint32_t base1, base2;
  uint32_t wantBase1, wantBase2;
};

class VolumeIntegrationBasesTest : public VolumeIntegrationTest, public ::testing::WithParamInterface<StoredBases> {};

TEST_P(VolumeIntegrationBasesTest, StoredBasesReachTheShadowNormalised) {
  const StoredBases& c = GetParam();
  Address block = ClusterBlock(tools);
  // Gives Tools three intrinsics, a kind it otherwise does not define, so the class range checked
  // elsewhere is left alone.
  Board::Store32(block + CodePackageClusterFields::CountOffset(CodeComponentKind::kIntrinsic), 3);
  Board::Store32(block + CodePackageClusterFields::Base1Offset(CodeComponentKind::kIntrinsic), c.base1);
  Board::Store32(block + CodePackageClusterFields::Base2Offset(CodeComponentKind::kIntrinsic), c.base2);
  ASSERT_NE(Make(), nullptr);
  AssignDefinedComponentsAndCreateShadowClusters(head);
  IntegrationClusterProxy* proxy = head->Next()->ClusterProxy(1);
  RAMReference shadow = static_cast<IntegrationROMClusterProxy*>(proxy)->ShadowCluster();
  ASSERT_FALSE(shadow.IsNil());
  // The proxy is checked as well as the shadow, since the shadow's record is written from the
  // proxy's bases.
  EXPECT_EQ(proxy->Bases(ckIntrinsic).base1, c.wantBase1);
  EXPECT_EQ(proxy->Bases(ckIntrinsic).base2, c.wantBase2);
  EXPECT_EQ(ReadWordField(shadow, CodePackageClusterFields::CountOffset(CodeComponentKind::kIntrinsic)), 3u);
  EXPECT_EQ(ReadWordField(shadow, CodePackageClusterFields::Base1Offset(CodeComponentKind::kIntrinsic)), c.wantBase1);
  EXPECT_EQ(ReadWordField(shadow, CodePackageClusterFields::Base2Offset(CodeComponentKind::kIntrinsic)), c.wantBase2);
}

// With 0 and 700, base 1 is empty, so 700 moves there and base 2 is cleared. With 700 twice, the
// equal base 2 is dropped. With 700 and 800 the two differ, a real renumbering, and both are kept.
INSTANTIATE_TEST_SUITE_P(Bases, VolumeIntegrationBasesTest,
                         ::testing::Values(StoredBases{0, 700, 700, 0}, StoredBases{700, 700, 700, 0},
                                           StoredBases{700, 800, 700, 800}));

}  // namespace
