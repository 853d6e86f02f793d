// Walks over the packages of the running system (the clusters listed in
// gAllPackagesList, with the system package cluster in front for the walks
// of active packages) and the lookup of the package that defines a
// component.
//
// Each walk calls function(package cluster, parameters) and stops at the
// first non-zero answer, which it answers; 0 when every call answered 0.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/BlockCluster.h"  // ClusterObjectFunction
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

// The listed packages; when the class implements CodePackageCluster only
// those that implement the class, otherwise every listed cluster.
uint32_t PackageCluster_EachPackage(ClassNumber classNumber, ClusterObjectFunction function, void* parameters);
// The system package cluster first (when it implements the class), then the
// listed packages of the class that are Active (active or activated since
// the last commit).
uint32_t PackageCluster_EachActivePackage(ClassNumber classNumber, ClusterObjectFunction function, void* parameters);
// The active packages (the system package cluster included) that live in
// ROM.
uint32_t PackageCluster_EachActiveROMPackage(ClassNumber classNumber, ClusterObjectFunction function, void* parameters);
// The active packages that neither live in ROM nor patch methods.
uint32_t PackageCluster_EachActivePackageExceptPatchOrROMPackages(ClusterObjectFunction function, void* parameters);
// The listed packages of the class (filtered as EachPackage filters) whose
// source container is the volume.
uint32_t PackageCluster_EachPackageWithSourceOnVolume(ClassNumber classNumber, RAMReference volume,
                                                      ClusterObjectFunction function, void* parameters);

// The package that defines the component, or nil: for references the
// cluster of the referenced object; for the other kinds the first active
// code package whose own range of that kind (base 1, count) holds it.
RAMReference FindPackageByComponent(DynamicInterchangeKind kind, uint32_t component);

// The package's name, as its Name answers it, length-prefixed in `buffer`
// (256 bytes); left as it is when the package has none.
void PackageNameOf(RAMReference package, uint8_t* buffer);
