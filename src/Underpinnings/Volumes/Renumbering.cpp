/*
 * Applies component range maps to the objects of a volume, and builds parts of those maps.
 * RenumberCommon drives a RAM volume: it makes one class summary cache, then renumbers the
 * abbreviated class table, the volume's own cluster and each package's cluster. The cluster steps
 * go through RenumberComponents, which packs map, cache and heap into one parameter record and has
 * the cluster walk call RenumberObjectRange for each run of locators. That function sorts locators
 * by kind and either rewrites the object behind one or destroys it. The functions at the end fill
 * maps and are handed to walks over cluster proxies.
 */
#include "Underpinnings/Volumes/Renumbering.h"

#include <algorithm>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/ClassNumberKeyObjectValueHashTable.h"
#include "Underpinnings/Kernel/RenumberableHashTable.h"
#include "Underpinnings/ObjectFramework/ClassSummaryCache.h"
#include "Underpinnings/ObjectFramework/ExtraFormat.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryException.h"
#include "Underpinnings/Packages/SystemPackageClusterFields.h"
#include "Underpinnings/Volumes/IntegrationClusterProxy.h"
#include "Underpinnings/Volumes/IntegrationRAMVolumeProxy.h"
#include "Underpinnings/Volumes/IntegrationVolumeProxy.h"

namespace {

constexpr uint32_t kLocatorBytes = Locator::size;

}  // namespace

RenumberObjectRangeParameters::RenumberObjectRangeParameters(IntegrationVolumeProxy* volume,
                                                             EarlyClassSummaryCache& cache,
                                                             const ComponentRangeMap& renumbering)
    : vol(volume), heap(volume->TargetHeap()), classCache(&cache), map(&renumbering), ignore{1} {
  // With a map that zeroes what it does not map, no kind but entry 0 may be ignored: an empty kind
  // then means that every component of it has to be cleared. With a map that keeps unmapped values
  // and has only dkLocator ranges, dkLocator gets 0 and every later kind gets 1.
  bool keepsUnmapped = !renumbering.ZeroesUnmappedComponents();
  for (uint32_t kind = dkLocator; kind < kComponentIgnoreTableSize; ++kind)
    ignore[kind] = keepsUnmapped && renumbering.KindIsEmpty(DynamicInterchangeKind(kind)) ? 1 : 0;
}

