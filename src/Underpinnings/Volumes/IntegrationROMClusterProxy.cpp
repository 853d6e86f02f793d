#include "Underpinnings/Volumes/IntegrationROMClusterProxy.h"

#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/Volumes/IntegrationROMVolumeProxy.h"

IntegrationROMClusterProxy::IntegrationROMClusterProxy(IntegrationROMVolumeProxy* volume, RAMReference cluster,
                                                       uint32_t romReference)
    : IntegrationClusterProxy(volume, cluster),
      clusterROMReference(romReference),
      slowCluster(cluster),
      shadowCluster(volume->FindCorrespondingRAMCluster(cluster)),
      reintegrated(!shadowCluster.IsNil()) {}

IntegrationROMVolumeProxy* IntegrationROMClusterProxy::ROMVolumeProxy() const {
  return static_cast<IntegrationROMVolumeProxy*>(volumeProxy);
}

RAMReference IntegrationROMClusterProxy::FastCluster() {
  return volumeProxy->EarlyMakeFastUsableReference(EarlyGeneralReference(clusterROMReference));
}

void IntegrationROMClusterProxy::UpdateClusterTransientFields() {
  if (shadowCluster.IsNil()) return;
  volumeProxy->EarlyWritePointerField(shadowCluster, BlockClusterFields::sourceRosterOffset,
                                      volumeProxy->GetVolumeRoster());
  volumeProxy->EarlyWritePointerField(shadowCluster, PersistentClusterFields::shadowRosterOffset,
                                      volumeProxy->TargetHeap().VolumeRoster());
}
