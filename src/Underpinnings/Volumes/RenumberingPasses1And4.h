// Renumbering passes 1 and 4 of volume integration: before and after the
// number moves of passes 2 and 3, every RAM volume is renumbered with maps
// that take each component and locator an active package defines (for a
// closed package, what it defines itself), every cluster's own locator and
// every import onto itself, and zero the rest. So no valid number changes:
// references to vanished objects and components are cleared, objects whose
// class vanished are destroyed, and leftover base-2 values go to base 1.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentRangeMap.h"

class IntegrationVolumeProxy;

// What the passes' volume walk carries.
struct RenumberPass1And4Parameters {
  IntegrationVolumeProxy* mainROM;
  const ComponentRangeMap* activePackagesComponents;
};

// Pass 1 (after the imports are resolved): the renumbering state is
// written before and after the volumes are renumbered.
void RenumberPass1(IntegrationVolumeProxy* mainROM, IntegrationVolumeProxy* head);
// Pass 4 (after passes 2 and 3): the same renumbering; no state is
// written.
void RenumberPass4(IntegrationVolumeProxy* mainROM, IntegrationVolumeProxy* head);
