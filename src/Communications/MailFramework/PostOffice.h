// The post office's share that failure recovery uses.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"

inline constexpr IntrinsicNumber kEmergencyAbortAllIntrinsic{0x23a};

// Aborts every mail transfer at once (out-of-memory recovery).
void PostOffice_EmergencyAbortAll();
// How many emergency aborts were asked for since the boot.
uint32_t PostOffice_EmergencyAbortCount();
