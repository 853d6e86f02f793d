// The integration record of one cluster of a volume being integrated: a
// plain host record (never an object of the store) that reads the cluster
// only through its volume's proxy, knows the four ranges of non-object
// components the cluster defines and the numbers its objects last stored
// them under, and receives the numbers they get in this integration.
// The RAM and ROM cluster proxies derive from it; the virtual slots keep
// the family's order. The creator deletes a proxy; the destructor is
// virtual (after the slots) so that a subclass's own arrays go with it.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/ComponentRangeMap.h"
#include "Underpinnings/ObjectFramework/ComponentRangeSet.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/Packages/MethodPatch.h"  // kPatchPackageClusterClass

class EarlyClassSummaryCache;
class IntegrationVolumeProxy;

// One kind's range of defined components.
struct ComponentBases {
  uint32_t count = 0;    // how many the cluster defines
  uint32_t base1 = 0;    // the selector its objects stored the first under
  uint32_t base2 = 0;    // a second old numbering while renumbering, else 0
  uint32_t newBase = 0;  // the first number of this integration
};

// Which way AddDefinedComponentsToRangeMap maps; any non-zero value maps
// base 1 to the new numbers.
enum ComponentMappingDirection : uint32_t { kMapBases1And2ToBase1 = 0, kMapBase1ToNew = 1 };

// A walk over defined components: (kind, first, count, parameters); false
// ends the walk.
using DefinedComponentFunction = bool (*)(DynamicInterchangeKind kind, uint32_t first, uint32_t count,
                                          void* parameters);

class IntegrationClusterProxy {
 public:
  // Reads the cluster's class through the volume. Code packages take their
  // four records from the cluster (normalised: see the .cpp), packages and
  // object clusters get empty records, any other class leaves initOK false.
  IntegrationClusterProxy(IntegrationVolumeProxy* volumeProxy, RAMReference cluster);
  virtual ~IntegrationClusterProxy() = default;
  IntegrationClusterProxy(const IntegrationClusterProxy&) = delete;
  IntegrationClusterProxy& operator=(const IntegrationClusterProxy&) = delete;

  virtual void SecondaryInit() {}
  virtual bool Reintegrated() { return false; }
  virtual RAMReference FastCluster() = 0;
  virtual RAMReference SlowCluster() = 0;
  virtual bool IsSystemClusterProxy();
  virtual bool EarlyEachDefinedComponentSelector(DefinedComponentFunction function, void* parameters);
  virtual void AssignDefinedSelectors();
  virtual void UpdateClusterTransientFields() = 0;
  virtual void AddDefinedComponentsToRangeMap(ComponentRangeMap& /*map*/, uint32_t /*direction*/) {}
  virtual void AddOldAndNewComponentsToRangeSets(ComponentRangeSet& /*oldSet*/, ComponentRangeSet& /*newSet*/) {}
  virtual uint32_t NewValueForNonObjectComponent(DynamicInterchangeKind kind, uint32_t component);
  virtual bool SetUpComponentBasesForPass2(const ComponentRangeSet& oldSet, const ComponentRangeSet& newSet,
                                           ComponentRangeMap& interimMap, ComponentRangeSet& combinedSet);
  virtual bool SetUpComponentBasesForPass3();

  bool InitOK() const { return initOK; }
  IntegrationVolumeProxy* VolumeProxy() const { return volumeProxy; }
  ComponentBases& Bases(NonObjectComponentKind kind) { return componentBases[kind]; }
  const ComponentBases& Bases(NonObjectComponentKind kind) const { return componentBases[kind]; }

  // Package activity, read and written through the volume.
  bool FastPackageIsActive();
  bool DontDeactivatePackage();
  void ClearPackageActive();
  void SetPackageActivationFailed();

  // Exports and imports (IntegrationClusterProxyExports.cpp). The package's
  // exports go into the main interchange table as tentative ones; a clique
  // another package exports already closes the package, with none of its
  // own left behind. A package that stays open has them made real with
  // their new numbers.
  void CollectTentativeExports();
  void MakeExportsPermanent();
  // False when the package had to be closed: a code import that no export
  // meets, or objects that cannot do without undefined components. A ROM
  // package is never closed.
  bool TryResolveImports(const ComponentRangeSet& undefinedComponents, const EarlyClassSummaryCache& classCache);
  bool PackageObjectsRequireHardImport(const ComponentRangeSet& undefinedComponents,
                                       const EarlyClassSummaryCache& classCache);
  // Adds every undefined import of the volume to the set; true when one of
  // them belongs to a clique the package's missingCliqueNames lists.
  bool AddPackageHardImportsToSet(ComponentRangeSet& set);

 protected:
  IntegrationVolumeProxy* volumeProxy;
  bool initOK = true;
  ComponentBases componentBases[nNonObjectComponentKinds];
};
