/*
 * Drives the integration of storage volumes as a series of walks over a linked list of volume
 * proxies and the cluster proxies each one holds. The volume and cluster walks share one
 * convention: a callback returns 0 to go on, and a nonzero answer ends the walk and becomes its
 * result. The protected form of the volume walk confines a failure to the volume that raised it,
 * except for iVolumeConflict. IntegrateStorageVolumes strings these walks together with the import
 * check and the renumbering passes, whose order matters. EachVolumeCommon stands apart: it works
 * on volume records instead of proxies, and its callback returns true to go on.
 */
#include "Underpinnings/Volumes/VolumeIntegration.h"

#include "Platform/Board/SystemGlobals.h"

#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Underpinnings/Volumes/ImportChecks.h"
#include "Underpinnings/Volumes/RenumberingPasses1And4.h"
#include "Underpinnings/Volumes/RenumberingPasses2And3.h"
#include "Underpinnings/Volumes/RenumberingState.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"

// The failure that protected walks pass on to their caller. It is recognized by comparing
// references, so a failure must be this very object to get through.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iVolumeConflict;

namespace {

enum class Only { kAll, kRAM, kROM };

// Next() is read after the callback returns, so a callback must not free the volume it is given.
// Volumes whose InitOK() is false are passed over whatever the filter.
uint32_t EachVolumeProxyOf(Only only, IntegrationVolumeProxy* head, VolumeProxyFunction function, void* parameters,
                           bool protect) {
  for (IntegrationVolumeProxy* volume = head; volume != nullptr; volume = volume->Next()) {
    if (!volume->InitOK()) continue;
    if (only == Only::kRAM && volume->Kind() != kRAMVolumeProxy) continue;
    if (only == Only::kROM && volume->Kind() != kROMVolumeProxy) continue;
    // Unprotected, a failure raised by the callback leaves the whole walk and the later volumes
    // are not visited.
    if (!protect) {
      if (uint32_t result = function(volume, parameters)) return result;
      continue;
    }
    uint32_t result = 0;
    RAMReference failure = Try([&] { result = function(volume, parameters); });
    if (!failure.IsNil()) {
      // A conflict of numbers cannot be contained to one volume.
      if (failure == iVolumeConflict) Fail(failure);
      // The walk goes on with the next volume, but whatever the callback changed before it failed
      // stays changed.
      volume->SetIntegrationFailed();
      continue;
    }
    if (result != 0) return result;
  }
  return 0;
}

}  // namespace

uint32_t EachVolumeProxy(IntegrationVolumeProxy* head, VolumeProxyFunction function, void* parameters, bool protect) {
  return EachVolumeProxyOf(Only::kAll, head, function, parameters, protect);
}
uint32_t EachRAMVolumeProxy(IntegrationVolumeProxy* head, VolumeProxyFunction function, void* parameters,
                            bool protect) {
  return EachVolumeProxyOf(Only::kRAM, head, function, parameters, protect);
}
uint32_t EachROMVolumeProxy(IntegrationVolumeProxy* head, VolumeProxyFunction function, void* parameters,
                            bool protect) {
  return EachVolumeProxyOf(Only::kROM, head, function, parameters, protect);
}

// The two flags filter independently. With three clusters, one reintegrated and one other whose
// package is closed, no flags visit three, omitReintegrated alone visits two, and both visit one.
uint32_t EachClusterInVolumeProxy(IntegrationVolumeProxy* volume, ClusterProxyFunction function, void* parameters,
                                  bool omitReintegrated, bool omitClosed) {
  for (uint32_t i = 0; i < volume->NClusterProxies(); ++i) {
    IntegrationClusterProxy* cluster = volume->ClusterProxy(i);
    if (omitReintegrated && cluster->Reintegrated()) continue;
    if (omitClosed && !cluster->FastPackageIsActive()) continue;
    if (uint32_t result = function(cluster, parameters)) return result;
  }
  return 0;
}
uint32_t EachUniqueClusterInVolumeProxy(IntegrationVolumeProxy* volume, ClusterProxyFunction function,
                                        void* parameters) {
  return EachClusterInVolumeProxy(volume, function, parameters, true, false);
}
uint32_t EachActiveClusterInVolumeProxy(IntegrationVolumeProxy* volume, ClusterProxyFunction function,
                                        void* parameters) {
  return EachClusterInVolumeProxy(volume, function, parameters, true, true);
}

namespace {

// Carries the cluster callback and its filters through the single parameters pointer of a volume
// walk.
struct ClusterWalk {
  ClusterProxyFunction function;
  void* parameters;
  bool omitReintegrated;
  bool omitClosed;
};

uint32_t OneVolumeEachCluster(IntegrationVolumeProxy* volume, void* p) {
  const ClusterWalk& walk = *static_cast<const ClusterWalk*>(p);
  return EachClusterInVolumeProxy(volume, walk.function, walk.parameters, walk.omitReintegrated, walk.omitClosed);
}

}  // namespace

