// The items of a package that other parts of the system can already reach:
// what the package's scenes, windows and fileable items own. Installing the
// package's entries leaves these alone, since they are reachable without
// being installed again.
#pragma once

#include "Underpinnings/ObjectFramework/CanBeFiled.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kCollectAccessibleItemsIntrinsic{0x16e};

// The classes the walk asks about, and a card's question whether it is an
// envelope (a provisional number until the card class declares it).
inline constexpr ClassNumber kAccessibleSceneClass{277};
inline constexpr ClassNumber kAccessibleWindowClass{178};
inline constexpr OperationNumber kIsEnvelopeOperation{0x39a0};

// Whether the object is an item worth installing: it can be filed and is
// no envelope card.
bool IsInterestingItem(RAMReference object);
// Adds to `list` (once each) the interesting items owned by every object
// of the cluster that is a scene, a window or an interesting item itself;
// an object already in the list is not walked again.
void PackageCluster_CollectAccessibleItems(RAMReference cluster, RAMReference list);
