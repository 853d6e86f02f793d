/*
 * Resolves the imports of volumes being integrated and repeats the check of their packages until
 * no more of them fail. ScanImport fills one renumbering entry per import and, when given a range
 * map, finds its new components through the main interchange table. CheckImports sweeps over all
 * volumes; for each one it gathers the undefined imports and lets every active cluster try to
 * resolve its own against them.
 */
#include "Underpinnings/Volumes/ImportChecks.h"

#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/Volumes/MainInterchangeCalls.h"
#include "Underpinnings/Volumes/VolumeImportTable.h"
#include "Underpinnings/Volumes/VolumeIntegration.h"

namespace {

// Resolves an import against the exports and imaginary numbers of the
// main table.
void Resolve(ImportRenumberingEntry& entry, const uint8_t* cliqueName, uint32_t index, const ComponentRangeMap& map) {
  // Tries three sources in order: the mapped old component, a real export, then imaginary numbers.
  // The caller has already set newQuantity1 to the full quantity, so only a split import has to
  // change it.
  const uint8_t kind = entry.kind;
  const uint32_t quantity = entry.quantity;
  // Met by a closed package of this volume: its components keep being
  // found under their new numbers.
  if (entry.component != 0) {
    uint32_t mapped = map.Map(DynamicInterchangeKind(kind), entry.component);
    if (mapped != 0) {
      entry.newComponent1 = mapped;
      MainAddImport(kind, cliqueName, index, quantity, mapped);
      return;
    }
  }
  uint32_t exported = 0, base = 0;
  // The index test also keeps exported - index below from wrapping round.
  if (MainFindExport(kind, cliqueName, exported, base) == dsExport && index < exported) {
    entry.newComponent1 = entry.Advance(base, index);
    if (exported - index >= quantity) {
      entry.validQuantity = quantity;
      return;
    }
    // The export covers only the start; the rest is imaginary.
    entry.validQuantity = exported - index;
    // Importing 10 units from index 5 of an export of 8 leaves 3 valid units and 7 imaginary ones
    // starting at index 8. If the imaginary range happens to follow on directly, the import stays
    // in one piece; otherwise it is split after 3.
    uint32_t rest = MainFindImaginary(kind, cliqueName, exported, quantity - entry.validQuantity);
    if (rest != entry.Advance(entry.newComponent1, entry.validQuantity)) {
      entry.newQuantity1 = entry.validQuantity;
      entry.newComponent2 = rest;
    }
    return;
  }
  entry.newComponent1 = MainFindImaginary(kind, cliqueName, index, quantity);
}

}  // namespace

// Entries are filled in the order of the calls, with next as the position shared between them.
uint32_t ScanImport(uint8_t kind, const uint8_t* cliqueName, uint32_t index, uint32_t quantity, uint32_t quantity1,
                    uint32_t component, uint32_t component1, uint32_t component2, uint32_t, uint32_t,
                    void* parameters) {
  auto& scan = *static_cast<ScanImportParameters*>(parameters);
  // The array has the room the table's entry count claims; a damaged
  // table may hold more live entries than that.
  if (scan.next >= scan.entries->size()) Fail(iCannotIntegrateVolume);
  ImportRenumberingEntry& entry = (*scan.entries)[scan.next++];
  entry = ImportRenumberingEntry{};
  entry.kind = kind;
  entry.quantity = quantity;
  entry.quantity1 = quantity1;
  entry.component = component;
  entry.component1 = component1;
  entry.component2 = component2;
  entry.newQuantity1 = quantity;
  if (scan.map != nullptr) Resolve(entry, cliqueName, index, *scan.map);
  return erContinue;
}

bool AccumulateUndefinedImport(uint8_t kind, const uint8_t*, uint32_t component, uint32_t quantity,
                               void* parameters) {
  static_cast<ComponentRangeSet*>(parameters)->AddRange(DynamicInterchangeKind(kind), component, quantity);
  return true;
}

uint32_t CheckImportsForOnePackage(IntegrationClusterProxy* cluster, void* parameters) {
  auto& check = *static_cast<CheckImportsOneParameters*>(parameters);
  if (!cluster->TryResolveImports(*check.undefinedImports, *check.classCache)) ++check.closedClustersCount;
  return 0;
}

// The undefined imports are gathered once, before the clusters are tried, so closures made during
// this walk are not reflected until the next sweep.
uint32_t CheckImportsForOneVolume(IntegrationVolumeProxy* volume, void* parameters) {
  auto& check = *static_cast<CheckImportsOneParameters*>(parameters);
  ComponentRangeSet undefined;
  EarlyEachUndefinedImportOnVolume(*volume, volume->StorageVolumeCluster(), volume->VolumeImportTable(), true,
                                   &AccumulateUndefinedImport, &undefined);
  EarlyClassSummaryCache cache(check.mainROM, volume, check.mainROM != nullptr);
  // Works on a copy, because the set and the cache are locals whose addresses must not remain in
  // the shared parameters. Only the count is carried back.
  CheckImportsOneParameters one = check;
  one.closedClustersCount = 0;
  one.undefinedImports = &undefined;
  one.classCache = &cache;
  EachActiveClusterInVolumeProxy(volume, &CheckImportsForOnePackage, &one);
  check.closedClustersCount += one.closedClustersCount;
  return 0;
}

namespace {

uint32_t CountClusterProxies(IntegrationVolumeProxy* head) {
  uint32_t count = 0;
  for (IntegrationVolumeProxy* volume = head; volume != nullptr; volume = volume->Next())
    if (volume->InitOK()) count += volume->NClusterProxies();
  return count;
}

}  // namespace

uint32_t CheckImports(IntegrationVolumeProxy* mainROM, IntegrationVolumeProxy* head) {
  // If every sweep but the last closes at least one cluster, n clusters need at most n + 1 sweeps:
  // 3 clusters, 4 sweeps. The limit also ends the loop should a cluster be counted again and
  // again.
  const uint32_t maxSweeps = CountClusterProxies(head) + 1;
  CheckImportsOneParameters check;
  check.mainROM = mainROM;
  uint32_t sweeps = 0;
  do {
    // Counts one sweep only; a total over all sweeps would never return to 0.
    check.closedClustersCount = 0;
    EachVolumeProxy(head, &CheckImportsForOneVolume, &check, true);
    ++sweeps;
  } while (check.closedClustersCount != 0 && sweeps < maxSweeps);
  return sweeps;
}
