// What the core knows of the memory devices (the built-in RAM and ROM and
// the storage cards), which live above it: the indexicals that name them and
// the numbers of what the core sends them. Their classes answer by dispatch.
//
// The numbers of VolumeRosterAddress, SetVolumeRosterAddress and
// SetContainsNewObjects are provisional (the core uses them by name only so
// far), until the device classes' own are known.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kStorageCardClass{91};
inline constexpr ClassNumber kCardSlotClass{483};
inline constexpr ClassNumber kMemoryDeviceClass{710};

// MemoryDevice.
inline constexpr OperationNumber kMemoryDeviceLowOnMemoryOperation{0x8e7};
inline constexpr OperationNumber kVolumeRosterAddressOperation{0x12f0};
inline constexpr OperationNumber kSetVolumeRosterAddressOperation{0x12f1};
inline constexpr OperationNumber kSetContainsNewObjectsOperation{0x12f2};
// StorageCard's slot, and the slot's number (1 or 2).
inline constexpr OperationNumber kStorageCardSlotOperation{0x441};
inline constexpr OperationNumber kCardSlotNumberOperation{0xa7f};

// The devices of the built-in RAM and ROM, and the list of the storage cards
// mounted; nil until the bring-up binds them.
extern RAMReference iInternalMemory;
extern RAMReference iInternalROMMemory;
extern RAMReference iStorageCards;
