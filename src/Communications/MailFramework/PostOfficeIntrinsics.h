// The post office's intrinsics, entered by the post office itself: it lies
// above the object runtime, which reaches them only by their numbers.
//
// The boot calls EnterPostOfficeIntrinsics once the runtime's own intrinsics
// are in the table (EnterSystemIntrinsics), and again whenever the table is
// made anew.
#pragma once

class IntrinsicTable;

// Enters the routines of EmergencyAbortAll and AbortAll in the native code
// table under the names the system image binds them by (PostOffice.cdef):
// every program that boots the image the build links calls it first.
void InstallPostOfficeRoutines();
// Enters them, and then the intrinsics EmergencyAbortAll (0x23a, no
// arguments) and AbortAll (0x135, its number the boot's,
// Boot/DeviceIndependent/BootServices.h) in the table, for a world that
// makes its own table; a table too short for a number is left as it is.
void EnterPostOfficeIntrinsics(IntrinsicTable table);

#include <span>

#include "Underpinnings/ObjectFramework/SystemMethod.h"

// The post office's method entries, sorted by operation number.
std::span<const SystemMethod> PostOfficeOperations();
