// The cluster that owns an object, and the nearness tests built on it.
//
// Clusters own whole locator pages: the cluster of a locator is the one
// the heap's page directory records for the locator's page, the heap being
// that of the volume roster whose range holds the locator. A reference
// outside every RAM heap's locator pages has no cluster (nil).
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kClusterIntrinsic{0x2c};
inline constexpr IntrinsicNumber kSameClusterIntrinsic{0x25a};
inline constexpr OperationNumber kObjectContainerOperation{0x8f};
inline constexpr IntrinsicNumber kNearPersistentIntrinsic{0x51};
inline constexpr IntrinsicNumber kNearTransientIntrinsic{0xff};
inline constexpr IntrinsicNumber kNearPackageIntrinsic{0x5a};
inline constexpr IntrinsicNumber kNearSystemIntrinsic{0xc4};
inline constexpr IntrinsicNumber kNearBuiltInIntrinsic{0x258};
inline constexpr IntrinsicNumber kNearIntrinsic{0x5f};
inline constexpr IntrinsicNumber kNewItemNearIntrinsic{0x227};
inline constexpr IntrinsicNumber kInternalSystemClusterIntrinsic{0x246};
inline constexpr IntrinsicNumber kInternalTransientClusterIntrinsic{0x247};
// Asked of a cluster by NearBuiltIn: whether its package stays active.
inline constexpr OperationNumber kDontDeactivateOperation{0x854};

// The system's two fixed clusters (nil until the bring-up makes them) and
// the indexical naming where new items go.
extern RAMReference systemCluster;
extern RAMReference transientCluster;
extern RAMReference iNewItemsGoHere;

// The cluster of the reference's own locator (an indexical's own cluster).
RAMReference Object_ShallowCluster(RAMReference object);
// The cluster of the direct object; nil for nil.
RAMReference Object_Cluster(RAMReference object);
bool Object_SameCluster(RAMReference a, RAMReference b);
// The container of the volume whose roster holds the object's block.
RAMReference Object_ObjectContainer(RAMReference object);

bool Object_NearPersistent(RAMReference object);
// True for nil.
bool Object_NearTransient(RAMReference object);
bool Object_NearPackage(RAMReference object);
bool Object_NearSystem(RAMReference object);
bool Object_NearBuiltIn(RAMReference object);
bool Object_Near(RAMReference a, RAMReference b);
// Where a new item made for the object should go: the object's cluster
// while iNewItemsGoHere leads to the system cluster, else that indexical.
RAMReference Object_NewItemNear(RAMReference object);
RAMReference InternalSystemCluster();
RAMReference InternalTransientCluster();
