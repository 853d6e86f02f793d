// The post office's share that failure recovery uses.
#pragma once

#include <cstdint>

// Its number, kEmergencyAbortAllIntrinsic, is the object runtime's
// (Underpinnings/ObjectFramework/Exceptions.h), whose recovery sends it.

// Aborts every mail transfer at once (out-of-memory recovery).
void PostOffice_EmergencyAbortAll();
// How many emergency aborts were asked for since the boot.
uint32_t PostOffice_EmergencyAbortCount();

// Aborts every mail transfer at the end of a boot (intrinsic AbortAll). No
// transfer runs yet, so it is only counted.
void PostOffice_AbortAll();
uint32_t PostOffice_AbortAllCount();
