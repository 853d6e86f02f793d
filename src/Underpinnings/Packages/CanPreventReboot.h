// CanPreventReboot (class 161): the mixin of objects whose work a restart
// would break. Each such object keeps itself in the system list of
// iCanPreventRebooting from its Init (or Copying, or its Reinitialize at
// every boot) until its Finalize; before restarting, the system asks
// SystemCanReboot, which asks each listed object's CanReboot.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "CanPreventReboot.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kCanPreventRebootClass = CanPreventReboot_;
inline constexpr OperationNumber kCanRebootOperation = operation_CanReboot;
inline constexpr OperationNumber kRegisterForRebootPreventionOperation = operation_RegisterForRebootPrevention;
inline constexpr OperationNumber kUnRegisterForRebootPreventionOperation = operation_UnRegisterForRebootPrevention;
inline constexpr IntrinsicNumber kSystemCanRebootIntrinsic = intrinsic_SystemCanReboot;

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
