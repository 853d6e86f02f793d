// The streams' native routines, entered by the streams themselves: they lie
// above the object runtime, which reaches them only by their operation
// numbers (Underpinnings/Kernel/StreamServices.h).
//
// The boot calls InstallStreamRoutines once the native code table exists,
// and again after every restart.
#pragma once

void InstallStreamRoutines();
