#include "Underpinnings/Volumes/RenumberingPasses1And4.h"

#include <utility>

#include "Underpinnings/Volumes/IntegrationRAMVolumeProxy.h"
#include "Underpinnings/Volumes/Renumbering.h"
#include "Underpinnings/Volumes/RenumberingState.h"
#include "Underpinnings/Volumes/VolumeIntegration.h"

void IntegrationRAMVolumeProxy::RenumberPass1(IntegrationVolumeProxy* mainROM,
                                              const ComponentRangeMap& activePackagesComponents) {
  ComponentRangeMap activeMap = activePackagesComponents;
  ComponentRangeMap volumeMap(true);
  // What the system numbers itself lives on whatever packages closed.
  AddFixedComponentsToMap(volumeMap, mainROM, this);
  // What the volume imports keeps its numbers, in closed and in active
  // packages alike: the single range, or both pieces of an import that is
  // split (its second piece is often imaginary, which nothing else maps).
  // An active package's imaginary numbers are those a package installed
  // later is to satisfy; clearing them would lose the references for good.
  for (const ImportRenumberingEntry& entry : importEntries) {
    DynamicInterchangeKind kind = DynamicInterchangeKind(entry.kind);
    auto keep = [&](uint32_t first, uint32_t items) {
      if (first == 0 || items == 0) return;
      volumeMap.AddRange(kind, first, items, first);
      activeMap.AddRange(kind, first, items, first);
    };
    if (entry.component != 0) {
      keep(entry.component, entry.quantity);
    } else {
      keep(entry.component1, entry.quantity1);
      keep(entry.component2, entry.quantity - entry.quantity1);
    }
  }
  EachUniqueClusterInVolumeProxy(this, AddClusterToMap, &volumeMap);
  // The objects of the volume's lasting clusters belong to no package:
  // open or closed, a package keeps what it holds of them.
  AddLastingClustersToMap(volumeMap);
  AddLastingClustersToMap(activeMap);
  // Only the main RAM heap holds references to the main ROM's objects.
  if (mainROM != nullptr && IsMainRAMVolumeProxy()) {
    EachClusterInVolumeProxy(mainROM, AddROMComponentsToMap, &volumeMap);
    EachClusterInVolumeProxy(mainROM, AddROMComponentsToMap, &activeMap);
  }
  // The abbreviated classes of every package of the volume stay, closed
  // ones' too.
  ComponentRangeMap hashMap = volumeMap;
  EachClusterInVolumeProxy(this, AddDefinedComponentsToMap, &hashMap);
  RenumberCommon(mainROM, activeMap, volumeMap, hashMap);
}

void IntegrationRAMVolumeProxy::AddLastingClustersToMap(ComponentRangeMap& map) {
  auto add = [](RAMReference first, uint32_t count, void* p) {
    auto& [volume, target] = *static_cast<std::pair<IntegrationRAMVolumeProxy*, ComponentRangeMap*>*>(p);
    volume->AddLocatorsToMapBases1And2ToBase1(*target, first, count);
    return true;
  };
  std::pair<IntegrationRAMVolumeProxy*, ComponentRangeMap*> walk{this, &map};
  for (RAMReference cluster : lastingClusters) EarlyEachClusterLocatorRange(cluster, add, &walk);
}

// The same maps as pass 1: after passes 2 and 3 the imports hold their
// new numbers, which stay.
void IntegrationRAMVolumeProxy::RenumberPass4(IntegrationVolumeProxy* mainROM,
                                              const ComponentRangeMap& activePackagesComponents) {
  RenumberPass1(mainROM, activePackagesComponents);
}

namespace {

// What the system numbers itself, every active package's components and
// every cluster's own locator; nothing else keeps its number.
ComponentRangeMap ActivePackagesComponents(IntegrationVolumeProxy* mainROM, IntegrationVolumeProxy* head) {
  ComponentRangeMap map(true);
  AddFixedComponentsToMap(map, mainROM, head);
  EachActiveClusterProxy(head, AddDefinedComponentsToMap, &map);
  EachUniqueClusterProxy(head, AddClusterToMap, &map);
  return map;
}

uint32_t RenumberVolumePass1(IntegrationVolumeProxy* volume, void* p) {
  const auto& parameters = *static_cast<const RenumberPass1And4Parameters*>(p);
  static_cast<IntegrationRAMVolumeProxy*>(volume)->RenumberPass1(parameters.mainROM,
                                                                 *parameters.activePackagesComponents);
  return 0;
}

uint32_t RenumberVolumePass4(IntegrationVolumeProxy* volume, void* p) {
  const auto& parameters = *static_cast<const RenumberPass1And4Parameters*>(p);
  static_cast<IntegrationRAMVolumeProxy*>(volume)->RenumberPass4(parameters.mainROM,
                                                                 *parameters.activePackagesComponents);
  return 0;
}

}  // namespace

void RenumberPass1(IntegrationVolumeProxy* mainROM, IntegrationVolumeProxy* head) {
  ComponentRangeMap activePackagesComponents = ActivePackagesComponents(mainROM, head);
  RenumberPass1And4Parameters parameters{mainROM, &activePackagesComponents};
  WriteRenumberingState(head);
  EachRAMVolumeProxy(head, RenumberVolumePass1, &parameters, true);
  WriteRenumberingState(head);
}

void RenumberPass4(IntegrationVolumeProxy* mainROM, IntegrationVolumeProxy* head) {
  ComponentRangeMap activePackagesComponents = ActivePackagesComponents(mainROM, head);
  RenumberPass1And4Parameters parameters{mainROM, &activePackagesComponents};
  EachRAMVolumeProxy(head, RenumberVolumePass4, &parameters, true);
}
