// Renumbering the objects of a RAM volume's cluster through a component
// range map, over the cluster world's heap as a volume whose storage
// volume cluster keeps the classes' abbreviated classes.
#include "Underpinnings/Volumes/Renumbering.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "RenumberingVolume.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/ClassSummaryCache.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryException.h"
#include "Underpinnings/Volumes/IntegrationRAMVolumeProxy.h"
#include "Underpinnings/Volumes/SimpleVolumeProxy.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"

namespace {

using renumbering_volume::RenumberingVolume;

constexpr ClassNumber kHolder{1380};  // one word of each format
constexpr ClassNumber kTriple{1381};  // a class number, a reference, an operation
constexpr ClassNumber kListHolder{1382};  // an integer, then a list of references
constexpr ClassNumber kGone{1383};  // has a format, but no map gives it a number
constexpr ClassNumber kNoFormat{1384};  // the volume keeps no format for it
constexpr uint32_t kClassWord = 1385;  // a class number held in words
constexpr uint32_t kLastKnownClass = 1382;

class RenumberingTest : public ::testing::Test {
 protected:
  RenumberingTest() : RenumberingTest(true) {}
  // Over the linked classes, or over the written ones (whose world leaves
  // more room below its heap).
  explicit RenumberingTest(bool linkedClasses)
      : owned(linkedClasses ? std::make_unique<ClusterWorld>(ClusterWorld::kLinkedClasses)
                            : std::make_unique<ClusterWorld>()) {
    rv.DefineClass(kHolder, {strongObjectWord, weakObjectWord, classNumberWord, operationNumberWord,
                             classOperationNumberWord, intrinsicNumberWord, unstructuredWord, integerWord});
    rv.DefineClass(kTriple, {classNumberWord, strongObjectWord, operationNumberWord});
    rv.DefineClass(kListHolder, {integerWord});
    rv.DefineClass(kGone, {integerWord});
    rv.DefineClass(kScriptClassNumberListClass, {});
    cluster = rv.NewCluster(kBlockClusterClass);
    target1 = rv.NewObject(cluster, kListHolder, {1});
    target2 = rv.NewObject(cluster, kListHolder, {2});
    other = rv.NewObject(cluster, kListHolder, {3});
  }
  ~RenumberingTest() override {
    cache.reset();
    delete volume;
    DeleteAllVolumeRosters();
  }

  // The volume as it is now, with its class cache.
  void Integrate(bool withClusterProxies = false) {
    rv.WriteHeader();
    record = {.volumeBase = world.region, .heap = world.heap};
    volume = new IntegrationRAMVolumeProxy(&record, withClusterProxies);
    ASSERT_TRUE(volume->InitOK());
    volume->SecondaryInit();
    ASSERT_FALSE(volume->ClassSummaryList().IsNil());
    cache.emplace(nullptr, volume, false);
  }
  // A map that zeroes unmapped values and keeps the classes the world is
  // made of, the cluster and the objects given.
  ComponentRangeMap ZeroingMap(std::vector<RAMReference> keep) const {
    ComponentRangeMap map(true);
    map.AddRange(dkClass, 1, kLastKnownClass, 1);
    map.AddRange(dkLocator, cluster.Value(), 1, cluster.Value());
    for (RAMReference object : keep) map.AddRange(dkLocator, object.Value(), 1, object.Value());
    return map;
  }
  void Renumber(const ComponentRangeMap& map) { volume->RenumberComponents(map, *cache, cluster); }
  RAMReference NewIndexical(RAMReference target) {
    Locator locator = world.heap.AllocateLocator(ClassNumber(0), cluster);
    locator.SetFlagsAndClass((uint32_t(Locator::kIndirect) << Locator::kindPos) | Locator::hitchesMask);
    locator.SetData(target.Value());
    return locator.Reference();
  }