uint32_t EachClusterProxy(IntegrationVolumeProxy* head, ClusterProxyFunction function, void* parameters,
                          bool omitReintegrated, bool omitClosed) {
  ClusterWalk walk{function, parameters, omitReintegrated, omitClosed};
  // Protection surrounds a volume's entire cluster loop, so a contained failure in one cluster
  // also skips the remaining clusters of that volume. While limited dispatching is off, the
  // failure reaches the caller instead.
  return EachVolumeProxy(head, OneVolumeEachCluster, &walk, BringupStage::LimitedDispatchingOn());
}
uint32_t EachUniqueClusterProxy(IntegrationVolumeProxy* head, ClusterProxyFunction function, void* parameters) {
  return EachClusterProxy(head, function, parameters, true, false);
}
uint32_t EachActiveClusterProxy(IntegrationVolumeProxy* head, ClusterProxyFunction function, void* parameters) {
  return EachClusterProxy(head, function, parameters, true, true);
}

// The world bases are set from the main ROM's highest fixed numbers before any cluster assigns its
// selectors; with no main ROM proxy that step is skipped. The walk is unprotected, so a failure in
// one volume ends the assignment for all.
void AssignDefinedComponentsAndCreateShadowClusters(IntegrationVolumeProxy* head) {
  if (IntegrationVolumeProxy* mainROM = FindMainROMIntegrationVolumeProxy(head))
    InitComponentNumbersWorldBases(mainROM->GetHighestFixedClass(), mainROM->GetHighestFixedOperation(),
                                   mainROM->GetHighestFixedClassOperation(), mainROM->GetHighestFixedIntrinsic());
  EachVolumeProxy(
      head,
      [](IntegrationVolumeProxy* volume, void*) -> uint32_t {
        volume->InitVolumeRoster();
        return EachClusterInVolumeProxy(volume, [](IntegrationClusterProxy* cluster, void*) -> uint32_t {
          cluster->AssignDefinedSelectors();
          cluster->UpdateClusterTransientFields();
          return 0;
        }, nullptr);
      },
      nullptr, false);
}

void IntegrateStorageVolumes(IntegrationVolumeProxy* head) {
  IntegrationVolumeProxy* mainROM = FindMainROMIntegrationVolumeProxy(head);
  // The imports as stored, so that pass 0 can finish what a reset cut.
  EachVolumeProxy(
      head,
      [](IntegrationVolumeProxy* volume, void*) -> uint32_t {
        volume->GetImportEntries(false);
        return 0;
      },
      nullptr, true);
  RenumberPass0(mainROM, head);
  // Exports are tentative until the import check has closed every package
  // whose imports cannot be met; only the survivors' become real.
  EachActiveClusterProxy(
      head,
      [](IntegrationClusterProxy* cluster, void*) -> uint32_t {
        cluster->CollectTentativeExports();
        return 0;
      },
      nullptr);
  CheckImports(mainROM, head);
  // This walk tests afresh whether each package is active, so those closed by CheckImports drop
  // out here without any list of them being kept.
  EachActiveClusterProxy(
      head,
      [](IntegrationClusterProxy* cluster, void*) -> uint32_t {
        cluster->MakeExportsPermanent();
        return 0;
      },
      nullptr);
  EachVolumeProxy(
      head,
      [](IntegrationVolumeProxy* volume, void*) -> uint32_t {
        volume->GetImportEntries(true);
        return 0;
      },
      nullptr, true);
  RenumberPass1(mainROM, head);
  RenumberPass2And3(mainROM, head);
  RenumberPass4(mainROM, head);
}

RAMReference FindPersistentCluster(IntegrationVolumeProxy* head) {
  RAMReference found;
  EachActiveClusterProxy(
      head,
      [](IntegrationClusterProxy* cluster, void* p) -> uint32_t {
        if (!cluster->IsSystemClusterProxy()) return 0;
        *static_cast<RAMReference*>(p) = cluster->FastCluster();
        // The nonzero answer ends both the cluster loop and the volume loop, so the first match in
        // list order wins.
        return 1;
      },
      &found);
  return found;
}

bool EachVolumeCommon(uint32_t n, IntegrationVolumeRecord* records, VolumeHeaderFunction function, void* parameters,
                      bool ramOnly) {
  for (uint32_t i = 0; i < n; ++i) {
    // The proxy lives for one iteration only, so the callback must not keep a reference to it.
    SimpleVolumeProxy header(records[i].volumeBase, true);
    if (!header.InitOK()) continue;
    Address heapInfo = header.GetAttribute(vaHeapInfo);
    if (heapInfo.IsNil()) return true;
    uint32_t kind = SimpleVolumeProxy::GetLimitedArrayWord(heapInfo, VolumeHeapInfo::kindWord);
    // Kinds above the last known one are skipped even when ramOnly is false, so the callback never
    // receives a volume of unknown kind.
    if (kind > kROMVolumeAlternate) continue;
    if (ramOnly && kind != kRAMHeapVolume) continue;
    // False is returned only when the callback stops the walk; with no records the answer is true.
    if (!function(header, parameters)) return false;
  }
  return true;
}