namespace {

// The reference an indirect locator holds, moved by the map.
void RenumberIndirectLocator(const RenumberObjectRangeParameters& p, Address locator) {
  // The second word of an indirect locator is the reference it holds; the first, with the kind
  // bits, stays as it is.
  if (p.ignore[dkLocator]) return;
  uint32_t held = Board::Load32(locator + 4);
  uint32_t image = p.map->Map(dkLocator, held);
  if (image != held) Board::Store32(locator + 4, image);
}

// The object's class and every component of it; false when its formats
// cannot be had (the object cannot be renumbered).
bool RenumberObject(const RenumberObjectRangeParameters& p, Address locator, uint32_t flags, uint32_t classNumber) {
  // Every test that can fail comes before the first store, so an answer of false leaves the object
  // as it was and the caller can still destroy it. The class number passed in is the mapped one,
  // so both formats are looked up under the new number while the locator still holds the old one.
  RAMReference object = ReferenceOfLocator(locator);
  ObjectFixedFormat fixed;
  if (!p.classCache->LookupFixedFormat(ClassSelector(classNumber), fixed)) return false;
  Address fields = p.vol->EarlyPeekBytes(object);
  uint32_t size = EarlyObjectSize(*p.vol, object);
  uint32_t fixedSize = 4 * uint32_t(fixed.numWords);
  // The walk writes every fixed word: an object too short for its class
  // would have the next block's words rewritten.
  if (fields.IsNil() || size < fixedSize) return false;
  ObjectExtraFormat extra;
  if (!GetExtraFormat(ClassNumber(classNumber), fields, size, fixedSize, EarlyExtraIsList(*p.vol, object), extra))
    return false;
  // Only the class selector bits change; the rest of the flags word is carried over.
  uint32_t renumbered = (flags & ~Locator::classSelectorMask) | (classNumber & Locator::classSelectorMask);
  if (renumbered != flags) Board::Store32(locator, renumbered);
  RenumberComponentContext context{p.map, Locator::GenerationOf(flags) == Locator::kGenerationPristine};
  // Rewritten by the walk, a cluster's base 2 would stop naming what its
  // other objects still hold before they are done: a reset then would lose
  // them. Its proxy writes those words as the renumbering state.
  uint8_t ignore[kComponentIgnoreTableSize];
  // The table in the parameters serves the whole walk, so the exception for the cluster object is
  // made in a copy. Its dkLocator entry is not touched, which lets the cluster's references still
  // be renumbered.
  std::copy(std::begin(p.ignore), std::end(p.ignore), std::begin(ignore));
  if (object == p.cluster)
    for (uint32_t kind = dkClass; kind < kComponentIgnoreTableSize; ++kind) ignore[kind] = 1;
  EarlyEachComponentInBlock(fixed, extra, fields, size, true, ignore, RenumberComponentSelector, &context);
  return true;
}

void RenumberRAMObject(const RenumberObjectRangeParameters& p, Address locator, uint32_t flags) {
  int32_t stored = Locator::ClassSelectorOf(flags);
  // Class 0 is left alone before the map is asked, so an image of 0 further down can only mean
  // that the map dropped a real class.
  if (stored == 0) return;
  uint32_t image = p.map->Map(dkClass, uint32_t(stored));
  // The test is on the mapped number, so a list is recognised by the class it will have, whatever
  // number its locator holds now.
  if (image == kScriptClassNumberListClass.Value()) return;
  bool pristine = Locator::GenerationOf(flags) == Locator::kGenerationPristine;
  if (image == 0) {
    // The class is gone; a pristine object is left for its original.
    if (!pristine) p.heap.EarlyDestroyRelocatableBlock(Locator(locator));
    return;
  }
  // Unlike a vanished class, formats that cannot be had cost a pristine object its block too.
  if (!RenumberObject(p, locator, flags, image)) p.heap.EarlyDestroyRelocatableBlock(Locator(locator));
}

}  // namespace

bool RenumberObjectRange(RAMReference first, uint32_t count, void* parameters) {
  const auto& p = *static_cast<const RenumberObjectRangeParameters*>(parameters);
  // The parameters are shared by all calls of one walk and only read here. A locator that cannot
  // be read is passed over and does not end the run, so the ones after it are still renumbered.
  Address firstLocator = LocatorAddressOf(first);
  for (uint32_t i = 0; i < count; ++i) {
    Address locator = firstLocator + kLocatorBytes * i;
    if (!p.vol->EarlyBytesAccessible(locator, kLocatorBytes)) continue;
    uint32_t flags = Board::Load32(locator);
    switch (Locator::KindOf(flags)) {
      case Locator::kIndirect: RenumberIndirectLocator(p, locator); break;
      case Locator::kFastDispatchedRAM: RenumberRAMObject(p, locator, flags); break;
      default: break;
    }
  }
  return true;
}

// ---- The volume proxies' steps --------------------------------------------------------------

bool IntegrationVolumeProxy::RenumberComponents(const ComponentRangeMap& map, EarlyClassSummaryCache& classCache,
                                                RAMReference cluster) {
  // An identity map skips the walk altogether, so no object is destroyed for lack of formats
  // either.
  if (map.MapIsIdentity()) return true;
  RenumberObjectRangeParameters parameters(this, classCache, map);
  // RenumberObject compares each object with this to find the cluster itself, so it has to be set
  // before the walk starts.
  parameters.cluster = cluster;
  EarlyEachClusterLocatorRange(cluster, RenumberObjectRange, &parameters);
  return true;
}