  DebuggerOutputCapture quiet;
  std::unique_ptr<ClusterWorld> owned;
  ClusterWorld& world = *owned;
  AbbreviatedClassVolume persistent{world};
  RenumberingVolume rv{world};
  RAMReference cluster, target1, target2, other;
  IntegrationVolumeRecord record;
  IntegrationRAMVolumeProxy* volume = nullptr;
  std::optional<EarlyClassSummaryCache> cache;
};

// Each word is read in its format's kind; words of no kind keep whatever
// they hold, even values that the map would move.
TEST_F(RenumberingTest, EveryComponentWordIsRewrittenByItsFormat) {
  const uint32_t t1 = target1.Value(), t2 = target2.Value(), o = other.Value();
  RAMReference holder = rv.NewObject(cluster, kHolder, {t1, t1, kClassWord, 5000, 60, 700, t1, kClassWord});
  RAMReference list = rv.NewObject(cluster, kListHolder, {t1, t1, 0, o}, 1, strongObjectWord);
  ASSERT_NO_FATAL_FAILURE(Integrate());
  ComponentRangeMap map(false);
  map.AddRange(dkLocator, t1, 1, t2);
  map.AddRange(dkClass, kClassWord, 1, kClassWord + 1);
  map.AddRange(dkOperation, 5000, 1, 5001);
  map.AddRange(dkClassOperation, 60, 1, 61);
  map.AddRange(dkIntrinsic, 700, 1, 701);
  Renumber(map);
  const std::vector<uint32_t> holderWords = {t2, t2, kClassWord + 1, 5001, 61, 701, t1, kClassWord};
  for (uint32_t i = 0; i < holderWords.size(); ++i) EXPECT_EQ(RenumberingVolume::Word(holder, i), holderWords[i]) << i;
  // The integer stays; the list header, then the elements.
  const std::vector<uint32_t> listWords = {t1, (uint32_t(strongObjectWord) << 24) | 3, t2, 0, o};
  for (uint32_t i = 0; i < listWords.size(); ++i) EXPECT_EQ(RenumberingVolume::Word(list, i), listWords[i]) << i;
}

// With a map that zeroes what it does not know, an unknown component goes;
// a pristine object keeps it and everything after it.
TEST_F(RenumberingTest, APristineObjectKeepsAnUnmappedComponentAndTheRest) {
  struct Case {
    bool pristine;
    std::vector<uint32_t> want;  // the class number, the reference, the operation
  };
  const uint32_t gone = other.Value();
  const Case cases[] = {
      {false, {kClassWord + 1, 0, 5001}},
      {true, {kClassWord + 1, gone, 5000}},
  };
  std::vector<RAMReference> objects;
  for (const Case& c : cases) {
    objects.push_back(rv.NewObject(cluster, kTriple, {kClassWord, gone, 5000}));
    if (c.pristine) Locator::Of(objects.back()).SetPristine();
  }
  ASSERT_NO_FATAL_FAILURE(Integrate());
  ComponentRangeMap map = ZeroingMap(objects);
  map.AddRange(dkClass, kClassWord, 1, kClassWord + 1);
  map.AddRange(dkOperation, 5000, 1, 5001);
  Renumber(map);
  for (size_t i = 0; i < objects.size(); ++i) {
    SCOPED_TRACE(cases[i].pristine ? "pristine" : "not pristine");
    ASSERT_FALSE(RenumberingVolume::Destroyed(objects[i]));
    for (uint32_t w = 0; w < 3; ++w) EXPECT_EQ(RenumberingVolume::Word(objects[i], w), cases[i].want[w]) << w;
  }
}

// What becomes of an object by what its class maps to.
TEST_F(RenumberingTest, AnObjectWhoseClassIsGoneIsDestroyedUnlessPristine) {
  struct Case {
    const char* what;
    ClassNumber c;
    bool pristine;
    bool destroyed;
  };
  const Case cases[] = {
      {"a known class", kTriple, false, false},
      {"a vanished class", kGone, false, true},
      {"a vanished class, pristine", kGone, true, false},
      {"a class without a format", kNoFormat, false, true},
  };
  std::vector<RAMReference> objects;
  for (const Case& c : cases) {
    objects.push_back(rv.NewObject(cluster, c.c, {kClassWord, 0, 5000}));
    if (c.pristine) Locator::Of(objects.back()).SetPristine();
  }
  ASSERT_NO_FATAL_FAILURE(Integrate());
  ComponentRangeMap map = ZeroingMap(objects);
  map.AddRange(dkClass, kNoFormat.Value(), 1, kNoFormat.Value());
  map.AddRange(dkClass, kClassWord, 1, kClassWord);
  map.AddRange(dkOperation, 5000, 1, 5000);
  Renumber(map);
  for (size_t i = 0; i < objects.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(RenumberingVolume::Destroyed(objects[i]), cases[i].destroyed);
    if (!cases[i].destroyed) {
      EXPECT_EQ(uint32_t(Locator::ClassSelectorOf(Locator::Of(objects[i]).FlagsAndClass())), cases[i].c.Value());
    }
  }
}

// Class-number lists of script classes are the cluster proxies' to
// rewrite: renumbering leaves them as they are.
TEST_F(RenumberingTest, AScriptClassNumberListIsLeftAlone) {
  RAMReference numbers =
      rv.NewObject(cluster, kScriptClassNumberListClass, {kClassWord, kClassWord + 7}, 0, classNumberWord);
  ASSERT_NO_FATAL_FAILURE(Integrate());
  ComponentRangeMap map = ZeroingMap({numbers});
  map.AddRange(dkClass, kScriptClassNumberListClass.Value(), 1, kScriptClassNumberListClass.Value());
  map.AddRange(dkClass, kClassWord, 1, kClassWord + 1);
  Renumber(map);
  ASSERT_FALSE(RenumberingVolume::Destroyed(numbers));
  EXPECT_EQ(RenumberingVolume::Word(numbers, 1), kClassWord);
  EXPECT_EQ(RenumberingVolume::Word(numbers, 2), kClassWord + 7);
}

TEST_F(RenumberingTest, AnIndexicalFollowsTheMapOfReferences) {
  struct Case {
    const char* what;
    bool zeroing;
    bool mapTarget;
    bool onlyClasses;
    uint32_t want;  // 1: target1, 2: target2, 0: nil
  };
  const Case cases[] = {
      {"a zeroing map without the target", true, false, false, 0},
      {"a zeroing map with the target moved", true, true, false, 2},
      {"a keeping map with the target moved", false, true, false, 2},
      {"a keeping map of classes only", false, false, true, 1},
  };
  std::vector<RAMReference> indexicals;
  for (size_t i = 0; i < std::size(cases); ++i) indexicals.push_back(NewIndexical(target1));
  ASSERT_NO_FATAL_FAILURE(Integrate());
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    ComponentRangeMap map = c.zeroing ? ZeroingMap({target2}) : ComponentRangeMap(false);
    if (c.mapTarget) map.AddRange(dkLocator, target1.Value(), 1, target2.Value());
    if (c.onlyClasses) map.AddRange(dkClass, kClassWord, 1, kClassWord + 1);
    Locator::Of(indexicals[i]).SetData(target1.Value());
    Renumber(map);
    const uint32_t want[] = {0, target1.Value(), target2.Value()};
    EXPECT_EQ(Locator::Of(indexicals[i]).Data(), want[c.want]);
    EXPECT_EQ(Locator::Of(indexicals[i]).Kind(), Locator::kIndirect);
  }
}

