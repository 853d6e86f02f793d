// A package's exports against the running system: which open packages
// already export its cliques, and entering its exports in the main dynamic
// interchange table when it opens. Private cliques ('@') take part in
// neither.
#pragma once

#include "Underpinnings/ObjectFramework/References.h"

// A new non-owning list of the other packages that define a clique of the
// same name as one the package exports, or nil when there is none.
RAMReference PackageCluster_CheckForExportConflicts(RAMReference package);
// Registers every export of the package. A clique someone else exports, or
// an import the export cannot take over (another name, too few components
// or another base), fails with iCannotActivate; what was registered before
// stays until the restart that follows a failed activation.
void PackageCluster_AddExportsToMainDynamicInterchangeTable(RAMReference package);
