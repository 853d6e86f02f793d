// CanPreventReboot (class 161): the mixin of objects whose work a restart
// would break. Each such object keeps itself in the system list of
// iCanPreventRebooting from its Init (or Copying, or its Reinitialize at
// every boot) until its Finalize; before restarting, the system asks
// SystemCanReboot, which asks each listed object's CanReboot.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kCanPreventRebootClass{161};
inline constexpr OperationNumber kCanRebootOperation{0x759};
inline constexpr OperationNumber kRegisterForRebootPreventionOperation{0x11c6};
inline constexpr OperationNumber kUnRegisterForRebootPreventionOperation{0x11c7};
inline constexpr IntrinsicNumber kSystemCanRebootIntrinsic{0x435};

// The indexical whose object is the list of registered objects (nil until
// bound: registering then does nothing, and the system can always reboot).
extern RAMReference iCanPreventRebooting;

// AddUnique and Remove on the list.
void CanPreventReboot_RegisterForRebootPrevention(RAMReference self);
void CanPreventReboot_UnRegisterForRebootPrevention(RAMReference self);
// Asks the listed objects in order and answers false at the first that
// refuses; entries whose object is gone are dropped on the way.
bool SystemCanReboot();

void InstallCanPreventRebootRoutines();