void IntegrationVolumeProxy::AddLocatorsToMapBases1And2ToBase1(ComponentRangeMap& map, RAMReference first,
                                                               uint32_t count) {
  // A ROM volume keeps no renumbering state, and what other volumes hold
  // of it is its usable form: that stays as it is.
  if (volumeProxyKind == kROMVolumeProxy) {
    map.AddRange(dkLocator, first.Value(), count, first.Value());
    return;
  }
  EarlyGeneralReference d1, d2;
  EarlyMakeDomesticReference(first, d1, d2);
  map.AddRange(dkLocator, d1.Value(), count, d1.Value());
  // A d2 of zero means there is no second form to map. Otherwise both forms end at base 1: d1 =
  // 0x4000 and d2 = 0x9000 both get the image 0x4000.
  if (d2.Value() != 0) map.AddRange(dkLocator, d2.Value(), count, d1.Value());
}

void IntegrationRAMVolumeProxy::RenumberVolumeCluster(EarlyClassSummaryCache& classCache) {
  // With both ranges equal there are no base 2 references to move.
  if (!Relocation2Present()) return;
  ComponentRangeMap relocation(false);
  uint32_t locators = targetHeap.LocatorArrayLength() / kLocatorBytes;
  uint32_t firstOffset = heapLocatorsOffset + Locator::referenceOffset;
  // References move by the difference of the bases: with base 2 at 0x8000, base 1 at 0x5000 and a
  // first offset of 0x104, 0x8104 becomes 0x5104. The map holds no other kind and keeps what it
  // does not map, so classes and operations stay.
  relocation.AddRange(dkLocator, volumeBase2.Value() + firstOffset, locators, volumeBase1.Value() + firstOffset);
  RenumberComponents(relocation, classCache, storageVolumeCluster);
}

void IntegrationRAMVolumeProxy::RenumberAbbreviatedClassHashTable(EarlyClassSummaryCache& classCache,
                                                                  const ComponentRangeMap& map) {
  // Only a table the volume holds as a RAM object can be rewritten.
  Address table = LocatorAddressOf(classSummaryList);
  // The order matters: the locator's flags word is loaded only once the reference is known not to
  // be nil and its bytes to be accessible.
  if (classSummaryList.IsNil() || !EarlyBytesAccessible(table, kLocatorBytes) ||
      Locator::KindOf(Board::Load32(table)) != Locator::kFastDispatchedRAM)
    return;
  // The keys are in an object of their own, named by a field of the table. It is renumbered as a
  // run of one locator, without a cluster walk.
  RAMReference keyList = ResolveIfEarlyDeletedInStorageVolumeCluster(EarlyMakeFastUsableReference(
      EarlyGeneralReference(EarlyReadWordField(classSummaryList, RenumberableHashTableFields::renumberablesOffset))));
  if (IsUsableReference(keyList)) {
    RenumberObjectRangeParameters parameters(this, classCache, map);
    RenumberObjectRange(keyList, 1, &parameters);
  }
  // The keys moved: each entry belongs in another chain now.
  EarlyRehashClassNumberKeyObjectValueHashTable(*this, storageVolumeCluster, classSummaryList);
}

void IntegrationRAMVolumeProxy::RenumberSinglePackage(EarlyClassSummaryCache& classCache,
                                                      IntegrationClusterProxy* clusterProxy,
                                                      const ComponentRangeMap& activeMap,
                                                      const ComponentRangeMap& volumeMap) {
  // An active package is renumbered with the map shared by all active ones, so references between
  // them last.
  if (clusterProxy->FastPackageIsActive()) {
    RenumberComponents(activeMap, classCache, clusterProxy->FastCluster());
    return;
  }
  // A closed package keeps its own components; what it holds of other
  // closed packages goes.
  ComponentRangeMap own = volumeMap;
  clusterProxy->AddDefinedComponentsToRangeMap(own, kMapBases1And2ToBase1);
  RenumberComponents(own, classCache, clusterProxy->FastCluster());
}

