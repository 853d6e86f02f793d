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
#define TAVEL_GENERATED_HEADER "MemoryDevice.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kStorageCardClass{91};
inline constexpr ClassNumber kCardSlotClass{483};
inline constexpr ClassNumber kMemoryDeviceClass = MemoryDevice_;

// MemoryDevice.
inline constexpr OperationNumber kMemoryDeviceLowOnMemoryOperation = operation_LowOnMemory;
inline constexpr OperationNumber kVolumeRosterAddressOperation = operation_VolumeRosterAddress;
inline constexpr OperationNumber kSetVolumeRosterAddressOperation = operation_SetVolumeRosterAddress;
inline constexpr OperationNumber kSetContainsNewObjectsOperation = operation_SetContainsNewObjects;
// StorageCard's slot, and the slot's number (1 or 2).
inline constexpr OperationNumber kStorageCardSlotOperation{0x441};
inline constexpr OperationNumber kCardSlotNumberOperation{0xa7f};
// A slot's common-memory window (address and size) and the servers attached
// to its card (an object list, the first asked first); a storage card's
// storeroom shelf and the operation that makes one. Provisional numbers.
inline constexpr OperationNumber kCardSlotCommonAddressOperation{0x1460};
inline constexpr OperationNumber kCardSlotAttributeAddressOperation{0x1461};
inline constexpr OperationNumber kCardSlotWindowSizeOperation{0x1462};
inline constexpr OperationNumber kCardSlotServersOperation{0x1463};
inline constexpr OperationNumber kStorageCardShelfOperation{0x1464};
inline constexpr OperationNumber kStorageCardSetShelfOperation{0x1465};
inline constexpr OperationNumber kCreateStoreroomShelfForCardOperation{0x1466};

// The server class that takes storage cards, and the storeroom's shelves.
inline constexpr ClassNumber kStorageCardServerClass{128};
inline constexpr ClassNumber kStoreroomShelfClass{445};

// The devices of the built-in RAM and ROM, and the list of the storage cards
// mounted; nil until the bring-up binds them.
extern RAMReference iInternalMemory;
extern RAMReference iInternalROMMemory;
extern RAMReference iStorageCards;
// The card slots, slot number i at position i; nil until bound.
extern RAMReference iCardSlots;
