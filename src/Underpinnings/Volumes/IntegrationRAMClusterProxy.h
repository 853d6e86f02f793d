// Cluster proxies of a RAM volume (the main RAM heap or a RAM card): the
// plain one, the persistent-cluster one that also numbers the script
// classes the cluster defines itself, and the code-package one that adds
// the four kinds native code defines. Each writes its numbers back into
// the cluster so that an interrupted renumbering can be finished.
#pragma once

#include <cstdint>
#include <vector>

#include "Underpinnings/Volumes/IntegrationClusterProxy.h"

class EarlyClassSummaryCache;

class IntegrationRAMClusterProxy : public IntegrationClusterProxy {
 public:
  IntegrationRAMClusterProxy(IntegrationVolumeProxy* volume, RAMReference cluster)
      : IntegrationClusterProxy(volume, cluster), cluster(cluster) {}

  RAMReference FastCluster() override { return cluster; }
  RAMReference SlowCluster() override { return cluster; }
  // The volume's roster into the cluster's sourceRoster.
  void UpdateClusterTransientFields() override;
  // The cluster's locator runs, in their domestic forms.
  void AddDefinedComponentsToRangeMap(ComponentRangeMap& map, uint32_t direction) override;
  virtual void WriteComponentBases() {}
  virtual void ForgetComponentBase2() {}

  // Finishing a renumbering a reset cut short (RenumberingState.cpp): what
  // the cluster's objects may still hold maps to the numbering they are
  // headed for, then the old numbering is forgotten.
  void AddInterruptedRenumberingToMap(ComponentRangeMap& map);
  void FinishInterruptedRenumbering(const ComponentRangeMap& map, EarlyClassSummaryCache& classCache);
  void ForgetInterruptedRenumbering();

 protected:
  RAMReference cluster;
};

class IntegrationRAMPersistentClusterProxy : public IntegrationRAMClusterProxy {
 public:
  using IntegrationRAMClusterProxy::IntegrationRAMClusterProxy;

  // Loads the script classes' numbers from the cluster's two lists.
  void SecondaryInit() override;
  bool EarlyEachDefinedComponentSelector(DefinedComponentFunction function, void* parameters) override;
  void AssignDefinedSelectors() override;
  // Also the volume's roster into shadowRoster.
  void UpdateClusterTransientFields() override;
  void AddDefinedComponentsToRangeMap(ComponentRangeMap& map, uint32_t direction) override;
  void AddOldAndNewComponentsToRangeSets(ComponentRangeSet& oldSet, ComponentRangeSet& newSet) override;
  uint32_t NewValueForNonObjectComponent(DynamicInterchangeKind kind, uint32_t component) override;
  bool SetUpComponentBasesForPass2(const ComponentRangeSet& oldSet, const ComponentRangeSet& newSet,
                                   ComponentRangeMap& interimMap, ComponentRangeSet& combinedSet) override;
  bool SetUpComponentBasesForPass3() override;
  void WriteComponentBases() override;
  void ForgetComponentBase2() override;

  uint32_t NumScriptClasses() const { return uint32_t(scriptClassesBase1.size()); }
  uint32_t ScriptClassBase1(uint32_t i) const { return scriptClassesBase1[i]; }
  uint32_t ScriptClassBase2(uint32_t i) const { return scriptClassesBase2[i]; }
  uint32_t ScriptClassesNewBase() const { return scriptClassesNewBase; }

 protected:
  // The two class-number lists, usable and resolved; nil when missing.
  RAMReference ScriptClassList(uint32_t offset);

  std::vector<uint32_t> scriptClassesBase1;
  std::vector<uint32_t> scriptClassesBase2;
  uint32_t scriptClassesNewBase = 0;
};

class IntegrationRAMCodePackageClusterProxy : public IntegrationRAMPersistentClusterProxy {
 public:
  using IntegrationRAMPersistentClusterProxy::IntegrationRAMPersistentClusterProxy;

  void AddDefinedComponentsToRangeMap(ComponentRangeMap& map, uint32_t direction) override;
  void AddOldAndNewComponentsToRangeSets(ComponentRangeSet& oldSet, ComponentRangeSet& newSet) override;
  void WriteComponentBases() override;
  void ForgetComponentBase2() override;
};