void IntegrationRAMVolumeProxy::RenumberCommon(IntegrationVolumeProxy* mainROM, const ComponentRangeMap& activeMap,
                                               const ComponentRangeMap& volumeMap, const ComponentRangeMap& hashMap) {
  EarlyClassSummaryCache classCache(mainROM, this, mainROM != nullptr);
  // hashMap serves this step alone; the packages below get activeMap or volumeMap.
  RenumberAbbreviatedClassHashTable(classCache, hashMap);
  RenumberVolumeCluster(classCache);
  for (IntegrationClusterProxy* clusterProxy : clusterProxies) {
    RenumberSinglePackage(classCache, clusterProxy, activeMap, volumeMap);
    // The out-of-memory indexical's target lies in no volume's map.
    SetUpOutOfMemoryIndexical();
  }
}

// ---- Map builders ---------------------------------------------------------------------------

namespace {

// ROM locators have a single form, so one range onto itself is enough; true lets the walk go on to
// the next run.
bool AddROMLocatorsToMap(RAMReference first, uint32_t count, void* map) {
  static_cast<ComponentRangeMap*>(map)->AddRange(dkLocator, first.Value(), count, first.Value());
  return true;
}

}  // namespace

namespace {

// One nonzero count of any kind is enough to take a volume as the source of the counts.
bool HasFixedCounts(const IntegrationVolumeProxy* volume) {
  for (uint32_t k = 0; k < nNonObjectComponentKinds; ++k)
    if (volume->HighestFixedComponent(NonObjectComponentKind(k)) != 0) return true;
  return false;
}


}  // namespace

void AddFixedComponentsToMap(ComponentRangeMap& map, IntegrationVolumeProxy* mainROM, IntegrationVolumeProxy* volumes) {
  IntegrationVolumeProxy* counts = mainROM;
  // The loop does not start when there is a main ROM, and it stops at the first volume that has
  // counts.
  for (IntegrationVolumeProxy* v = volumes; counts == nullptr && v != nullptr; v = v->Next())
    if (HasFixedCounts(v)) counts = v;
  for (uint32_t k = 0; k < nNonObjectComponentKinds; ++k) {
    uint32_t fixed = 0;
    if (counts != nullptr)
      fixed = counts->HighestFixedComponent(NonObjectComponentKind(k));
    else
      fixed = RunningSystemMainROMCount(CodeComponentKind(k));
    // Code kind k is dynamic kind k + 2, so k = 0 goes to kind 2. A count of 40 maps 1 to 40 onto
    // themselves; a count of 0 adds no range.
    if (fixed != 0) map.AddRange(DynamicInterchangeKind(k + 2), 1, fixed, 1);
  }
}

uint32_t AddDefinedComponentsToMap(IntegrationClusterProxy* clusterProxy, void* map) {
  clusterProxy->AddDefinedComponentsToRangeMap(*static_cast<ComponentRangeMap*>(map), kMapBases1And2ToBase1);
  return 0;
}

uint32_t AddClusterToMap(IntegrationClusterProxy* clusterProxy, void* map) {
  // The volume adds the range because it knows both bases; the count of 1 takes in the cluster's
  // own locator and none of its objects.
  clusterProxy->VolumeProxy()->AddLocatorsToMapBases1And2ToBase1(*static_cast<ComponentRangeMap*>(map),
                                                                 clusterProxy->SlowCluster(), 1);
  return 0;
}

uint32_t AddROMComponentsToMap(IntegrationClusterProxy* clusterProxy, void* map) {
  // Here the whole cluster is walked, so its objects' locators enter the map as well.
  clusterProxy->VolumeProxy()->EarlyEachClusterLocatorRange(clusterProxy->SlowCluster(), AddROMLocatorsToMap, map);
  return 0;
}
