// The persistent cluster (class 1309): the object cluster whose changes are
// kept apart from its committed and original versions. Its record is laid
// out in PersistentClusterFields.h.
//
// Init names the roster whose heap holds the cluster's objects and changes
// (shadowRoster), then runs the object cluster's Init. The shadow tables
// and the shadowed name dictionary are made by the commit machinery; until
// it exists, Init asks the object cluster for no name dictionary, so that a
// volume never stores a dictionary of the wrong class.
#pragma once

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/References.h"

// Init's parameters: the object cluster's, then the shadow roster. Nil
// parameters take the roster of the volume that holds the cluster.
struct NewPersistentClusterParameters {
  NewObjectClusterParameters object;
  Address shadowRoster = kNilAddress;
};

void PersistentCluster_Init(RAMReference cluster, const NewPersistentClusterParameters* parameters);
Address PersistentCluster_ShadowRoster(RAMReference cluster);

void InstallPersistentClusterRoutines();
