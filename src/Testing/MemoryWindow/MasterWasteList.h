// MasterWasteList: the memory window's waste of one cluster. While it exists
// it is listed in iMasterWasteLists; a persistent one is also a reinstall
// entry of its package's contents, tied to the memory window, so that it is
// found again after the package is reinstalled.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

std::span<const SystemMethod> MasterWasteListOperations();
void InstallMasterWasteListRoutines();
