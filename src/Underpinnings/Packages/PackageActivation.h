// Opening and packing up a package while the system runs. Activating
// checks the package's exports and imports against the running system,
// gives its references to other packages' components their real numbers,
// registers its exports and runs its classes' and objects' start-up
// passes; packing up, destroying and reverting a package take effect
// through a restart, which is the only way its classes, exports and
// installed items leave the running system.
//
// Callers outside the object store (the package-file reader, the
// storeroom, the desktop link) open a package with
// PackageCluster_SetActive(package, true); the boot opens the packages that
// should be active with PackageCluster_ActivatePackage.
#pragma once

#include "Underpinnings/ObjectFramework/References.h"

// Does nothing for an active package. Fails with iCannotActivate when the
// package's exports conflict, its imports are not satisfied or its
// contents refuse; a failure once the package counted as active also
// schedules a restart.
void PackageCluster_ActivatePackage(RAMReference cluster);
// The user's open (true) or pack-up (false) request. Opening asks
// PreflightPackage interactively first; a damaged package is announced
// rather than failing. The contents' autoActivate bit follows a successful
// change, so that the choice survives restarts.
void PackageCluster_SetActive(RAMReference cluster, bool flag);
