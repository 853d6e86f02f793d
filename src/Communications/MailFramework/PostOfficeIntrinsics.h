// The post office's intrinsics, entered by the post office itself: it lies
// above the object runtime, which reaches them only by their numbers.
//
// The boot calls EnterPostOfficeIntrinsics once the runtime's own intrinsics
// are in the table (EnterSystemIntrinsics), and again whenever the table is
// made anew.
#pragma once

class IntrinsicTable;

// Enters the routine of EmergencyAbortAll (0x23a, no arguments) in the
// native code table and the intrinsic in the table, and AbortAll's the same
// way (its number is the boot's, Boot/DeviceIndependent/BootServices.h); a
// table too short for a number is left as it is.
void EnterPostOfficeIntrinsics(IntrinsicTable table);
