// Rewriting the numbers stored in a volume's objects while volumes are
// integrated: given a component range map (old value to new value, per
// kind), every locator of a cluster is walked; an indirect locator gets the
// image of the reference it holds, a RAM object the image of its class and
// of every component its formats name (classes, operations, class
// operations, intrinsics, references), and an object whose class vanished
// is destroyed; the lists of a cluster's script-class numbers (class 614),
// which the cluster proxies rewrite themselves, are left as they are.
// Nothing is dispatched: formats come from the early class summary cache
// and the extra-format derivation.
//
// The volume steps (the volume proxies' RenumberCommon and its parts) are
// members of the proxies; this header has the walk's records and the map
// builders that the renumbering passes hand to the cluster-proxy walks.
#pragma once

#include <cstdint>

#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/ClusterRenumbering.h"  // RenumberComponentSelector
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/ComponentRangeMap.h"
#include "Underpinnings/ObjectFramework/EarlyComponentWalk.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/References.h"

class EarlyClassSummaryCache;
class IntegrationClusterProxy;
class IntegrationVolumeProxy;

// What the walk over a cluster's locators carries. An ignore entry is set
// for dkNone always, and for a kind whose components cannot change: the map
// keeps unmapped values and maps nothing of that kind.
struct RenumberObjectRangeParameters {
  IntegrationVolumeProxy* vol;
  RAMHeap heap;  // the volume's target heap
  EarlyClassSummaryCache* classCache;
  const ComponentRangeMap* map;
  uint8_t ignore[kComponentIgnoreTableSize];
  // The cluster being renumbered, or nil: its own component words (a code
  // package's bases) are renumbering state its proxy writes, which the
  // walk leaves alone; only its references are renumbered.
  RAMReference cluster;

  RenumberObjectRangeParameters(IntegrationVolumeProxy* volume, EarlyClassSummaryCache& cache,
                                const ComponentRangeMap& renumbering);
};

// A ClusterLocatorRangeFunction over `count` locators from `first`:
// renumbers indirect locators and RAM objects, destroys RAM objects whose
// class is gone (unless pristine) or whose formats cannot be had, and
// skips every other kind. Always goes on.
bool RenumberObjectRange(RAMReference first, uint32_t count, void* parameters);

// The components the system itself numbers (every kind from 1 up to the
// main ROM's fixed count) onto themselves. They never vanish, so no map of
// what survives may lose them; add them before any package's own ranges,
// which they must not override. The counts are the main ROM's, else those
// of the first volume from `volumes` on that holds the system package,
// else those of the running system's package cluster.
void AddFixedComponentsToMap(ComponentRangeMap& map, IntegrationVolumeProxy* mainROM, IntegrationVolumeProxy* volumes);

// Map builders, as cluster-proxy walks (params: the ComponentRangeMap);
// each answers 0 to go on.
// The proxy's defined components, base 2 and base 1 onto base 1.
uint32_t AddDefinedComponentsToMap(IntegrationClusterProxy* clusterProxy, void* map);
// The cluster's own locator (its slow cluster) onto itself, from both bases.
uint32_t AddClusterToMap(IntegrationClusterProxy* clusterProxy, void* map);
// Every locator of a ROM cluster (its slow cluster) onto itself.
uint32_t AddROMComponentsToMap(IntegrationClusterProxy* clusterProxy, void* map);