// An identity map walks no locator: an object without a format, which any
// walk destroys, survives it.
TEST_F(RenumberingTest, AnIdentityMapWalksNothing) {
  RAMReference unknown = rv.NewObject(cluster, kNoFormat, {1, 2});
  ASSERT_NO_FATAL_FAILURE(Integrate());
  ComponentRangeMap identity(false);
  identity.AddRange(dkOperation, 5000, 4, 5000);  // to itself: no mapping
  ASSERT_TRUE(identity.MapIsIdentity());
  EXPECT_TRUE(volume->RenumberComponents(identity, *cache, cluster));
  EXPECT_FALSE(RenumberingVolume::Destroyed(unknown));
  ComponentRangeMap moving(false);
  moving.AddRange(dkOperation, 5000, 1, 5001);
  EXPECT_TRUE(volume->RenumberComponents(moving, *cache, cluster));
  EXPECT_TRUE(RenumberingVolume::Destroyed(unknown));
}

// Kinds that cannot change are not looked up; dkNone is never walked.
TEST_F(RenumberingTest, TheIgnoreBytesMarkKindsThatCannotChange) {
  ASSERT_NO_FATAL_FAILURE(Integrate());
  struct Case {
    const char* what;
    bool zeroing;
    std::vector<DynamicInterchangeKind> mapped;
    std::vector<uint8_t> ignore;
  };
  const Case cases[] = {
      {"a keeping map of nothing", false, {}, {1, 1, 1, 1, 1, 1}},
      {"a keeping map of classes", false, {dkClass}, {1, 1, 0, 1, 1, 1}},
      {"a keeping map of references and intrinsics", false, {dkLocator, dkIntrinsic}, {1, 0, 1, 1, 1, 0}},
      {"a zeroing map of nothing", true, {}, {1, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ComponentRangeMap map(c.zeroing);
    for (DynamicInterchangeKind kind : c.mapped)
      map.AddRange(kind, kind == dkLocator ? target1.Value() : 10, 1, kind == dkLocator ? target2.Value() : 11);
    RenumberObjectRangeParameters p(volume, *cache, map);
    EXPECT_EQ(std::vector<uint8_t>(std::begin(p.ignore), std::end(p.ignore)), c.ignore);
  }
}

// An object shorter than its class's fixed part cannot be walked: it is
// destroyed, and the block after it keeps its words.
TEST_F(RenumberingTest, AnObjectTooShortForItsClassIsDestroyedWithoutTouchingItsNeighbour) {
  const uint32_t t1 = target1.Value();
  RAMReference shortHolder = rv.NewObject(cluster, kHolder, {t1, t1});
  RAMReference neighbour = rv.NewObject(cluster, kGone, {t1, t1, t1, t1, t1, t1, t1, t1});
  ASSERT_NO_FATAL_FAILURE(Integrate());
  ComponentRangeMap map(false);
  map.AddRange(dkLocator, t1, 1, target2.Value());
  Renumber(map);
  EXPECT_TRUE(RenumberingVolume::Destroyed(shortHolder));
  ASSERT_FALSE(RenumberingVolume::Destroyed(neighbour));
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(RenumberingVolume::Word(neighbour, i), t1) << i;
}

// Three code packages of the volume: A (classes 1390, 1391) and B (1392)
// closed, C (1394) active. Each package's objects are of its first class:
// a class number, then a reference.
class RenumberingPackagesTest : public RenumberingTest {
 protected:
  RenumberingPackagesTest() {
    for (uint32_t c : {1390u, 1392u, 1394u}) rv.DefineClass(ClassNumber(c), {classNumberWord, strongObjectWord});
    a = rv.NewCodePackage(1390, 2, 0);
    b = rv.NewCodePackage(1392, 1, 0);
    c = rv.NewCodePackage(1394, 1, PackageClusterFields::kActive);
    b1 = rv.NewObject(b, ClassNumber(1392), {1392, 0});
    a1 = rv.NewObject(a, ClassNumber(1390), {1392, b1.Value()});
    a2 = rv.NewObject(a, ClassNumber(1390), {1391, a1.Value()});
    c1 = rv.NewObject(c, ClassNumber(1394), {1390, a1.Value()});
  }

  // Zeroing maps as pass 1 makes them: the system's classes and every
  // cluster's own locator; the active map adds what C defines.
  void RenumberVolume() {
    ComponentRangeMap volumeMap(true);
    volumeMap.AddRange(dkClass, 1, 1389, 1);
    for (RAMReference cluster : {a, b, c}) volumeMap.AddRange(dkLocator, cluster.Value(), 1, cluster.Value());
    ComponentRangeMap activeMap = volumeMap;
    volume->ClusterProxy(2)->AddDefinedComponentsToRangeMap(activeMap, kMapBases1And2ToBase1);
    ComponentRangeMap hashMap = volumeMap;
    for (uint32_t i = 0; i < volume->NClusterProxies(); ++i)
      volume->ClusterProxy(i)->AddDefinedComponentsToRangeMap(hashMap, kMapBases1And2ToBase1);
    volume->RenumberCommon(nullptr, activeMap, volumeMap, hashMap);
  }

  RAMReference a, b, c, a1, a2, b1, c1;
};

// A closed package keeps what it defines itself and loses what another
// closed package defines; an active one keeps only the active packages'.
TEST_F(RenumberingPackagesTest, AClosedPackageKeepsItsOwnComponents) {
  ASSERT_NO_FATAL_FAILURE(Integrate(true));
  ASSERT_EQ(volume->NClusterProxies(), 3u);
  ASSERT_EQ(volume->ClusterProxy(2)->FastCluster(), c);
  RenumberVolume();
  struct Case {
    const char* what;
    RAMReference object;
    std::vector<uint32_t> want;
  };
  const Case cases[] = {
      {"A's object holding B's class and object", a1, {0, 0}},
      {"A's object holding A's class and object", a2, {1391, a1.Value()}},
      {"B's object", b1, {1392, 0}},
      {"C's object holding A's class and object", c1, {0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_FALSE(RenumberingVolume::Destroyed(k.object));
    EXPECT_EQ(RenumberingVolume::Word(k.object, 0), k.want[0]);
    EXPECT_EQ(RenumberingVolume::Word(k.object, 1), k.want[1]);
  }
}

// The out-of-memory exception lies in no volume's map: renumbering the
// cluster of its indexical clears it, and each package's step binds it
// again.
TEST_F(RenumberingPackagesTest, TheOutOfMemoryIndexicalIsBoundAgainAfterEachPackage) {
  RAMReference saved = iCannotAllocateMemory;
  Locator indexical = world.heap.AllocateLocator(ClassNumber(0), c);
  indexical.SetFlagsAndClass((uint32_t(Locator::kIndirect) << Locator::kindPos) | Locator::hitchesMask);
  indexical.SetData(other.Value());
  ASSERT_NO_FATAL_FAILURE(Integrate(true));
  gOutOfMemoryException = other;
  iCannotAllocateMemory = indexical.Reference();
  RenumberVolume();
  EXPECT_EQ(indexical.Data(), other.Value());
  // Without an exception object there is nothing to bind.
  gOutOfMemoryException = nilObject;
  RenumberVolume();
  EXPECT_EQ(indexical.Data(), 0u);
  iCannotAllocateMemory = saved;
}

// The table's keys move with the classes, and the table is rehashed for
// them: the cache finds the class under its new number only.
TEST_F(RenumberingTest, TheAbbreviatedClassTableFollowsItsClasses) {
  ASSERT_NO_FATAL_FAILURE(Integrate());
  ComponentRangeMap map(false);
  map.AddRange(dkClass, kHolder.Value(), 1, 1399);
  volume->RenumberAbbreviatedClassHashTable(*cache, map);
  ObjectFixedFormat format;
  EXPECT_FALSE(cache->LookupFixedFormat(kHolder, format));
  ASSERT_TRUE(cache->LookupFixedFormat(ClassNumber(1399), format));
  EXPECT_EQ(format.numWords, 8);
  EXPECT_EQ(format.wordFormats[2], classNumberWord);
  // Other classes are found as before.
  ASSERT_TRUE(cache->LookupFixedFormat(kTriple, format));
  EXPECT_EQ(format.numWords, 3);
}

// The storage volume cluster's objects are walked only while the volume
// moves. They are of the system's own classes, which a class cache that
// uses the running system's formats (at or below the cut-off) answers: each
// class of them is given a format there when it has none.
class RenumberingVolumeClusterTest : public RenumberingTest {
 protected:
  void GiveTheVolumeClustersClassesFormats() {
    std::set<uint32_t> classes;
    DirectoryOf(world.heap).EachClusterLocatorRange(
        world.volume, false,
        [](Locator first, uint32_t count, void* p) {
          for (uint32_t i = 0; i < count; ++i) {
            Locator locator(first.GetAddress() + Locator::size * i);
            if (locator.Kind() == Locator::kFastDispatchedRAM)
              static_cast<std::set<uint32_t>*>(p)->insert(uint32_t(Locator::ClassSelectorOf(locator.FlagsAndClass())));
          }
          return true;
        },
        &classes);
    for (uint32_t c : classes)
      if (c != 0 && Object_AbbreviatedClassFromNumber(ClassNumber(c)).IsNil()) world.SetFixedWords(ClassNumber(c), 0);
    SetMainROMClassCount(kLastKnownClass);
  }
  // The header says that the volume's references may still be relative to
  // `base2` (a move under way).
  void SetReferenceBase2(Address base2) const {
    SimpleVolumeProxy header(world.region, true);
    Board::Store32(header.GetAttribute(vaHeapInfo) + 4 * VolumeHeapInfo::referenceBase2Word, base2.Value());
  }
};

TEST_F(RenumberingVolumeClusterTest, WhileTheVolumeMovesItsClustersReferencesGoFromBase2ToBase1) {
  const Address base2 = world.region + 0x02000000;
  const uint32_t moved = target1.Value() - world.region.Value() + base2.Value();
  RAMReference inVolume = rv.NewObject(world.volume, kTriple, {kClassWord, moved, 5000});
  RAMReference alreadyMoved = rv.NewObject(world.volume, kTriple, {kClassWord, target2.Value(), 5000});
  rv.DefineClass(ClassNumber(1390), {integerWord});  // above the cut-off: only the volume has it
  GiveTheVolumeClustersClassesFormats();
  ASSERT_NO_FATAL_FAILURE(Integrate());
  // Without a move nothing is walked.
  volume->RenumberVolumeCluster(*cache);
  EXPECT_EQ(RenumberingVolume::Word(inVolume, 1), moved);
  cache.reset();
  delete volume;
  volume = nullptr;
  SetReferenceBase2(base2);
  record = {.volumeBase = world.region, .heap = world.heap};
  volume = new IntegrationRAMVolumeProxy(&record, false);
  ASSERT_TRUE(volume->InitOK());
  ASSERT_TRUE(volume->Relocation2Present());
  volume->SecondaryInit();
  cache.emplace(nullptr, volume, true);
  volume->RenumberVolumeCluster(*cache);
  for (RAMReference object : {inVolume, alreadyMoved}) {
    ASSERT_FALSE(RenumberingVolume::Destroyed(object));
    EXPECT_EQ(RenumberingVolume::Word(object, 0), kClassWord);
    EXPECT_EQ(RenumberingVolume::Word(object, 2), 5000u);
  }
  EXPECT_EQ(RenumberingVolume::Word(inVolume, 1), target1.Value());
  EXPECT_EQ(RenumberingVolume::Word(alreadyMoved, 1), target2.Value());
  // The volume and its own table are still there.
  EXPECT_FALSE(RenumberingVolume::Destroyed(world.volume));
  ObjectFixedFormat format;
  EXPECT_TRUE(cache->LookupFixedFormat(ClassNumber(1390), format));
}

// The moved volume's copy takes a whole volume's room below the heap,
// which the linked classes' world no longer has.
class RenumberingMovedVolumeTest : public RenumberingTest {
 protected:
  RenumberingMovedVolumeTest() : RenumberingTest(false) {}
};

// A volume copied elsewhere than where it was written (a card in another
// slot) keeps its objects' references for the old place until they are
// renumbered: its abbreviated-class table is read and rehashed through
// them, made usable, and nothing of the old place is needed.
TEST_F(RenumberingMovedVolumeTest, AMovedVolumesClassTableIsReadThroughItsOwnReferences) {
  rv.WriteHeader();
  const uint32_t size = renumbering_volume::kVolumeSize;
  Address copy = world.classes.World().ReserveBelowHeap(size);
  for (uint32_t offset = 0; offset < size; offset += 4) {
    Board::Store32(copy + offset, Board::Load32(world.region + offset));
    Board::Store32(world.region + offset, 0);
  }
  // The heap's own pointers move with it before integration; the objects'
  // references stay as they were written.
  PrimordialHeapProxy heap(copy);
  ASSERT_TRUE(heap.InitOK());
  heap.Renumber();
  record = {.volumeBase = copy, .heap = world.heap};
  volume = new IntegrationRAMVolumeProxy(&record, false);
  ASSERT_TRUE(volume->InitOK());
  ASSERT_EQ(volume->VolumeDisplacement1(), int32_t(copy.Value() - world.region.Value()));
  volume->SecondaryInit();
  ASSERT_FALSE(volume->ClassSummaryList().IsNil());
  cache.emplace(nullptr, volume, false);
  ObjectFixedFormat format;
  ASSERT_TRUE(cache->LookupFixedFormat(kTriple, format));
  EXPECT_EQ(format.numWords, 3);
  ComponentRangeMap map(false);
  map.AddRange(dkClass, kTriple.Value(), 1, 1399);
  volume->RenumberAbbreviatedClassHashTable(*cache, map);
  EXPECT_FALSE(cache->LookupFixedFormat(kTriple, format));
  ASSERT_TRUE(cache->LookupFixedFormat(ClassNumber(1399), format));
  EXPECT_EQ(format.numWords, 3);
}

}  // namespace
