// Cluster proxies of a ROM volume's package clusters. A ROM cluster cannot
// be written, so it is read through its slow (image) form; its fast form
// goes through the ROM roster's page indirections and so, once its pages
// have RAM pages, names the RAM locator of its changes (shadow) cluster.
#pragma once

#include <cstdint>

#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/Volumes/IntegrationClusterProxy.h"

class IntegrationROMVolumeProxy;

class IntegrationROMClusterProxy : public IntegrationClusterProxy {
 public:
  IntegrationROMClusterProxy(IntegrationROMVolumeProxy* volume, RAMReference cluster, uint32_t romReference);

  bool Reintegrated() override { return reintegrated; }
  RAMReference FastCluster() override;
  RAMReference SlowCluster() override { return slowCluster; }
  // The rosters into the shadow cluster (when there is one).
  void UpdateClusterTransientFields() override;

  IntegrationROMVolumeProxy* ROMVolumeProxy() const;
  uint32_t ClusterROMReference() const { return clusterROMReference; }
  RAMReference ShadowCluster() const { return shadowCluster; }

 protected:
  uint32_t clusterROMReference;
  FindShadowPageCache shadowPageCache;
  RAMReference slowCluster;
  RAMReference shadowCluster;
  bool reintegrated = false;
};

class IntegrationROMPackageClusterProxy : public IntegrationROMClusterProxy {
 public:
  using IntegrationROMClusterProxy::IntegrationROMClusterProxy;
};

class IntegrationROMCodePackageClusterProxy : public IntegrationROMPackageClusterProxy {
 public:
  using IntegrationROMPackageClusterProxy::IntegrationROMPackageClusterProxy;
};

class IntegrationSystemPackageClusterProxy : public IntegrationROMCodePackageClusterProxy {
 public:
  using IntegrationROMCodePackageClusterProxy::IntegrationROMCodePackageClusterProxy;
};
