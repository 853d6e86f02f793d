#include "Underpinnings/Volumes/RenumberingState.h"

#include "Underpinnings/ObjectFramework/ClassSummaryCache.h"
#include "Underpinnings/ObjectFramework/ComponentRangeMap.h"
#include "Underpinnings/Volumes/ImportRenumberingEntry.h"
#include "Underpinnings/Volumes/IntegrationRAMClusterProxy.h"
#include "Underpinnings/Volumes/IntegrationRAMVolumeProxy.h"
#include "Underpinnings/Volumes/VolumeIntegration.h"

namespace {

// The cluster proxies of a RAM volume are all RAM cluster proxies.
template <class Function>
void EachRAMCluster(IntegrationRAMVolumeProxy& volume, Function function) {
  for (uint32_t i = 0; i < volume.NClusterProxies(); ++i)
    function(*static_cast<IntegrationRAMClusterProxy*>(volume.ClusterProxy(i)));
}

bool HasPendingPieces(const ImportRenumberingEntry& entry) {
  return entry.component != 0 && (entry.component1 != 0 || entry.component2 != 0);
}

}  // namespace

// ---- Cluster proxies -----------------------------------------------------------------------

void IntegrationRAMClusterProxy::AddInterruptedRenumberingToMap(ComponentRangeMap& map) {
  AddDefinedComponentsToRangeMap(map, kMapBases1And2ToBase1);
}

void IntegrationRAMClusterProxy::FinishInterruptedRenumbering(const ComponentRangeMap& map,
                                                              EarlyClassSummaryCache& classCache) {
  volumeProxy->RenumberComponents(map, classCache, FastCluster());
}

void IntegrationRAMClusterProxy::ForgetInterruptedRenumbering() { ForgetComponentBase2(); }

// ---- Volume proxies ------------------------------------------------------------------------

void IntegrationRAMVolumeProxy::AddInterruptedRenumberingToMap(ComponentRangeMap& map) {
  EachRAMCluster(*this, [&](IntegrationRAMClusterProxy& cluster) { cluster.AddInterruptedRenumberingToMap(map); });
}

void IntegrationRAMVolumeProxy::AddInterruptedImportRenumberingToMap(ComponentRangeMap& map) const {
  for (const ImportRenumberingEntry& entry : importEntries)
    if (HasPendingPieces(entry)) entry.AddRenumberRange(map, rdTwoToOne);
}

bool IntegrationRAMVolumeProxy::HasInterruptedImportRenumbering() const {
  for (const ImportRenumberingEntry& entry : importEntries)
    if (HasPendingPieces(entry)) return true;
  return false;
}

void IntegrationRAMVolumeProxy::FinishInterruptedRenumbering(IntegrationVolumeProxy* mainROM,
                                                             const ComponentRangeMap& map) {
  EarlyClassSummaryCache classCache(mainROM, this, mainROM != nullptr);
  RenumberAbbreviatedClassHashTable(classCache, map);
  RenumberVolumeCluster(classCache);
  EachRAMCluster(*this,
                 [&](IntegrationRAMClusterProxy& cluster) { cluster.FinishInterruptedRenumbering(map, classCache); });
}

void IntegrationRAMVolumeProxy::ForgetInterruptedRenumbering() {
  EachRAMCluster(*this, [](IntegrationRAMClusterProxy& cluster) { cluster.ForgetInterruptedRenumbering(); });
  ForgetRelocationBase2();
  for (ImportRenumberingEntry& entry : importEntries)
    if (HasPendingPieces(entry)) entry.CleanUpImportRenumberInfo(rdTwoToOne);
}

// ---- The state as a whole ------------------------------------------------------------------

uint32_t WriteRenumberingState(IntegrationVolumeProxy* head) {
  EachRAMVolumeProxy(
      head,
      [](IntegrationVolumeProxy* proxy, void*) -> uint32_t {
        auto& volume = *static_cast<IntegrationRAMVolumeProxy*>(proxy);
        volume.WriteImportEntries();
        volume.WriteVolumeBases();
        EachRAMCluster(volume, [](IntegrationRAMClusterProxy& cluster) { cluster.WriteComponentBases(); });
        return 0;
      },
      nullptr, true);
  return 0;
}

namespace {

struct Pass0Parameters {
  IntegrationVolumeProxy* mainROM;
  ComponentRangeMap map{false};
};

IntegrationRAMVolumeProxy& RAMVolume(IntegrationVolumeProxy* volume) {
  return *static_cast<IntegrationRAMVolumeProxy*>(volume);
}

}  // namespace

void RenumberPass0(IntegrationVolumeProxy* mainROM, IntegrationVolumeProxy* head) {
  Pass0Parameters parameters{mainROM};
  EachRAMVolumeProxy(
      head,
      [](IntegrationVolumeProxy* volume, void* p) -> uint32_t {
        RAMVolume(volume).AddInterruptedRenumberingToMap(static_cast<Pass0Parameters*>(p)->map);
        return 0;
      },
      &parameters, true);
  WriteRenumberingState(head);
  EachRAMVolumeProxy(
      head,
      [](IntegrationVolumeProxy* proxy, void* p) -> uint32_t {
        auto& params = *static_cast<Pass0Parameters*>(p);
        IntegrationRAMVolumeProxy& volume = RAMVolume(proxy);
        // The shared numbers of every volume's clusters, and this volume's
        // own import numbers.
        ComponentRangeMap map = params.map;
        volume.AddInterruptedImportRenumberingToMap(map);
        // Nothing pending: no object is visited.
        if (volume.Relocation2Present() || !map.MapIsIdentity())
          volume.FinishInterruptedRenumbering(params.mainROM, map);
        return 0;
      },
      &parameters, true);
  EachRAMVolumeProxy(
      head,
      [](IntegrationVolumeProxy* volume, void*) -> uint32_t {
        RAMVolume(volume).ForgetInterruptedRenumbering();
        return 0;
      },
      nullptr, true);
  WriteRenumberingState(head);
}
