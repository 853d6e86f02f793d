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
#define TAVEL_GENERATED_HEADER "CardSlot.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
// The storage cards and the storeroom's shelves are the memory devices'
// library's: the core has their numbers only.
#include "SystemNumbers.h"

inline constexpr ClassNumber kStorageCardClass = StorageCard_;
inline constexpr ClassNumber kCardSlotClass = CardSlot_;
inline constexpr ClassNumber kMemoryDeviceClass = MemoryDevice_;

// MemoryDevice.
inline constexpr OperationNumber kMemoryDeviceLowOnMemoryOperation = operation_LowOnMemory;
inline constexpr OperationNumber kVolumeRosterAddressOperation = operation_VolumeRosterAddress;
inline constexpr OperationNumber kSetVolumeRosterAddressOperation = operation_SetVolumeRosterAddress;
inline constexpr OperationNumber kSetContainsNewObjectsOperation = operation_SetContainsNewObjects;
// StorageCard's slot, and the slot's number (1 or 2).
inline constexpr OperationNumber kStorageCardSlotOperation = operation_Slot;
inline constexpr OperationNumber kCardSlotNumberOperation = operation_SlotNumber;
// A slot's common-memory window (address and size) and the servers attached
// to its card (an object list, the first asked first); a storage card's
// storeroom shelf and the operation that makes one. Provisional numbers.
inline constexpr OperationNumber kCardSlotCommonAddressOperation = operation_CommonAddress;
inline constexpr OperationNumber kCardSlotAttributeAddressOperation = operation_AttributeAddress;
inline constexpr OperationNumber kCardSlotWindowSizeOperation = operation_WindowSize;
inline constexpr OperationNumber kCardSlotServersOperation = operation_Servers;
inline constexpr OperationNumber kStorageCardShelfOperation = operation_Shelf;
inline constexpr OperationNumber kStorageCardSetShelfOperation = operation_SetShelf;
inline constexpr OperationNumber kCreateStoreroomShelfForCardOperation = operation_CreateStoreroomShelfForCard;

// The server class that takes storage cards, and the storeroom's shelves.
inline constexpr ClassNumber kStorageCardServerClass{128};
inline constexpr ClassNumber kStoreroomShelfClass = StoreroomShelf_;

// The devices of the built-in RAM and ROM, and the list of the storage cards
// mounted; nil until the bring-up binds them.
extern RAMReference iInternalMemory;
extern RAMReference iInternalROMMemory;
extern RAMReference iStorageCards;
// The card slots, slot number i at position i; nil until bound.
extern RAMReference iCardSlots;
