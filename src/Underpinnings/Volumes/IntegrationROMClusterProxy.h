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

  // The shadow cluster, made in the target heap the first time: a changes
  // cluster of the table's class over the ROM cluster's fast locator,
  // filled from the ROM cluster. Nil when the heap has no room.
  virtual RAMReference AllocateShadowCluster();
  // Fills the new shadow cluster; each level then calls its base level.
  virtual void InitShadowClusterFields(uint32_t fixedSize);
  // The target heap's page of the shadow cluster that stands for the ROM
  // page of `romReference`.
  int32_t FindShadowPage(uint32_t romReference);

  IntegrationROMVolumeProxy* ROMVolumeProxy() const;
  uint32_t ClusterROMReference() const { return clusterROMReference; }
  RAMReference ShadowCluster() const { return shadowCluster; }

 protected:
  uint32_t clusterROMReference;
  FindShadowPageCache shadowPageCache;
  RAMReference slowCluster;
  RAMReference shadowCluster;
  bool reintegrated = false;

  // The class of the shadow cluster and where its extra data begins.
  virtual ClassNumber ShadowClass() const = 0;
  virtual uint32_t ShadowFixedSize() const = 0;
};

class IntegrationROMPackageClusterProxy : public IntegrationROMClusterProxy {
 public:
  using IntegrationROMClusterProxy::IntegrationROMClusterProxy;
  void InitShadowClusterFields(uint32_t fixedSize) override;

 protected:
  ClassNumber ShadowClass() const override;
  uint32_t ShadowFixedSize() const override;
};

// A ROM patch package's shadow is a plain code package cluster.
class IntegrationROMCodePackageClusterProxy : public IntegrationROMPackageClusterProxy {
 public:
  using IntegrationROMPackageClusterProxy::IntegrationROMPackageClusterProxy;
  void InitShadowClusterFields(uint32_t fixedSize) override;

 protected:
  ClassNumber ShadowClass() const override;
  uint32_t ShadowFixedSize() const override;
};

class IntegrationSystemPackageClusterProxy : public IntegrationROMCodePackageClusterProxy {
 public:
  using IntegrationROMCodePackageClusterProxy::IntegrationROMCodePackageClusterProxy;
  void InitShadowClusterFields(uint32_t fixedSize) override;

 protected:
  ClassNumber ShadowClass() const override;
  uint32_t ShadowFixedSize() const override;
};
