// The walks of volume integration over the proxy list and its cluster
// proxies, and the steps that number the components every volume defines.
// A walk function answers 0 to go on; a non-zero answer stops the walk and
// is its result.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/Volumes/IntegrationVolumeProxy.h"
#include "Underpinnings/Volumes/SimpleVolumeProxy.h"

// Raised when the component numbers of a volume collide in a way that
// cannot be renumbered: it ends the whole integration step. Nil until the
// bring-up binds it.
extern RAMReference iVolumeConflict;

using VolumeProxyFunction = uint32_t (*)(IntegrationVolumeProxy* volume, void* parameters);
using ClusterProxyFunction = uint32_t (*)(IntegrationClusterProxy* cluster, void* parameters);

// Visits the proxies whose initOK holds, in list order. With protect each
// call runs in its own exception frame: iVolumeConflict is raised again,
// any other failure drops that volume (its initOK cleared) and the walk
// goes on. Without protect failures pass through.
uint32_t EachVolumeProxy(IntegrationVolumeProxy* head, VolumeProxyFunction function, void* parameters, bool protect);
uint32_t EachRAMVolumeProxy(IntegrationVolumeProxy* head, VolumeProxyFunction function, void* parameters,
                            bool protect);
uint32_t EachROMVolumeProxy(IntegrationVolumeProxy* head, VolumeProxyFunction function, void* parameters,
                            bool protect);

// The volume's cluster proxies in array order, leaving out reintegrated
// ones and those whose package is not active when asked.
uint32_t EachClusterInVolumeProxy(IntegrationVolumeProxy* volume, ClusterProxyFunction function, void* parameters,
                                  bool omitReintegrated = false, bool omitClosed = false);
uint32_t EachUniqueClusterInVolumeProxy(IntegrationVolumeProxy* volume, ClusterProxyFunction function,
                                        void* parameters);
uint32_t EachActiveClusterInVolumeProxy(IntegrationVolumeProxy* volume, ClusterProxyFunction function,
                                        void* parameters);

// Every cluster proxy of every volume; protected once dispatching is on
// (exception frames need it).
uint32_t EachClusterProxy(IntegrationVolumeProxy* head, ClusterProxyFunction function, void* parameters,
                          bool omitReintegrated = false, bool omitClosed = false);
uint32_t EachUniqueClusterProxy(IntegrationVolumeProxy* head, ClusterProxyFunction function, void* parameters);
uint32_t EachActiveClusterProxy(IntegrationVolumeProxy* head, ClusterProxyFunction function, void* parameters);

// Gives the world's allocator the main ROM's fixed numbers, then for each
// volume: its roster, and for each cluster proxy its new numbers and its
// transient fields.
void AssignDefinedComponentsAndCreateShadowClusters(IntegrationVolumeProxy* head);
// The integration proper, after the components are assigned: the imports
// read and an interrupted renumbering finished (pass 0), exports collected,
// packages whose imports cannot be met closed, imports resolved, then the
// numbers stored in every RAM volume's objects cleared of vanished
// components (pass 1), moved to their new values (passes 2 and 3) and
// cleared again (pass 4). A volume that fails drops out; a conflict of
// numbers (iVolumeConflict) ends the integration.
void IntegrateStorageVolumes(IntegrationVolumeProxy* head);
// The fast cluster of the first active system package cluster proxy, or nil.
RAMReference FindPersistentCluster(IntegrationVolumeProxy* head);

// A walk over volume records without proxies: the function gets each
// accepted header of a known heap kind (RAM only with ramOnly); a record
// without heap information ends the walk with true, a false answer ends it
// with false.
using VolumeHeaderFunction = bool (*)(SimpleVolumeProxy& header, void* parameters);
bool EachVolumeCommon(uint32_t n, IntegrationVolumeRecord* records, VolumeHeaderFunction function, void* parameters,
                      bool ramOnly);
